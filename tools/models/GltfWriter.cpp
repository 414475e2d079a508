/*
 * Packs arrays into one byte buffer and describes them in glTF JSON. The public adders copy their
 * data in through view(), describe it through accessor(), and return the accessor's index, which
 * the caller puts into the text of `members`. Indices count up in the order of the calls. write()
 * comes last, since it prints just what has been gathered by then.
 */
#include "GltfWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

const char* typeOf(int components) {
    switch (components) {
    case 1: return "SCALAR";
    case 2: return "VEC2";
    case 3: return "VEC3";
    case 4: return "VEC4";
    case 16: return "MAT4";
    }
    throw std::invalid_argument("no glTF type of " + std::to_string(components) + " components");
}

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? ",\n    " : "\n    ") + parts[i];
    return text;
}

} // namespace

// Nine significant digits are enough to read back the same float, so printed bounds match the
// binary data: 0.1f becomes 0.100000001.
std::string number(float value) {
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

int GltfWriter::view(const void* data, size_t bytes, int target) {
    // glTF wants data aligned to its component size, at most 4 bytes here. After 5 bytes of data
    // the next view starts at 8.
    while (buffer.size() % 4)
        buffer.push_back(0);
    const size_t offset = buffer.size();
    buffer.resize(offset + bytes);
    std::memcpy(buffer.data() + offset, data, bytes);
    std::string text = "{\"buffer\": 0, \"byteOffset\": " + std::to_string(offset) +
                       ", \"byteLength\": " + std::to_string(bytes);
    // A target of 0 leaves the entry out, as for data that is neither vertices nor indices.
    if (target)
        text += ", \"target\": " + std::to_string(target);
    views.push_back(text + "}");
    return int(views.size() - 1);
}

// `bounds` is finished JSON that starts with its own comma, or is empty.
int GltfWriter::accessor(int view, int componentType, size_t count, const std::string& type,
                         const std::string& bounds) {
    accessors.push_back("{\"bufferView\": " + std::to_string(view) + ", \"componentType\": " +
                        std::to_string(componentType) + ", \"count\": " + std::to_string(count) + ", \"type\": \"" +
                        type + "\"" + bounds + "}");
    return int(accessors.size() - 1);
}

int GltfWriter::floats(const std::vector<float>& values, int components, bool withBounds) {
    // Counts elements, not floats: 36 values of 3 components give 12. The length should be a
    // multiple of `components`.
    const size_t count = values.size() / size_t(components);
    std::string bounds;
    if (withBounds) {
        std::vector<float> low(components, std::numeric_limits<float>::max());
        std::vector<float> high(components, std::numeric_limits<float>::lowest());
        // The values are interleaved, so the remainder of i picks the component: value 7 of a VEC3
        // list is a y.
        for (size_t i = 0; i < values.size(); ++i) {
            low[i % components] = std::min(low[i % components], values[i]);
            high[i % components] = std::max(high[i % components], values[i]);
        }
        std::string lowText, highText;
        for (int c = 0; c < components; ++c) {
            lowText += (c ? ", " : "") + number(low[c]);
            highText += (c ? ", " : "") + number(high[c]);
        }
        bounds = ", \"min\": [" + lowText + "], \"max\": [" + highText + "]";
    }
    const int target = components == 16 || !withBounds ? 0 : 34962;
    return accessor(view(values.data(), values.size() * sizeof(float), target), 5126, count, typeOf(components),
                    bounds);
}

int GltfWriter::indices(const std::vector<uint32_t>& values) {
    return accessor(view(values.data(), values.size() * sizeof(uint32_t), 34963), 5125, values.size(), "SCALAR", "");
}

// Four bone numbers per vertex, a byte each, so a skin can use bones 0 to 255. They count within
// the skin's joint list, not the node list.
int GltfWriter::joints(const std::vector<uint8_t>& values) {
    return accessor(view(values.data(), values.size(), 34962), 5121, values.size() / 4, "VEC4", "");
}

// The folder must exist already, since opening a stream does not create one. The .gltf names its
// .bin by file name alone, so the two must stay together.
void GltfWriter::write(const std::filesystem::path& folder, const std::string& name) const {
    std::ofstream(folder / (name + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(buffer.size()));
    std::ofstream json(folder / (name + ".gltf"), std::ios::binary);
    json << "{\n  \"asset\": {\"version\": \"2.0\", \"generator\": \"Durnholt 2 model generator\"},\n"
         << "  \"buffers\": [{\"uri\": \"" << name << ".bin\", \"byteLength\": " << buffer.size() << "}],\n"
         << "  \"bufferViews\": [" << join(views) << "],\n"
         << "  \"accessors\": [" << join(accessors) << "]";
    for (const auto& member : members)
        json << ",\n  " << member;
    json << "\n}\n";
    // A stream that failed to open stays failed, so this one test covers opening the .gltf as
    // well.
    if (!json)
        throw std::runtime_error("could not write " + (folder / (name + ".gltf")).string());
}
