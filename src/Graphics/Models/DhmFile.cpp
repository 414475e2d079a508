/*
 * Stores a ModelData as a flat run of values and reads it back. The stream carries no field names,
 * so write and read must mirror each other: a field added, dropped or moved in one needs the same
 * change in the other, and files already written then no longer match. Reading goes through
 * Reader, which holds each count against the bytes left before a container is sized by it.
 * Textures travel as names, except the animation texture, whose texels are stored whole.
 */
#include "Graphics/Models/DhmFile.h"

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

#include <istream>
#include <ostream>
#include <string>

namespace Graphics::Models::DhmFile {

namespace {

using Output = cereal::PortableBinaryOutputArchive;
using Input = cereal::PortableBinaryInputArchive;

// Vectors of floats go out as one block: the archive swaps each 4-byte value
// for a reader of the other byte order, so the bytes match a per-component write.
template <typename T>
void writeList(Output& archive, const std::vector<T>& list) {
    archive(cereal::make_size_tag(uint64_t(list.size())));
    // The pointer type tells the archive how wide a value to swap, so glm vectors are handed over
    // as plain floats. Two vec3 give a count of 2 followed by 24 bytes.
    if constexpr (std::is_same_v<T, uint32_t>)
        archive(cereal::binary_data(list.data(), list.size() * sizeof(T)));
    else
        archive(cereal::binary_data(reinterpret_cast<const float*>(list.data()), list.size() * sizeof(T)));
}

// The length goes first and no terminator follows: a four-letter name takes 8 + 4 bytes.
void writeString(Output& archive, const std::string& text) {
    archive(cereal::make_size_tag(uint64_t(text.size())));
    archive(cereal::binary_data(text.data(), text.size()));
}

class Reader {
public:
    // Constructing the archive already reads the byte-order flag, so the stream must stand at the
    // start of the file by then.
    Reader(std::istream& stream, uint64_t size) : stream(stream), size(size), archive(stream) {}

    // A count whose elements cannot fit in what is left fails as the read of
    // them would, before any room is made for them.
    uint64_t count(uint64_t elementSize) {
        uint64_t n = 0;
        archive(cereal::make_size_tag(n));
        // Taken after the count has been read, so its own eight bytes are no longer included.
        const uint64_t left = bytesLeft();
        // Dividing avoids the overflow that n * elementSize could run into with a huge count. With
        // 100 bytes left and 12-byte elements, 8 elements pass and 9 are refused.
        if (n > left / elementSize)
            throw cereal::Exception("Failed to read " + std::to_string(n) + " elements of " +
                                    std::to_string(elementSize) + " bytes from input stream! Read " +
                                    std::to_string(left) + " bytes");
        return n;
    }

    template <typename T>
    void list(std::vector<T>& out) {
        out.resize(count(sizeof(T)));
        if constexpr (std::is_same_v<T, uint32_t>)
            archive(cereal::binary_data(out.data(), out.size() * sizeof(T)));
        else
            archive(cereal::binary_data(reinterpret_cast<float*>(out.data()), out.size() * sizeof(T)));
    }

    std::string string() {
        std::string text(count(1), '\0');
        archive(cereal::binary_data(text.data(), text.size()));
        return text;
    }

    bool flag() {
        // Read as a byte because a bool may only hold 0 or 1; here every other value simply counts
        // as true.
        uint8_t value = 0;
        archive(value);
        return value != 0;
    }

    template <typename T>
    T value() {
        T result{};
        archive(result);
        return result;
    }

    // `out` is allocated only once its values are known to be in the file.
    void floats(AnimationTexels& out, int32_t width, int32_t height) {
        // Relies on readTexels having refused sides of zero or less, since a negative side would
        // turn into a huge number in the cast. It has also matched the product to a 32-bit count,
        // so the multiplication by four cannot overflow.
        const uint64_t n = uint64_t(width) * uint64_t(height) * 4;
        if (n > bytesLeft() / sizeof(float))
            throw cereal::Exception("Failed to read " + std::to_string(n * sizeof(float)) +
                                    " bytes from input stream! Read " + std::to_string(bytesLeft()));
        out = AnimationTexels(width, height, true);
        archive(cereal::binary_data(out.getData(), n * sizeof(float)));
    }

private:
    // A failed stream reports a negative position and yields 0, which makes the next non-zero
    // count throw.
    uint64_t bytesLeft() const {
        const auto position = stream.tellg();
        if (position < 0 || uint64_t(position) > size)
            return 0;
        return size - uint64_t(position);
    }

    std::istream& stream;
    uint64_t size;
    Input archive;
};

// A count of zero means no texture, whatever the two sides say, but all three numbers are consumed
// so that the next field is read from the right place.
AnimationTexels readTexels(Reader& reader) {
    const auto count = reader.value<int32_t>();
    const auto width = reader.value<int32_t>();
    const auto height = reader.value<int32_t>();
    if (count == 0)
        return {};
    // Both sides are at most 2^31, so their product fits; times four it might not.
    const int64_t pixels = int64_t(width) * int64_t(height);
    // The count is in floats, four per texel: a 256 x 10 texture must announce 10240, as 10240 / 4
    // = 2560 = 256 * 10.
    if (count < 0 || width <= 0 || height <= 0 || count % 4 != 0 || int64_t(count / 4) != pixels)
        throw cereal::Exception("Animation texture of " + std::to_string(width) + " x " + std::to_string(height) +
                                " texels cannot hold " + std::to_string(count) + " values");
    AnimationTexels texels;
    reader.floats(texels, width, height);
    return texels;
}

} // namespace

void write(std::ostream& stream, const ModelData& model, const AnimationTexels* texels) {
    Output archive(stream);
    writeList(archive, model.indices);
    writeList(archive, model.positions);
    writeList(archive, model.normals);
    writeList(archive, model.texCoords);
    writeList(archive, model.boneWeights);
    writeList(archive, model.boneIndices);
    writeString(archive, model.textureName);
    // The flag tells the reader whether a name follows; without an emissive texture nothing more
    // is written for it.
    archive(model.emissive.has_value());
    if (model.emissive)
        writeString(archive, model.emissive->name);
    archive(model.reservedValue, model.animations.boneCount);
    archive(cereal::make_size_tag(uint64_t(model.animations.entries.size())));
    for (const auto& entry : model.animations.entries) {
        archive(entry.type);
        archive(cereal::make_size_tag(uint64_t(entry.keyTimes.size())));
        for (double time : entry.keyTimes)
            archive(time);
        archive(entry.firstFrame, entry.endFrame, entry.frameCount);
        writeString(archive, entry.name);
    }
    archive(model.animations.animated);
    if (texels) {
        if (!texels->hasAlpha())
            throw cereal::Exception("An animation texture needs four channels");
        // This must come to width * height * 4, or readTexels will refuse the file.
        const size_t values = texels->getRowValues() * size_t(texels->getHeight());
        archive(int32_t(values), texels->getWidth(), texels->getHeight());
        archive(cereal::binary_data(texels->getData(), values * sizeof(float)));
    } else {
        // Three zeros keep the layout the same as with a texture, less the values.
        archive(int32_t(0), int32_t(0), int32_t(0));
    }
    archive(model.loaded, model.hasAmbientOcclusion);
    if (model.hasAmbientOcclusion) {
        writeList(archive, model.aoTexCoords);
        // The reader expects a string whenever the flag is set, so a model without a reference
        // still writes one, of length zero.
        writeString(archive, model.ambientOcclusion ? model.ambientOcclusion->fileName : std::string());
    }
}

Contents read(std::istream& stream, uint64_t size) {
    Reader reader(stream, size);
    Contents contents;
    ModelData& model = contents.model;
    reader.list(model.indices);
    // Indices come first in the file but can be checked only once the number of positions is
    // known.
    reader.list(model.positions);
    // Draws index the vertex buffers directly; an index past them reads another object's memory.
    for (uint32_t index : model.indices)
        if (index >= model.positions.size())
            throw cereal::Exception("Vertex index " + std::to_string(index) + " out of range");
    reader.list(model.normals);
    reader.list(model.texCoords);
    reader.list(model.boneWeights);
    reader.list(model.boneIndices);
    model.textureName = reader.string();
    if (reader.flag())
        model.emissive = EmissiveTexture{reader.string(), nullptr};
    model.reservedValue = reader.value<int32_t>();
    model.animations.boneCount = reader.value<int32_t>();
    // An entry is at least its type, three frame numbers and two counts.
    model.animations.entries.resize(reader.count(4 * 4 + 2 * 8));
    for (auto& entry : model.animations.entries) {
        entry.type = reader.value<int32_t>();
        const uint64_t times = reader.count(sizeof(double));
        for (uint64_t i = 0; i < times; ++i)
            entry.keyTimes.insert(reader.value<double>());
        entry.firstFrame = reader.value<int32_t>();
        entry.endFrame = reader.value<int32_t>();
        entry.frameCount = reader.value<int32_t>();
        entry.name = reader.string();
    }
    model.animations.animated = reader.flag();
    contents.texels = readTexels(reader);
    model.loaded = reader.flag();
    model.hasAmbientOcclusion = reader.flag();
    if (model.hasAmbientOcclusion) {
        reader.list(model.aoTexCoords);
        // Only the file name is real here; the loader replaces the whole reference when it adds
        // the layer.
        model.ambientOcclusion = Textures::TextureReference{0, "", reader.string(), nullptr};
    }
    return contents;
}

} // namespace Graphics::Models::DhmFile
