#pragma once

#include <cstdint>

namespace Graphics::Models {

// What the owner of an instance keeps with it; the batch only holds it for
// as long as the instance exists.
struct InstanceInfo {
    enum Kind : int32_t {
        NULL_INFO = 0,
        OBJECT_INFO = 1,
    };

    explicit InstanceInfo(Kind kind) : kind(kind) {}
    virtual ~InstanceInfo() = default;

    Kind kind;
};

// For owners that keep nothing with their instances.
struct NullInstanceInfo : InstanceInfo {
    NullInstanceInfo() : InstanceInfo(NULL_INFO) {}
};

} // namespace Graphics::Models
