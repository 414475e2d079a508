/*
 * Keeps one simulated grid in GPU textures and moves data between them and CPU arrays. A table of
 * format facts decides how a row's texture is set up, how its source values are converted, and
 * whether a write updates the texture or replaces it. Construction completes each row's format and
 * then makes one or two buffers from them. Write, fill and the swaps mark the affected readers
 * stale, which is what makes the next asynchronous read start anew. Source elements hold 32 bits
 * per channel while read-back elements hold packed texels, so the two can differ in size.
 */
#include "Simulation/Data/Layers/Layer.h"

#include "Graphics/Terrain/RowWrites.h"
#include "Simulation/Data/Array2D.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Simulation::Data::Layers {

namespace {

// How a row of one internal format is made and written. The source of a write
// is consumed row by row; each written format takes its channels as floats
// (unsigned integers for GL_RGBA32UI) from the running byte offset.
enum class Write {
    Unsupported,
    NewTexture,    // converted or copied into fresh textures; framebuffers are rebuilt
    InPlaceFloat,  // existing textures updated, so framebuffers stay valid
    InPlaceUnsigned,
};

struct FormatFacts {
    GLint internalFormat;
    std::size_t bytesPerTexel;
    GLenum dataType; // 0 keeps the row's type (float)
    Write write;
    int channels;
    float scale;     // 8- and 16-bit normalised rows: value x scale, truncated
};

// The scale also picks the conversion: 0 copies the floats unchanged. Unsupported rows carry 0
// too, but writeRow and fill turn them away before any conversion.
constexpr FormatFacts formats[] = {
    {GL_R8, 1, GL_UNSIGNED_BYTE, Write::Unsupported, 1, 0.0f},
    {GL_R16, 2, GL_UNSIGNED_SHORT, Write::Unsupported, 1, 0.0f},
    {GL_RG8, 2, GL_UNSIGNED_BYTE, Write::NewTexture, 2, 255.0f},
    {GL_RGBA8, 4, GL_UNSIGNED_BYTE, Write::NewTexture, 4, 255.0f},
    {GL_RG16, 4, GL_UNSIGNED_SHORT, Write::NewTexture, 2, 65535.0f},
    {GL_R32F, 4, 0, Write::NewTexture, 1, 0.0f},
    {GL_R32UI, 4, GL_UNSIGNED_INT, Write::Unsupported, 1, 0.0f},
    {GL_RGBA16, 8, GL_UNSIGNED_SHORT, Write::NewTexture, 4, 65535.0f},
    {GL_RG32F, 8, 0, Write::NewTexture, 2, 0.0f},
    {GL_RGBA32F, 16, 0, Write::InPlaceFloat, 4, 0.0f},
    {GL_RGBA32UI, 16, GL_UNSIGNED_INT, Write::InPlaceUnsigned, 4, 0.0f},
    {GL_RGBA32I, 16, GL_INT, Write::Unsupported, 4, 0.0f},
};

const FormatFacts& factsOf(GLint internalFormat) {
    for (const auto& facts : formats)
        if (facts.internalFormat == internalFormat)
            return facts;
    throw Exception(fmt::format("Unsupported format {}", internalFormat));
}

GLenum pixelFormatOf(int channels) {
    switch (channels) {
    case 1: return GL_RED;
    case 2: return GL_RG;
    default: return GL_RGBA;
    }
}

// Single-precision multiply, truncation towards zero, low bits kept, so
// negative values wrap. Values no integer holds become 0.
template <typename Channel>
Channel normalised(float value, float scale) {
    // With a scale of 255, 0.5 gives 127.5 and becomes 127, while -0.01 gives -2.55, becomes -2
    // and wraps to 254 in 8 bits.
    const float scaled = value * scale;
    // The bound lies just under 2^63 (about 9.22e18), since casting a float outside the range of a
    // 64-bit integer is undefined in C++. NaN and the infinities are caught first.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18f)
        return 0;
    return static_cast<Channel>(static_cast<std::int64_t>(scaled));
}

// The row's texels from the source as the bytes the upload takes.
template <int channels>
std::vector<std::byte> texelsOf(const Array2DGeneric& source, std::size_t byteOffset, const FormatFacts& facts) {
    using Floats = std::conditional_t<channels == 1, float, std::array<float, channels>>;
    const Array2D<Floats> values(source, byteOffset);
    std::vector<std::byte> bytes;
    if (facts.scale == 0.0f) {
        bytes.resize(values.byteSize());
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }
    // For GL_RG16 this is 4 / 2 = 2 bytes and for GL_RGBA8 4 / 4 = 1; no other width comes with a
    // scale.
    const std::size_t channelBytes = facts.bytesPerTexel / channels;
    bytes.resize(values.elementCount() * facts.bytesPerTexel);
    const float* floats = reinterpret_cast<const float*>(values.data());
    // Channels are packed without gaps, so the running channel index times the channel width is
    // the place in the output. With GL_RG16, the second channel of cell 3 is i = 7 and lands at
    // byte 14.
    for (std::size_t i = 0; i < values.elementCount() * channels; ++i) {
        if (channelBytes == 1) {
            const auto channel = normalised<std::uint8_t>(floats[i], facts.scale);
            std::memcpy(bytes.data() + i, &channel, 1);
        } else {
            const auto channel = normalised<std::uint16_t>(floats[i], facts.scale);
            std::memcpy(bytes.data() + 2 * i, &channel, 2);
        }
    }
    return bytes;
}

std::vector<std::byte> texelsOf(const Array2DGeneric& source, std::size_t byteOffset, const FormatFacts& facts) {
    switch (facts.channels) {
    case 1: return texelsOf<1>(source, byteOffset, facts);
    case 2: return texelsOf<2>(source, byteOffset, facts);
    default: return texelsOf<4>(source, byteOffset, facts);
    }
}

} // namespace

std::size_t Layer::bytesPerTexel(GLint internalFormat) { return factsOf(internalFormat).bytesPerTexel; }

void Layer::fixFormat(ComponentFormat& row) {
    const FormatFacts& facts = factsOf(row.internalFormat);
    if (facts.dataType != 0)
        row.dataType = facts.dataType;
    // Integer textures cannot be filtered linearly in OpenGL, so these rows use GL_NEAREST.
    // Normalised rows do not count as integer here, because their data type is GL_UNSIGNED_BYTE or
    // GL_UNSIGNED_SHORT.
    const bool integer = row.dataType == GL_UNSIGNED_INT || row.dataType == GL_INT;
    if (integer && row.wrap == GL_REPEAT)
        row.wrap = GL_CLAMP_TO_EDGE;
    // Only integer rows have a repeat wrap changed above; any other row must already ask for clamp
    // to edge.
    DH_ASSERT(row.wrap == GL_CLAMP_TO_EDGE, "not clamp to edge");
    const GLenum filter = integer ? GL_NEAREST : GL_LINEAR;
    row.textureFormat = Kit::gl::TextureFormat()
                            .target(row.target)
                            .internalFormat(row.internalFormat)
                            .dataType(GLint(row.dataType))
                            .minFilter(filter)
                            .magFilter(filter)
                            .wrapS(row.wrap)
                            .wrapT(row.wrap)
                            .loadTopDown()
                            .borderColor(row.borderColour)
                            .mipmap(row.mipmaps);
    row.bytesPerTexel = facts.bytesPerTexel;
}

Layer::Layer(int rowCount, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name, GLint internalFormat,
             const std::vector<glm::vec4>& borderColours, bool doubleBuffered)
    : Layer(Shape::uniform(rowCount, internalFormat, borderColours, doubleBuffered), size, offset, resolution,
            std::move(name)) {}

Layer::Layer(std::vector<ComponentFormat> rows, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name,
             LayerOptions options)
    : Layer(Shape{std::move(rows), options}, size, offset, resolution, std::move(name)) {}

// Both other constructors end here. The rows are copied from the shape, so completing their
// formats leaves a shape shared between layers unchanged.
Layer::Layer(const Shape& shape, glm::ivec2 size, glm::ivec2 offset, int resolution, std::string name)
    : size(size), offset(offset), resolution(resolution), doubleBuffered(shape.options.doubleBuffered),
      framebuffer(shape.options.framebuffer), name(std::move(name)), components(shape.rows) {
    createBuffers();
}

void Layer::createBuffers() {
    std::vector<Kit::gl::TextureFormat> textureFormats;
    for (auto& row : components) {
        fixFormat(row);
        textureFormats.push_back(row.textureFormat);
    }
    for (int i = 0; i < (doubleBuffered ? 2 : 1); ++i)
        buffers.push_back(std::make_shared<GPUData>(size, resolution, textureFormats, framebuffer));
}

Layer::~Layer() {
    bool accessed = false;
    for (const auto& reader : readers)
        accessed = accessed || reader->isBusy();
    DH_ASSERT(!accessed, "Destroying layer while async readers are still accessing data");
}

std::size_t Layer::memoryUsage() const {
    std::size_t rowBytes = 0;
    for (const auto& component : components)
        rowBytes += component.bytesPerTexel;
    // Negative sizes count as 0, as they would otherwise turn into huge unsigned numbers. Rows of
    // 16, 8 and 2 bytes at 256 x 256 in two buffers give 26 x 65536 x 2 = 3407872 bytes.
    return rowBytes * std::size_t(std::max(size.x, 0)) * std::size_t(std::max(size.y, 0)) * buffers.size();
}

void Layer::write(const Array2DGeneric& source) {
    // A grid of another size would be read past its end or leave rows half filled.
    if (source.size != size || !source.hasData) {
        DH_ASSERT(false, fmt::format("Cannot write data of size {}x{} into layer {} of size {}x{}", source.size.x,
                                     source.size.y, name, size.x, size.y));
        return;
    }
    // Each row starts where the one before stopped in the source element. For rows RGBA32F, RG32F
    // and RG8 the offsets are 0, 16 and 24 and the element is 32 bytes, because the RG8 row takes
    // two floats.
    std::size_t byteOffset = 0;
    bool rebuildFramebuffers = true;
    for (unsigned row = 0; row < components.size(); ++row)
        byteOffset += writeRow(row, source, byteOffset, rebuildFramebuffers);
    // What was read back or worked out from the rows before is no longer
    // what the layer holds.
    for (const auto& reader : readers)
        reader->stale = true;
    countWrites();
    if (!rebuildFramebuffers || components.empty())
        return;
    for (const auto& buffer : buffers)
        if (buffer->canUseFramebuffer())
            buffer->createFramebuffer(components.front().textureFormat);
}

std::size_t Layer::writeRow(unsigned row, const Array2DGeneric& source, std::size_t byteOffset,
                            bool& rebuildFramebuffers) {
    const ComponentFormat& component = components[row];
    const FormatFacts& facts = factsOf(component.internalFormat);
    switch (facts.write) {
    case Write::Unsupported:
        DH_ASSERT(false, fmt::format("Writing to format {} not supported", component.internalFormat));
        // The source holds no bytes for such a row, so the next one starts at the same offset.
        return 0;
    case Write::NewTexture: {
        const auto texels = texelsOf(source, byteOffset, facts);
        for (const auto& buffer : buffers)
            buffer->textures[row].texture = GPUData::createTexture(size, component.textureFormat, texels.data(),
                                                                   pixelFormatOf(facts.channels));
        // This is the size in the source, not on the GPU: a GL_RG8 row consumes 8 bytes although
        // its texel takes 2.
        return std::size_t(facts.channels) * sizeof(float);
    }
    case Write::InPlaceFloat: {
        const Array2D<std::array<float, 4>> values(source, byteOffset);
        for (const auto& buffer : buffers) {
            const auto& slot = buffer->textures[row];
            slot.texture->update(values.data(), GL_RGBA, slot.dataType, 0, size.x, size.y);
        }
        rebuildFramebuffers = false;
        return sizeof(float) * 4;
    }
    case Write::InPlaceUnsigned: {
        const Array2D<std::array<unsigned int, 4>> values(source, byteOffset);
        for (const auto& buffer : buffers) {
            const auto& slot = buffer->textures[row];
            // Integer textures take only the _INTEGER pixel formats in OpenGL; GL_RGBA here would
            // be an invalid operation.
            slot.texture->update(values.data(), GL_RGBA_INTEGER, slot.dataType, 0, size.x, size.y);
        }
        return sizeof(unsigned int) * 4;
    }
    }
    return 0;
}

// Follows write row by row with the same table and offsets, but clears the textures in place for
// each kind of row it can write, so no texture is replaced and framebuffers stay valid.
void Layer::fill(const Array2DGeneric& oneCell) {
    if (oneCell.size != glm::ivec2(1, 1) || !oneCell.hasData) {
        DH_ASSERT(false, fmt::format("Cannot fill layer {} from {}x{} cells", name, oneCell.size.x, oneCell.size.y));
        return;
    }
    std::size_t byteOffset = 0;
    for (unsigned row = 0; row < components.size(); ++row) {
        const FormatFacts& facts = factsOf(components[row].internalFormat);
        const std::byte* cell = oneCell.getClamped({0, 0}) + byteOffset;
        std::vector<std::byte> texel(cell, cell + std::size_t(facts.channels) * sizeof(float));
        GLenum pixelFormat = pixelFormatOf(facts.channels);
        // Describes the bytes in texel, not the texture: it stays GL_FLOAT unless the row is
        // converted to bytes or shorts, or holds unsigned integers.
        GLenum dataType = GL_FLOAT;
        switch (facts.write) {
        case Write::Unsupported:
            DH_ASSERT(false, fmt::format("Writing to format {} not supported", components[row].internalFormat));
            continue;
        case Write::NewTexture:
            // Converted as a write converts it, so both leave the same texels.
            texel = texelsOf(oneCell, byteOffset, facts);
            if (facts.scale != 0.0f)
                dataType = facts.bytesPerTexel / std::size_t(facts.channels) == 1 ? GL_UNSIGNED_BYTE
                                                                                  : GL_UNSIGNED_SHORT;
            break;
        case Write::InPlaceFloat:
            break;
        case Write::InPlaceUnsigned:
            pixelFormat = GL_RGBA_INTEGER;
            dataType = GL_UNSIGNED_INT;
            break;
        }
        for (const auto& buffer : buffers) {
            const GLuint texture = buffer->textures[row].texture->getId();
            GLint levels = 1;
            // A texture without immutable storage reports 0 levels, hence the lower bound of one
            // below, which still clears level 0.
            glGetTextureParameteriv(texture, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
            for (GLint level = 0; level < std::max(levels, 1); ++level)
                glClearTexImage(texture, level, pixelFormat, dataType, texel.data());
        }
        byteOffset += std::size_t(facts.channels) * sizeof(float);
    }
    for (const auto& reader : readers)
        reader->stale = true;
    countWrites();
}

// With one buffer nothing changes places, yet the call still marks the readers stale and counts a
// change, since the back buffer a pass writes is then the front one.
void Layer::swap() {
    if (doubleBuffered)
        current = std::uint8_t(1 - current);
    for (auto& reader : readers)
        reader->stale = true;
    countWrites();
}

// Exchanges the two textures of this row alone and leaves current as it is, so the other rows keep
// their front and back. The exchange is symmetric, so it does not matter which buffer is in front.
void Layer::swapComponent(unsigned row) {
    if (doubleBuffered && row < components.size())
        std::swap(buffers[0]->textures[row].texture, buffers[1]->textures[row].texture);
    if (row < readers.size())
        readers[row]->stale = true;
    if (row < components.size()) {
        Graphics::Terrain::countRowWrite(name, int(row));
        ++writes;
    }
}

// A change of the whole layer adds one to writes, however many rows there are, while the counts by
// name go up once for each row.
void Layer::countWrites() {
    ++writes;
    for (std::size_t row = 0; row < components.size(); ++row)
        Graphics::Terrain::countRowWrite(name, int(row));
}

std::unique_ptr<Array2DGeneric> Layer::readRow(unsigned row) const { return getGPUData()->readRow(row); }

void Layer::readInto(Array2DGeneric& target) const {
    std::size_t total = 0;
    for (const auto& row : components)
        total += row.bytesPerTexel;
    // An element must hold the packed texels exactly: rows of 16, 8 and 2 bytes need a T of 26
    // bytes, without padding.
    if (total != target.elementSize)
        throw Exception(fmt::format("Requested dataSize {} does not match {}", target.elementSize, total));
    if (target.elementCount() == 0)
        return;
    std::byte* cells = target.getClamped({0, 0});
    std::size_t offset = 0;
    for (unsigned row = 0; row < components.size(); ++row) {
        const auto texels = readRow(row);
        const std::size_t bytes = texels->elementSize;
        Util::require(bytes == components[row].bytesPerTexel && texels->elementCount() == target.elementCount(),
                      "read-back row does not match its layer", __FILE__, __LINE__);
        const std::byte* source = texels->getClamped({0, 0});
        // Interleaves the rows: cell i of the target starts at i x total, and this row sits at
        // offset within it. With 26-byte elements, cell 2 of the row at offset 16 goes to byte 2 x
        // 26 + 16 = 68.
        for (std::size_t i = 0; i < target.elementCount(); ++i)
            std::memcpy(cells + i * total + offset, source + i * bytes, bytes);
        offset += bytes;
    }
}

void Layer::createReaders() {
    if (!readers.empty())
        return;
    // All or none: a row that cannot be read back throws before any reader is kept.
    std::vector<std::shared_ptr<AsyncReader>> made;
    for (const auto& row : components)
        made.push_back(std::make_shared<AsyncReader>(size, resolution, row.dataType, row.internalFormat));
    readers = std::move(made);
}

std::unique_ptr<AsyncReader::ReadHandle> Layer::readRowAsync(unsigned row) {
    createReaders();
    if (row >= components.size() || row >= readers.size()) {
        DH_ASSERT(false, "row out of bounds reading async from layer");
        return nullptr;
    }
    AsyncReader& reader = *readers[row];
    // The flag is cleared only once a read has started; a refused start leaves it set, so this
    // call returns nothing and the next one tries again. A change made while the read runs sets it
    // again, so another read follows.
    if (reader.stale && reader.startRead(getGPUData()->textures[row].texture))
        reader.stale = false;
    if (reader.stale)
        return nullptr;
    return reader.takeData();
}

} // namespace Simulation::Data::Layers
