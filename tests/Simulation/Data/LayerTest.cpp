/*
 * Exercises the Layer base class through TestLayer, which takes any list of row formats. Data goes
 * from an Array2D of floats through write or fill, which split each source element over the rows,
 * into textures, and comes back through readRow at once or through readRowAsync once a fence has
 * signalled. The tests also cover sizes, formats and rows that are refused, the swapping of front
 * and back buffers, memory accounting, and the reuse of read-back buffers. Some refusals throw an
 * Exception, while others are soft checks that only report a text, which `reported` looks up.
 */
#include "LayerTestSupport.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <functional>
#include <thread>

using namespace Simulation::Data;
using LayerTestSupport::reported;
using LayerTestSupport::TestLayer;

namespace {

// Width and height differ, so code that mixes them up puts cells in the wrong place.
constexpr glm::ivec2 gridSize{20, 12};

// A value that every conversion turns back into the whole number k: halfway
// between two steps, so truncation cannot land on the step below.
float stepValue(int k, float steps) { return (k + 0.5f) / steps; }

// One texture format together with a generator of test values. `value` yields both the float
// handed to the layer and the exact bytes the texture must hold, so the tests need no conversion
// code of their own.
struct FormatCase {
    const char* name;
    GLint internalFormat;
    int channels;
    // The float written to channel c of cell i, and the bytes of the channel read back.
    std::function<void(int i, int c, float& written, std::array<std::byte, 4>& expected)> value;
};

// Takes at most four bytes, the size of the widest channel used here. Bytes beyond `count` stay
// zero and are not compared, since the tests compare only as many as the channel has.
std::array<std::byte, 4> bytesOf(const void* value, std::size_t count) {
    std::array<std::byte, 4> bytes{};
    std::memcpy(bytes.data(), value, count);
    return bytes;
}

template <int steps, typename Channel>
auto normalisedCase() {
    return [](int i, int c, float& written, std::array<std::byte, 4>& expected) {
        // The factors 7 and 13 make neighbouring cells and channels differ. With 256 steps the
        // modulo wraps the values round, while with 65536 it has no effect, as the largest input
        // is 1239 * 7 + 3 * 13 = 8712.
        const Channel k = Channel((i * 7 + c * 13) % steps);
        // The scale is one less than the number of steps, as 1.0 stands for the highest one. For 8
        // bits and k = 200 this writes 200.5 / 255, which scales back to 200.5 and truncates to
        // 200.
        written = stepValue(k, float(steps - 1));
        expected = bytesOf(&k, sizeof k);
    };
}

auto floatCase() {
    return [](int i, int c, float& written, std::array<std::byte, 4>& expected) {
        // Quarters and halves are exact in binary, so the bytes can be compared without a
        // tolerance. Cell 3, channel 2 gives 0.75 - 2001 = -2000.25, far outside 0 to 1, so
        // clamping or normalising would show.
        written = i * 0.25f - c * 1000.5f;
        expected = bytesOf(&written, 4);
    };
}

auto unsignedCase() {
    return [](int i, int c, float& written, std::array<std::byte, 4>& expected) {
        // Differs for each cell and channel, because c stays below 4. The values are far above
        // 2^24, so a numeric conversion to float would lose the low bits. As a bit pattern they
        // form a finite negative float, not a NaN, whose bits might change when copied.
        const unsigned value = 0xF0000000u + unsigned(i) * 4u + unsigned(c);
        // The source array holds floats, so the integer travels as raw bits and must reach the
        // texture without being converted.
        std::memcpy(&written, &value, 4);
        expected = bytesOf(&value, 4);
    };
}

// GoogleTest finds this overload by argument-dependent lookup and prints the format's name in
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

class LayerFormatTest : public GLTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LayerFormatTest, WrittenFromAnArrayReadsBackEqual) {
    const FormatCase& format = GetParam();
    // Two rows of the format, so the second is written from the running offset.
    TestLayer layer({format.internalFormat, format.internalFormat}, gridSize);
    const int channels = format.channels;
    using Cell = std::array<float, 8>;
    // Eight floats are enough for two rows of four channels. The two-channel formats use only the
    // first four, so this also covers a source element larger than the rows need.
    Array2D<Cell> source(gridSize, 1);
    // Ordered by row, then cell, then channel. With two channels, row 1, cell 5, channel 1 is at
    // (240 + 5) * 2 + 1 = 491.
    std::vector<std::array<std::byte, 4>> expected(std::size_t(gridSize.x * gridSize.y * 2 * channels));
    // The second row gets its values from i + 1000, so it does not repeat the first. A write that
    // started each row at the beginning of the element would fail on row 1.
    for (int i = 0; i < gridSize.x * gridSize.y; ++i)
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < channels; ++c)
                format.value(i + 1000 * row, c, source.data()[i][std::size_t(row * channels + c)],
                             expected[std::size_t((row * gridSize.x * gridSize.y + i) * channels + c)]);
    layer.write(source);

    for (unsigned row = 0; row < 2; ++row) {
        const auto back = layer.readRow(row);
        ASSERT_EQ(back->size, gridSize);
        // Taken from the element size of the row read back, for instance 8 bytes over four
        // channels is 2 for RGBA16. It sets how many of the four expected bytes count.
        const std::size_t channelBytes = back->elementSize / std::size_t(channels);
        for (int i = 0; i < gridSize.x * gridSize.y; ++i)
            for (int c = 0; c < channels; ++c) {
                const std::byte* got = back->getClamped({i % gridSize.x, i / gridSize.x}) + c * channelBytes;
                const auto& want = expected[std::size_t((row * gridSize.x * gridSize.y + unsigned(i)) * channels + c)];
                ASSERT_EQ(std::memcmp(got, want.data(), channelBytes), 0)
                    << format.name << " row " << row << " cell " << i << " channel " << c;
            }
    }
}

// A fill must leave what a write of the same cell everywhere leaves: the
// normalised formats truncate, where the GL's own conversion would round.
TEST_P(LayerFormatTest, FilledFromOneCellHoldsItEverywhereAsAWriteWould) {
    const FormatCase& format = GetParam();
    TestLayer layer({format.internalFormat, format.internalFormat}, gridSize);
    const int channels = format.channels;
    using Cell = std::array<float, 8>;
    Array2D<Cell> cell({1, 1}, 1);
    std::vector<std::array<std::byte, 4>> expected(std::size_t(2 * channels));
    // Row 0 uses the values of cell 7 and row 1 those of cell 1007. For RGBA8 the first channel of
    // row 0 has k = 49 and is written as 49.5 / 255, which must come back as 49.
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < channels; ++c)
            format.value(7 + 1000 * row, c, cell.data()[0][std::size_t(row * channels + c)],
                         expected[std::size_t(row * channels + c)]);
    layer.fill(cell);

    for (unsigned row = 0; row < 2; ++row) {
        const auto back = layer.readRow(row);
        const std::size_t channelBytes = back->elementSize / std::size_t(channels);
        // Three corners, (0, 0), (19, 11) and (19, 0), show whether the fill reached the far edges
        // in both directions.
        for (const glm::ivec2 at : {glm::ivec2(0, 0), gridSize - 1, glm::ivec2(gridSize.x - 1, 0)})
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(std::memcmp(back->getClamped(at) + c * channelBytes,
                                      expected[std::size_t(int(row) * channels + c)].data(), channelBytes),
                          0)
                    << format.name << " row " << row << " at " << at.x << "," << at.y << " channel " << c;
    }
}

// The last argument turns each case into a test name. GoogleTest needs these names to be unique
// and made of letters, digits and underscores, so a new FormatCase must follow that too.
INSTANTIATE_TEST_SUITE_P(
    EveryWritableFormat, LayerFormatTest,
    ::testing::Values(FormatCase{"RG8", GL_RG8, 2, normalisedCase<256, std::uint8_t>()},
                      FormatCase{"RGBA8", GL_RGBA8, 4, normalisedCase<256, std::uint8_t>()},
                      FormatCase{"RG16", GL_RG16, 2, normalisedCase<65536, std::uint16_t>()},
                      FormatCase{"RGBA16", GL_RGBA16, 4, normalisedCase<65536, std::uint16_t>()},
                      FormatCase{"RG32F", GL_RG32F, 2, floatCase()},
                      FormatCase{"RGBA32F", GL_RGBA32F, 4, floatCase()},
                      FormatCase{"RGBA32UI", GL_RGBA32UI, 4, unsignedCase()}),
    [](const auto& info) { return std::string(info.param.name); });

class LayerTest : public GLTest {};

TEST_F(LayerTest, NormalisedWritesTruncateAndWrap) {
    TestLayer layer({GL_RGBA8, GL_RGBA16}, {1, 1});
    Array2D<std::array<float, 8>> source({1, 1}, 1);
    // The first four floats go to the 8-bit row: 0.999 * 255 = 254.7 truncates to 254, -1/255
    // becomes -1 and wraps to 255, and 2.0 becomes 510, which wraps to 510 - 256 = 254. In the
    // 16-bit row 0.5 becomes 32767.5 and truncates to 32767, and -1/65535 wraps to 65535. Nothing
    // is clamped.
    source.data()[0] = {1.0f, 0.999f, -1.0f / 255.0f, 2.0f, 1.0f, 0.5f, -1.0f / 65535.0f, 0.0f};
    layer.write(source);
    const Array2D<std::array<unsigned char, 4>> bytes(layer.readRow(0));
    EXPECT_EQ(bytes.at({0, 0}), (std::array<unsigned char, 4>{255, 254, 255, 254}));
    const Array2D<std::array<unsigned short, 4>> shorts(layer.readRow(1));
    EXPECT_EQ(shorts.at({0, 0}), (std::array<unsigned short, 4>{65535, 32767, 65535, 0}));
}

TEST_F(LayerTest, SeasonRowsReadBackThroughTheirConverter) {
    TestLayer layer({GL_RGBA16, GL_RGBA16, GL_RG16}, {4, 4}, "rainfall");
    Array2D<Layers::RainfallFormat> source({4, 4}, 1);
    // In a grid four cells wide, index 5 is the cell (1, 1). The other cells keep what a new
    // Array2D holds, which the last check expects to read back as zeros.
    for (auto& value : source.data()[5].values)
        value = 1.0f;
    layer.write(source);
    const auto seasons = Layers::RainfallFormat::convertSeasonRow(*layer.readRow(1));
    EXPECT_EQ(seasons.at({1, 1}), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(seasons.at({0, 0}), (std::array<float, 4>{}));
}

TEST_F(LayerTest, UnwritableRowIsReportedAndTheNextReadsFromTheSameOffset) {
    TestLayer layer({GL_R8, GL_RGBA32F}, {2, 2}, "grid", {false, false});
    Array2D<std::array<float, 4>> source({2, 2}, 1);
    // A source element has room for the RGBA32F row alone. If the skipped R8 row still moved the
    // offset, the second row would start at 2 instead of 1 and no longer fit the element.
    source.data()[3] = {1, 2, 3, 4};
    layer.write(source);
    EXPECT_TRUE(reported(fmt::format("Writing to format {} not supported", GL_R8)));
    const Array2D<std::array<float, 4>> back(layer.readRow(1));
    EXPECT_EQ(back.at({1, 1}), (std::array<float, 4>{1, 2, 3, 4}));
}

TEST_F(LayerTest, ShortSourceElementIsRefused) {
    TestLayer layer({GL_RGBA32F, GL_RG32F}, {2, 2});
    // The two rows need 4 + 2 = 6 floats, or 24 bytes, and an element has only 5 floats, or 20
    // bytes. These are the two numbers in the message.
    Array2D<std::array<float, 5>> source({2, 2}, 1);
    try {
        layer.write(source);
        // FAIL() returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Data size 24 cannot fit within 20");
    }
}

TEST_F(LayerTest, SourceOfAnotherSizeWritesNothing) {
    TestLayer layer({GL_RGBA32F}, {4, 4});
    Array2D<std::array<float, 4>> zeros({4, 4}, 1);
    // Gives the texture known contents first. Without this, the zeros checked at the end would not
    // prove that the refused write left the layer alone.
    layer.write(zeros);
    Array2D<std::array<float, 4>> smaller({2, 2}, 1);
    smaller.data()[0] = {9, 9, 9, 9};
    layer.write(smaller);
    EXPECT_TRUE(reported("Cannot write data of size 2x2 into layer grid of size 4x4"));
    const Array2D<std::array<float, 4>> back(layer.readRow(0));
    EXPECT_EQ(back.at({0, 0}), (std::array<float, 4>{}));
}

TEST_F(LayerTest, ZeroSizedLayerIsRefusedAsABadSizeNotAsLackOfMemory) {
    // Either side being zero is enough for a refusal, and a negative side gets the same message.
    for (glm::ivec2 size : {glm::ivec2(0, 16), glm::ivec2(16, 0), glm::ivec2(-4, 4)}) {
        try {
            TestLayer layer({GL_RGBA32F}, size);
            FAIL() << size.x << "x" << size.y;
        } catch (const GPUData::CreationFailedException&) {
            FAIL() << "reported as a creation failure";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("cannot create zero sized GPU data"), std::string::npos);
        }
    }
}

TEST_F(LayerTest, ZeroSizedReadBackIsRefused) {
    EXPECT_THROW(PixelBufferReader({0, 8}, 1, GL_FLOAT, GL_RGBA32F), Exception);
    try {
        PixelBufferReader({8, 0}, 1, GL_FLOAT, GL_RGBA32F);
    } catch (const GPUData::CreationFailedException&) {
        FAIL() << "reported as a mapping failure";
    } catch (const Exception&) {
    }
}

TEST_F(LayerTest, UnknownFormatIsRefused) {
    try {
        TestLayer layer({GL_RGB8}, {4, 4});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), fmt::format("Unsupported format {}", GL_RGB8));
    }
}

TEST_F(LayerTest, FormatCompletionFollowsTheInternalFormat) {
    struct Case {
        GLint internalFormat;
        GLenum dataType;
        GLenum filter;
        std::size_t bytes;
    };
    // The bytes per texel are channels times channel size: RG16 has 2 * 2 = 4 and RGBA32I has 4 *
    // 4 = 16. The integer formats expect GL_NEAREST, because GL treats an integer texture with
    // linear filtering as incomplete.
    for (const Case c : {Case{GL_R8, GL_UNSIGNED_BYTE, GL_LINEAR, 1}, Case{GL_RG16, GL_UNSIGNED_SHORT, GL_LINEAR, 4},
                         Case{GL_R32F, GL_FLOAT, GL_LINEAR, 4}, Case{GL_R32UI, GL_UNSIGNED_INT, GL_NEAREST, 4},
                         Case{GL_RGBA32I, GL_INT, GL_NEAREST, 16}, Case{GL_RGBA32F, GL_FLOAT, GL_LINEAR, 16}}) {
        Layers::ComponentFormat row;
        row.internalFormat = c.internalFormat;
        // Only internalFormat has been set at this point; the data type, filter, target and texel
        // size checked below are filled in from it.
        Layers::Layer::fixFormat(row);
        EXPECT_EQ(row.dataType, c.dataType) << c.internalFormat;
        EXPECT_EQ(row.textureFormat.getMinFilter(), c.filter) << c.internalFormat;
        EXPECT_EQ(row.textureFormat.getTarget(), GLenum(GL_TEXTURE_RECTANGLE));
        EXPECT_EQ(row.bytesPerTexel, c.bytes) << c.internalFormat;
    }
}

// Each refusal has its own cause: a row of R32F, rows mixing bytes with shorts, and the second
// layer option turned off for a format that would otherwise qualify. The temporary layers live to
// the end of their statement, so the GPU data is still there when it is examined.
TEST_F(LayerTest, FramebufferOnlyOverRowsOfOneDataTypeWithoutR32F) {
    EXPECT_TRUE(TestLayer({GL_RGBA32F, GL_RGBA32F}, {8, 8}).getGPUData()->framebuffer);
    EXPECT_FALSE(TestLayer({GL_RGBA32F, GL_R32F}, {8, 8}).getGPUData()->framebuffer);
    EXPECT_FALSE(TestLayer({GL_RG8, GL_RGBA16}, {8, 8}).getGPUData()->framebuffer);
    EXPECT_FALSE(TestLayer({GL_RGBA32F}, {8, 8}, "grid", {true, false}).getGPUData()->framebuffer);
}

TEST_F(LayerTest, SingleBufferedLayerSwapsNothing) {
    // With the first option off there is one buffer, so front and back are the same GPU data and
    // both kinds of swap must leave everything in place.
    TestLayer layer({GL_RGBA32F, GL_RGBA32F}, {8, 8}, "grid", {false, true});
    EXPECT_EQ(layer.getBackData(), layer.getGPUData());
    const GLuint row1 = layer.getGPUData()->textures[1].texture->getId();
    layer.swap();
    layer.swapComponent(1);
    EXPECT_EQ(layer.current, 0);
    EXPECT_EQ(layer.getGPUData()->textures[1].texture->getId(), row1);
}

TEST_F(LayerTest, SwapExchangesFrontAndBack) {
    TestLayer layer({GL_RGBA32F, GL_RGBA32F}, {8, 8});
    const auto front = layer.getGPUData();
    const auto back = layer.getBackData();
    ASSERT_NE(front, back);
    layer.swap();
    EXPECT_EQ(layer.getGPUData(), back);
    EXPECT_EQ(layer.getBackData(), front);

    // Read after the whole-layer swap, so the ids describe the present front and back.
    // swapComponent then exchanges the textures of one row between the two, and row 0 keeping its
    // id shows that the other row stays put.
    const GLuint frontRow1 = layer.getGPUData()->textures[1].texture->getId();
    const GLuint backRow1 = layer.getBackData()->textures[1].texture->getId();
    const GLuint frontRow0 = layer.getGPUData()->textures[0].texture->getId();
    layer.swapComponent(1);
    EXPECT_EQ(layer.getGPUData()->textures[1].texture->getId(), backRow1);
    EXPECT_EQ(layer.getBackData()->textures[1].texture->getId(), frontRow1);
    EXPECT_EQ(layer.getGPUData()->textures[0].texture->getId(), frontRow0);
}

TEST_F(LayerTest, ReadingARowOutOfRangeIsRefused) {
    TestLayer layer({GL_RGBA32F}, {4, 4});
    // The same bad index is handled in two ways: the synchronous read throws, while the
    // asynchronous one reports a soft check and returns null, so its callers have to test the
    // handle.
    EXPECT_THROW(layer.readRow(1), Exception);
    EXPECT_EQ(layer.readRowAsync(1), nullptr);
    EXPECT_TRUE(reported("row out of bounds reading async from layer"));
}

TEST_F(LayerTest, RowsThatCannotBeReadBackAreRefusedWhenReadersAreMade) {
    TestLayer layer({GL_RGBA32F, GL_R32F}, {4, 4}, "plants", {false, false});
    try {
        // Asks for row 0, which could be read, yet throws because of the R32F in row 1: the first
        // asynchronous read makes the readers for the whole layer.
        layer.readRowAsync(0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), fmt::format("Unsupported internal format: {}", GL_R32F));
    }
    // A failure part way must not leave a partial list behind.
    EXPECT_TRUE(layer.readers.empty());
}

// Polls as a reader does, one frame at a time, until the fence has signalled.
std::unique_ptr<AsyncReader::ReadHandle> pollRow(Layers::Layer& layer, unsigned row) {
    // Gives up after 1000 tries, each with a sleep of at least a millisecond, so a fence that
    // never signals fails the test instead of hanging it. The result is then null.
    for (int frame = 0; frame < 1000; ++frame) {
        if (auto handle = layer.readRowAsync(row))
            return handle;
        // Sends the queued commands to the GPU. Without a flush the fence might stay in the
        // command queue and never signal, however long the loop waits.
        glFlush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

// Copies the whole row just to look at one channel. The row must have four float channels.
float firstValue(const AsyncReader::ReadHandle& handle) {
    return Array2D<std::array<float, 4>>(handle.toArray()).at({0, 0})[0];
}

// The first channel of cell (0, 0) equals `base`, which is how firstValue tells one write from
// another. The remaining channels vary with the cell index or repeat the base.
Array2D<std::array<float, 4>> numberedCells(glm::ivec2 size, float base) {
    Array2D<std::array<float, 4>> cells(size, 1);
    for (int i = 0; i < size.x * size.y; ++i)
        cells.data()[i] = {base + i, -float(i), 0.5f * i, base};
    return cells;
}

TEST_F(LayerTest, AsyncReadBackDeliversWhatASynchronousReadDoes) {
    TestLayer layer({GL_RGBA8, GL_RGBA32F}, {37, 21});
    Array2D<std::array<float, 8>> source({37, 21}, 1);
    // Floats 0 to 3 go to the byte row and 4 to 7 to the float row. The test compares two
    // read-backs with each other, so how the write converts the values does not matter here.
    for (int i = 0; i < 37 * 21; ++i)
        source.data()[i] = {(i % 200) / 255.0f, 0.5f, 1.0f, 0.0f, float(i), -float(i), 3.0f, 4.0f};
    layer.write(source);

    for (unsigned row = 0; row < 2; ++row) {
        const auto synchronous = layer.readRow(row);
        const auto handle = pollRow(layer, row);
        ASSERT_NE(handle, nullptr) << "row " << row;
        const auto asynchronous = handle->toArray();
        ASSERT_EQ(asynchronous->elementSize, synchronous->elementSize);
        ASSERT_EQ(asynchronous->size, synchronous->size);
        // The address of cell (0, 0) is the start of the data, so one comparison covers the entire
        // row.
        EXPECT_EQ(std::memcmp(asynchronous->getClamped({0, 0}), synchronous->getClamped({0, 0}),
                              synchronous->byteSize()),
                  0)
            << "row " << row;
    }
}

TEST_F(LayerTest, AsyncReadBackCanBeCopiedOnAnotherThread) {
    TestLayer layer({GL_RGBA32F}, {16, 16});
    layer.write(numberedCells({16, 16}, 5.0f));
    auto handle = pollRow(layer, 0);
    ASSERT_NE(handle, nullptr);
    std::unique_ptr<Array2DGeneric> copied;
    // The new thread has no current GL context, so both the copy and the release of the handle
    // have to work without GL calls.
    std::thread reader([&] {
        copied = handle->toArray();
        handle.reset();
    });
    reader.join();
    // Checked after the join, when the other thread has dropped the handle. That alone must free
    // the reader.
    EXPECT_FALSE(layer.readers[0]->isBusy());
    const Array2D<std::array<float, 4>> cells(std::move(copied));
    // Cell (3, 2) in a grid 16 wide has the index 2 * 16 + 3 = 35.
    EXPECT_EQ(cells.at({3, 2})[0], 5.0f + 35);
}

// Polls until a read-back delivers the value, as a reader that keeps asking
// would see it; until the new read finishes the older data may be handed out.
bool eventuallyReads(Layers::Layer& layer, float value) {
    for (int frame = 0; frame < 1000; ++frame) {
        // The handle is dropped at the end of each turn, before the next poll. Holding on to it
        // would pin its buffer and could keep the newer read from starting.
        auto handle = pollRow(layer, 0);
        if (handle && firstValue(*handle) == value)
            return true;
    }
    return false;
}

TEST_F(LayerTest, ASwapAndAWriteEachStartANewReadBack) {
    TestLayer layer({GL_RGBA32F}, {8, 8});
    layer.write(numberedCells({8, 8}, 1.0f));
    layer.swap(); // the back buffer now holds the same values
    // Completes one read first, so that older data exists and the checks below must see it
    // replaced.
    ASSERT_NE(pollRow(layer, 0), nullptr);

    // A generator writes a layer and a fetch reads it with no pass between.
    layer.write(numberedCells({8, 8}, 100.0f));
    EXPECT_TRUE(eventuallyReads(layer, 100.0f));

    layer.swap();
    layer.write(numberedCells({8, 8}, 200.0f));
    layer.swap();
    EXPECT_TRUE(eventuallyReads(layer, 200.0f));
}

TEST_F(LayerTest, MemoryUsageCountsEveryRowOfEveryBuffer) {
    // A texel takes 16 bytes in the first row and 2 in the second, so 18 * 128 cells * 2 buffers =
    // 4608 bytes. The next layer has a single buffer: 8 * 100 = 800 bytes.
    EXPECT_EQ(TestLayer({GL_RGBA32F, GL_RG8}, {16, 8}).memoryUsage(), (16u + 2u) * 16 * 8 * 2);
    EXPECT_EQ(TestLayer({GL_RGBA16}, {10, 10}, "grid", {false, true}).memoryUsage(), 8u * 10 * 10);
}

TEST_F(LayerTest, PinnedReadBackIsNotRefilled) {
    TestLayer layer({GL_RGBA32F}, {8, 8});
    layer.write(numberedCells({8, 8}, 1.0f));
    auto pinned = pollRow(layer, 0);
    ASSERT_NE(pinned, nullptr);
    layer.swap();
    // The next read would leave the pinned buffer as the one after it, so nothing starts.
    layer.readRowAsync(0);
    EXPECT_TRUE(layer.readers[0]->stale);
    EXPECT_EQ(firstValue(*pinned), 1.0f);
    // Releasing the handle frees the buffer, so the next request can start the postponed read,
    // which clears the stale mark.
    pinned.reset();
    layer.readRowAsync(0);
    EXPECT_FALSE(layer.readers[0]->stale);
}

} // namespace
