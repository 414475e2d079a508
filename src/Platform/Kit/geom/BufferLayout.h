#pragma once

#include "Platform/Kit/geom/Attrib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kit::geom {

// One attribute inside a vertex buffer: `dims` floats at `offset` bytes,
// `stride` bytes apart (0: tightly packed), advancing per instance when the
// divisor is above 0. More than four floats span consecutive locations
// (16 for a matrix take four).
struct AttribInfo {
    Attrib semantic;
    uint8_t dims;
    size_t stride = 0;
    size_t offset = 0;
    uint32_t instanceDivisor = 0;
};

// How the attributes of one vertex buffer lie in it.
class BufferLayout {
public:
    BufferLayout() = default;
    BufferLayout& append(Attrib semantic, uint8_t dims, size_t stride = 0, size_t offset = 0,
                         uint32_t instanceDivisor = 0) {
        attribs.push_back({semantic, dims, stride, offset, instanceDivisor});
        return *this;
    }
    const std::vector<AttribInfo>& getAttribs() const { return attribs; }

private:
    std::vector<AttribInfo> attribs;
};

} // namespace Kit::geom
