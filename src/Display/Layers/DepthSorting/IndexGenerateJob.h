#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Util/Services/Job.h"

#include <cstdint>

namespace Display::Layers::DepthSorting {

class Service;

// Sorts one layer chunk with its newest request, once.
class IndexGenerateJob : public Util::Services::Job {
public:
    IndexGenerateJob(std::int64_t layerId, ChunkNode chunk, Service& service)
        : Job("index_generate"), layerId(layerId), chunk(std::move(chunk)), service(service) {}

    bool run() override;

    std::int64_t layerId;
    ChunkNode chunk;
    Service& service;
};

} // namespace Display::Layers::DepthSorting
