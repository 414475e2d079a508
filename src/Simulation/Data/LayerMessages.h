#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Data/AsyncReader.h"
#include "Simulation/Data/LayerKey.h"
#include "Simulation/Data/MeasureDefinition.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageWrapper.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Util::Services {
class Service;
}

// The messages on the road of layer data to readers on other threads, and
// the measures messages of the update service.
namespace Simulation::Data {

// Kind 4: one row of a layer, asked by a reader of the fetch service and
// forwarded by it to the update service. The requester value is the
// reader's own and comes back unchanged.
struct FetchRequest : Util::Services::Message {
    FetchRequest(LayerKey key, std::int32_t row, std::int32_t requesterValue)
        : key(std::move(key)), row(row), requesterValue(requesterValue) {}

    LayerKey key;
    std::int32_t row;
    std::int32_t requesterValue;
};

// Kind 5. From the update service it carries a read handle that pins the
// read-back until the fetch service has copied it; to a reader it carries
// that reader's own array. A request that can never be served is answered
// with an error text and neither.
struct FetchResponse : Util::Services::Message {
    FetchResponse(LayerKey key, std::int32_t row, std::unique_ptr<Array2DGeneric> array,
                  std::unique_ptr<AsyncReader::ReadHandle> readHandle, std::int32_t requesterValue,
                  std::string error = {})
        : key(std::move(key)), row(row), array(std::move(array)), readHandle(std::move(readHandle)),
          requesterValue(requesterValue), error(std::move(error)) {}

    bool failed() const { return !error.empty(); }

    LayerKey key;
    std::int32_t row;
    std::unique_ptr<Array2DGeneric> array;
    std::unique_ptr<AsyncReader::ReadHandle> readHandle;
    std::int32_t requesterValue;
    std::string error;
};

// Kind 6: asks the update service to add a measure to its "measures" store.
struct AddMeasureRequest : Util::Services::Message {
    AddMeasureRequest(MeasureDefinition definition, std::int32_t requesterValue)
        : definition(std::move(definition)), requesterValue(requesterValue) {}

    MeasureDefinition definition;
    std::int32_t requesterValue;
};

// Kind 7: where the measure can be fetched, or failed 1 and (0, 0).
struct AddMeasureResponse : Util::Services::Message {
    AddMeasureResponse(std::int32_t failed, glm::ivec2 measure, std::int32_t requesterValue)
        : failed(failed), measure(measure), requesterValue(requesterValue) {}

    std::int32_t failed;
    glm::ivec2 measure;
    std::int32_t requesterValue;
};

using WrappedMessage = std::unique_ptr<Util::Services::MessageWrapper>;

WrappedMessage makeFetchRequest(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                                std::int32_t row, std::int32_t requesterValue);
WrappedMessage makeFetchResponse(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                                 std::int32_t row, std::unique_ptr<AsyncReader::ReadHandle> readHandle,
                                 std::unique_ptr<Array2DGeneric> array, std::int32_t requesterValue);
WrappedMessage makeFetchError(const Util::Services::Service& sender, std::int64_t target, LayerKey key,
                              std::int32_t row, std::int32_t requesterValue, std::string error);
WrappedMessage makeAddMeasureRequest(const Util::Services::Service& sender, std::int64_t target,
                                     MeasureDefinition definition, std::int32_t requesterValue);
WrappedMessage makeAddMeasureResponse(const Util::Services::Service& sender, std::int64_t target,
                                      std::int32_t failed, glm::ivec2 measure, std::int32_t requesterValue);

} // namespace Simulation::Data
