#include "Simulation/Data/AsyncReader.h"

#include <utility>

namespace Simulation::Data {

AsyncReader::AsyncReader(glm::ivec2 size, int resolution, GLenum dataType, GLint internalFormat)
    : readers{PixelBufferReader(size, resolution, dataType, internalFormat),
              PixelBufferReader(size, resolution, dataType, internalFormat)} {}

bool AsyncReader::startRead(const Kit::gl::Texture2dRef& texture) {
    PixelBufferReader& target = readers[writeIndex];
    // The buffer a handle may still pin is the one the next read would go to
    // after the exchange, so it must be free before anything starts.
    if (!(target.isIdle() || target.isReady()) || busy[readIndex].load() != 0)
        return false;
    target.startRead(texture);
    std::swap(writeIndex, readIndex);
    hasData = true;
    return true;
}

std::unique_ptr<AsyncReader::ReadHandle> AsyncReader::takeData() {
    if (!hasData || !readers[readIndex].isReady())
        return nullptr;
    busy[readIndex].fetch_add(1);
    return std::make_unique<ReadHandle>(shared_from_this(), readIndex);
}

} // namespace Simulation::Data
