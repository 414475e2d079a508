/*
 * Checks the .dhm model format against bytes laid out by hand, against the same fields written
 * with cereal's own containers, and by writing and reading back. The DhmFile tests work on strings
 * in memory and pass the animation texels as a separate surface beside the model, so they need no
 * GL. The DhmLoader tests go through real files and textures, so they use the GL fixture and
 * images on disk. Damaged input of many kinds must end in a cereal::Exception.
 */
#include "Graphics/Models/DhmFile.h"
#include "Graphics/Models/DhmLoader.h"
#include "Graphics/Textures/Manager.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/set.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <iterator>
#include <fstream>
#include <sstream>

namespace {

using namespace Graphics::Models;

std::string bytesOf(const ModelData& model, const AnimationTexels* texels) {
    std::ostringstream stream;
    DhmFile::write(stream, model, texels);
    return stream.str();
}

// The reader is told how many bytes there are, which gives it a limit to hold the stored counts
// against.
DhmFile::Contents readBytes(const std::string& bytes) {
    std::istringstream stream(bytes);
    return DhmFile::read(stream, bytes.size());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// The bytes come in the machine's own order, so they are little-endian on a little-endian machine,
// as the leading flag 1 in the tests claims.
template <typename T>
std::string le(T value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Adds up as 1 for the byte-order flag, 6 · 8 for the list counts, 8 for the name length, 1 for
// the emissive flag, 2 · 4 for two integers, 8 for the entry count, 1 for the animated flag, 3 · 4
// for value count, width and height, and 1 each for the loaded and occlusion flags: 89.
TEST(DhmFile, AnEmptyLoadedRecordIsEightyNineBytes) {
    ModelData model;
    model.loaded = true;
    model.animations.animated = false;
    const std::string zeros8(8, '\0');
    std::string expected = "\x01";
    for (int i = 0; i < 6; ++i)
        expected += zeros8; // six lists
    expected += zeros8;                 // texture name
    expected += std::string(1, '\0');   // no emissive
    expected += le<int32_t>(0) + le<int32_t>(0);
    expected += zeros8;                 // no entries
    expected += std::string(1, '\0');   // not animated
    expected += std::string(12, '\0');  // no animation texture
    expected += "\x01";
    expected += std::string(1, '\0');
    const auto bytes = bytesOf(model, nullptr);
    ASSERT_EQ(bytes.size(), 89u);
    EXPECT_EQ(bytes, expected);
}

// A model with every optional part, and a small animation texture.
ModelData fullModel() {
    ModelData model;
    model.indices = {0, 1, 2, 2, 1, 3};
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, -0.5f}};
    model.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0.6f, 0.8f}};
    model.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    model.boneWeights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.75f, 0, 0}};
    model.boneIndices = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    model.textureName = "skin.png";
    // The file holds the image's name, not the image, so the null texture does no harm here and no
    // GL is needed.
    model.emissive = EmissiveTexture{"glow.png", nullptr};
    model.reservedValue = 1024;
    model.animations.boneCount = 2;
    // The times are out of order, which lets a test see them come back sorted. Walking has frames
    // 0 to 2 and Run continues at 3, with 3 + 2 = 5 as its end.
    AnimationEntry walk{WALKING, {0.5, 0.0, 0.25}, 0, 3, 3, "Walking"};
    AnimationEntry run{NOTHING, {1.0, 2.0}, 3, 5, 2, "Run"};
    model.animations.entries = {walk, run};
    model.loaded = true;
    model.hasAmbientOcclusion = true;
    model.aoTexCoords = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
    model.ambientOcclusion = Graphics::Textures::TextureReference{0, "", "ao.png", nullptr};
    return model;
}

AnimationTexels smallTexels() {
    AnimationTexels texels(2, 3, true);
    // 24 values from -3.0 to 8.5 in steps of a half: all different, with both signs, and exact in
    // float, so they can be compared for equality.
    for (int i = 0; i < 2 * 3 * 4; ++i)
        texels.getData()[i] = float(i) * 0.5f - 3.0f;
    return texels;
}

std::vector<float> valuesOf(const AnimationTexels& texels) {
    return {texels.getData(), texels.getData() + texels.getRowValues() * size_t(texels.getHeight())};
}

// The file laid out with the serialisation library's own containers.
struct MirrorEntry {
    int32_t type;
    std::set<double> keyTimes;
    int32_t firstFrame, endFrame, frameCount;
    std::string name;
    template <class Archive>
    void serialize(Archive& archive) {
        // The order of the arguments is the order in the file. cereal writes the set as a 64-bit
        // count and its values in ascending order.
        archive(type, keyTimes, firstFrame, endFrame, frameCount, name);
    }
};

// Describes the file a second time without DhmFile. cereal puts a 64-bit count before a vector or
// string but none before a std::array, whose length is fixed, so a position takes 12 bytes.
struct Mirror {
    std::vector<uint32_t> indices;
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<std::array<float, 4>> boneWeights, boneIndices;
    std::string textureName;
    bool hasEmissive;
    std::string emissiveName;
    int32_t reservedValue, boneCount;
    std::vector<MirrorEntry> entries;
    bool animated;
    int32_t valueCount, width, height;
    std::vector<float> values;
    bool loaded, hasAmbientOcclusion;
    std::vector<std::array<float, 2>> aoTexCoords;
    std::string aoName;

    template <class Archive>
    void save(Archive& archive) const {
        archive(indices, positions, normals, texCoords, boneWeights, boneIndices, textureName, hasEmissive);
        if (hasEmissive)
            archive(emissiveName);
        archive(reservedValue, boneCount, entries, animated, valueCount, width, height);
        // The values go out one by one because valueCount already says how many there are;
        // archiving the vector would put a second, 64-bit count in front of them.
        for (float value : values)
            archive(value);
        archive(loaded, hasAmbientOcclusion);
        if (hasAmbientOcclusion)
            archive(aoTexCoords, aoName);
    }
};

Mirror mirrorOf(const ModelData& m, const AnimationTexels& t) {
    Mirror mirror;
    mirror.indices = m.indices;
    for (auto& p : m.positions) mirror.positions.push_back({p.x, p.y, p.z});
    for (auto& n : m.normals) mirror.normals.push_back({n.x, n.y, n.z});
    for (auto& c : m.texCoords) mirror.texCoords.push_back({c.x, c.y});
    for (auto& w : m.boneWeights) mirror.boneWeights.push_back({w.x, w.y, w.z, w.w});
    for (auto& b : m.boneIndices) mirror.boneIndices.push_back({b.x, b.y, b.z, b.w});
    mirror.textureName = m.textureName;
    mirror.hasEmissive = m.emissive.has_value();
    mirror.emissiveName = m.emissive ? m.emissive->name : "";
    mirror.reservedValue = m.reservedValue;
    mirror.boneCount = m.animations.boneCount;
    for (auto& e : m.animations.entries)
        mirror.entries.push_back({e.type, e.keyTimes, e.firstFrame, e.endFrame, e.frameCount, e.name});
    mirror.animated = m.animations.animated;
    mirror.values = valuesOf(t);
    mirror.valueCount = int32_t(mirror.values.size());
    mirror.width = t.getWidth();
    mirror.height = t.getHeight();
    mirror.loaded = m.loaded;
    mirror.hasAmbientOcclusion = m.hasAmbientOcclusion;
    for (auto& c : m.aoTexCoords) mirror.aoTexCoords.push_back({c.x, c.y});
    mirror.aoName = m.ambientOcclusion->fileName;
    return mirror;
}

std::string mirrorBytes(const Mirror& mirror, cereal::PortableBinaryOutputArchive::Options options) {
    std::ostringstream stream;
    {
        // The constructor writes the byte-order flag, 1 for little-endian and 0 for big-endian.
        // The block ends the archive before the string is taken, since a cereal archive is sure to
        // have finished its output just when it is destroyed.
        cereal::PortableBinaryOutputArchive archive(stream, options);
        archive(mirror);
    }
    return stream.str();
}

TEST(DhmFile, TheFileEqualsTheSameFieldsWrittenWithTheLibrarysContainers) {
    const auto model = fullModel();
    const auto texels = smallTexels();
    EXPECT_EQ(bytesOf(model, &texels),
              mirrorBytes(mirrorOf(model, texels), cereal::PortableBinaryOutputArchive::Options::LittleEndian()));
}

void expectSameContents(const DhmFile::Contents& read, const ModelData& model, const AnimationTexels& texels) {
    const ModelData& m = read.model;
    EXPECT_EQ(m.indices, model.indices);
    EXPECT_EQ(m.positions, model.positions);
    EXPECT_EQ(m.normals, model.normals);
    EXPECT_EQ(m.texCoords, model.texCoords);
    EXPECT_EQ(m.boneWeights, model.boneWeights);
    EXPECT_EQ(m.boneIndices, model.boneIndices);
    EXPECT_TRUE(m.colours.empty());
    EXPECT_EQ(m.textureName, model.textureName);
    ASSERT_TRUE(m.emissive);
    EXPECT_EQ(m.emissive->name, model.emissive->name);
    EXPECT_EQ(m.reservedValue, model.reservedValue);
    EXPECT_EQ(m.animations.boneCount, model.animations.boneCount);
    ASSERT_EQ(m.animations.entries.size(), model.animations.entries.size());
    for (size_t i = 0; i < m.animations.entries.size(); ++i) {
        const auto &a = m.animations.entries[i], &b = model.animations.entries[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(std::vector<double>(a.keyTimes.begin(), a.keyTimes.end()),
                  std::vector<double>(b.keyTimes.begin(), b.keyTimes.end()));
        EXPECT_EQ(a.firstFrame, b.firstFrame);
        EXPECT_EQ(a.endFrame, b.endFrame);
        EXPECT_EQ(a.frameCount, b.frameCount);
        EXPECT_EQ(a.name, b.name);
    }
    EXPECT_EQ(m.animations.animated, model.animations.animated);
    EXPECT_EQ(read.texels.getWidth(), texels.getWidth());
    EXPECT_EQ(read.texels.getHeight(), texels.getHeight());
    EXPECT_EQ(valuesOf(read.texels), valuesOf(texels));
    EXPECT_EQ(m.loaded, model.loaded);
    EXPECT_EQ(m.hasAmbientOcclusion, model.hasAmbientOcclusion);
    EXPECT_EQ(m.aoTexCoords, model.aoTexCoords);
    ASSERT_TRUE(m.ambientOcclusion);
    EXPECT_EQ(m.ambientOcclusion->fileName, model.ambientOcclusion->fileName);
}

TEST(DhmFile, ReadsBothByteOrders) {
    const auto model = fullModel();
    const auto texels = smallTexels();
    const auto little = bytesOf(model, &texels);
    EXPECT_EQ(little[0], 1);
    expectSameContents(readBytes(little), model, texels);

    // DhmFile::write is given no choice of byte order, so the big-endian file comes from the
    // mirror. Its flag is 0, and the reader has to turn round each number of more than one byte.
    const auto big = mirrorBytes(mirrorOf(model, texels), cereal::PortableBinaryOutputArchive::Options::BigEndian());
    ASSERT_EQ(big[0], 0);
    ASSERT_NE(big, little);
    expectSameContents(readBytes(big), model, texels);
}

TEST(DhmFile, KeyTimesComeBackAscending) {
    auto model = fullModel();
    const auto read = readBytes(bytesOf(model, nullptr));
    const auto& times = read.model.animations.entries[0].keyTimes;
    EXPECT_EQ(std::vector<double>(times.begin(), times.end()), (std::vector<double>{0.0, 0.25, 0.5}));
    EXPECT_TRUE(read.texels.isEmpty());
}

TEST(DhmFile, EveryTruncationIsRefusedByTheArchive) {
    const auto texels = smallTexels();
    const auto bytes = bytesOf(fullModel(), &texels);
    // Each cut is tried, from no bytes at all to one byte short, so every field is once the one
    // that breaks off. The reader gets the shortened length too.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(readBytes(bytes.substr(0, length)), cereal::Exception) << length;
    EXPECT_NO_THROW(readBytes(bytes));
}

TEST(DhmFile, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    const std::string zeros8(8, '\0');
    const std::string emptyLists = zeros8 + zeros8 + zeros8 + zeros8 + zeros8 + zeros8;
    // These are the bytes of an empty model up to the entry count: list counts, name length,
    // emissive flag and the two integers. A case adds its bad count after them, so the reader gets
    // that far without complaint.
    const std::string animationStart = emptyLists + zeros8 + std::string(1, '\0') + le<int32_t>(0) + le<int32_t>(0);
    // Some counts are wrong on their own, others against the rest: 16 values do not fit 2 · 1 · 4
    // = 8, while 2000000 = 1000 · 500 · 4 agrees with its sides but needs 8 MB where 64 bytes
    // follow. -4 = -1 · 1 · 4 agrees too but is negative. In the last case index 1 meets a single
    // vertex, where 0 is the sole valid index.
    const std::string cases[] = {
        "\x01" + le<uint64_t>(uint64_t(1) << 60),                   // indices
        "\x01" + le<uint64_t>(1000000) + std::string(64, '\0'),      // more than is there
        "\x01" + emptyLists + le<uint64_t>(~uint64_t(0)),             // texture name
        "\x01" + animationStart + le<uint64_t>(uint64_t(1) << 40),    // entries
        "\x01" + animationStart + le<uint64_t>(1) + le<int32_t>(0) + le<uint64_t>(uint64_t(1) << 58), // key times
        // value count unlike width x height x 4, then larger than the file
        "\x01" + animationStart + zeros8 + std::string(1, '\0') + le<int32_t>(16) + le<int32_t>(2) +
            le<int32_t>(1) + std::string(64, '\0'),
        "\x01" + animationStart + zeros8 + std::string(1, '\0') + le<int32_t>(2000000) + le<int32_t>(1000) +
            le<int32_t>(500) + std::string(64, '\0'),
        "\x01" + animationStart + zeros8 + std::string(1, '\0') + le<int32_t>(-4) + le<int32_t>(-1) +
            le<int32_t>(1) + std::string(64, '\0'),
        // sides whose product times four overflows
        "\x01" + animationStart + zeros8 + std::string(1, '\0') + le<int32_t>(16) + le<int32_t>(0x7FFFFFFF) +
            le<int32_t>(0x7FFFFFFF) + std::string(64, '\0'),
        // an index past the vertices
        "\x01" + le<uint64_t>(1) + le<uint32_t>(1) + le<uint64_t>(1) + std::string(12, '\0') + emptyLists,
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THROW(readBytes(cases[i]), cereal::Exception) << "case " << i;
    // What the fuzzer once found.
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "fuzz" /
                                                                "DhmReader" / "regressions"))
        EXPECT_THROW(readBytes(readFile(file.path())), cereal::Exception) << file.path();
}

// An empty set gives -1, so callers must check for it before using the result as an index. Of two
// equal types the first wins, 1 rather than 2. A type that is absent gives entry 0, and a failed
// search leaves a report.
TEST(ModelAnimationSet, FindAnimationFallsBackToTheFirstOrNone) {
    ModelAnimationSet set;
    EXPECT_EQ(set.findAnimation(WALKING), -1);
    set.entries = {{NOTHING, {}, 0, 0, 0, "a"}, {RUNNING, {}, 0, 0, 0, "b"}, {RUNNING, {}, 0, 0, 0, "c"}};
    EXPECT_EQ(set.findAnimation(RUNNING), 1);
    EXPECT_EQ(set.findAnimation(NOTHING), 0);
    EXPECT_EQ(set.findAnimation(DYING), 0);
    EXPECT_TRUE(assertReported("animation not found"));
}

class DhmLoaderTest : public GLTest {
protected:
    TextureAssets assets;
    TempFolder files;
    DhmLoader loader;
};

TEST_F(DhmLoaderTest, AMissingOrEmptyFileFailsOnTheByteOrderFlag) {
    // A missing file and an empty one look the same to the reader: the stream yields nothing, and
    // the byte-order flag is the first thing asked for. Saving into a folder that does not exist
    // fails at the same flag.
    const std::string expected = "Failed to read 1 bytes from input stream! Read 0";
    std::ofstream(files / "empty.dhm").close();
    for (const auto& path : {files / "missing.dhm", files / "empty.dhm"}) {
        try {
            loader.load(path, 0);
            ADD_FAILURE() << path;
        } catch (const cereal::Exception& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }
    try {
        loader.save(ModelData(), files / "no folder" / "x.dhm");
        ADD_FAILURE();
    } catch (const cereal::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to write 1 bytes to output stream! Wrote 0");
    }
}

TEST_F(DhmLoaderTest, AnAnimatedModelRoundTripsBitExact) {
    auto& textures = Graphics::Textures::Manager::instance();
    textures.add("ambient_occlusion", Kit::gl::TextureFormat().internalFormat(GL_RGBA8));
    auto model = fullModel();
    model.textureName = assets.image("skin", 2, 2, true, 1, 2, 3);
    model.emissive->name = assets.image("glow", 2, 2, true, 4, 5, 6);
    model.ambientOcclusion->fileName = assets.image("ao", 2, 2, true, 7, 8, 9);
    Kit::Surface32f surface(512, 512, true);
    // 977 does not divide the 2048 values of a row, so neighbouring rows start with different
    // values and a swapped or shifted row would show.
    for (size_t i = 0; i < surface.getRowValues() * 512; ++i)
        surface.getData()[i] = float(i % 977) * 0.37f - 100.0f;
    model.animations.texture = Kit::gl::Texture2d::create(surface, animationTextureFormat());

    loader.save(model, files / "model.dhm");
    const auto loaded = loader.load(files / "model.dhm", 7);
    EXPECT_EQ(loaded.meshCount, 1);
    EXPECT_EQ(loaded.texture, textures.loadTexture(model.textureName, Kit::gl::TextureFormat(), true));
    EXPECT_EQ(loaded.emissive->texture, textures.loadTexture(model.emissive->name, Kit::gl::TextureFormat(), true));
    ASSERT_TRUE(loaded.ambientOcclusion);
    // The model was saved with an empty array name; the loader sets it, as the file holds just the
    // image's file name.
    EXPECT_EQ(loaded.ambientOcclusion->arrayName, "ambient_occlusion");
    ASSERT_TRUE(loaded.animations.texture);
    EXPECT_EQ(loaded.animations.texture->getTarget(), GLenum(GL_TEXTURE_RECTANGLE));
    EXPECT_EQ(loaded.animations.texture->getInternalFormat(), GL_RGBA32F);
    const auto back = loaded.animations.texture->readSurface32f();
    EXPECT_EQ(std::memcmp(back.getData(), surface.getData(), surface.getRowBytes() * 512), 0);

    // Saving what was loaded must give the same bytes, which also covers the fields not looked at
    // one by one above.
    loader.save(loaded, files / "again.dhm");
    EXPECT_EQ(readFile(files / "again.dhm"), readFile(files / "model.dhm"));
}

TEST_F(DhmLoaderTest, AModelWithoutAnimationsReadsBackWithoutTexture) {
    ModelData model;
    model.textureName = assets.image("plain", 2, 2, false, 1, 1, 1);
    model.animations.animated = false;
    model.loaded = true;
    loader.save(model, files / "plain.dhm");
    const auto loaded = loader.load(files / "plain.dhm", 0);
    // The empty texture part of the file must not turn into a texture of size 0.
    EXPECT_FALSE(loaded.animations.texture);
    EXPECT_FALSE(loaded.animations.animated);
    EXPECT_FALSE(loaded.emissive);
    EXPECT_FALSE(loaded.ambientOcclusion);
    EXPECT_TRUE(loaded.texture);
}

} // namespace
