/*
 * Round-trips 32 pairs of a 32-bit number and a text through one byte buffer. The pairs are made
 * first and kept in a list, which serves both as the source of the writes and as the expected
 * values of the reads. The buffer is rewound in between and must be read in the order it was
 * written.
 */
#include "Tests/Compression/Buffer1.h"

#include "Util/Assert.h"
#include "Util/Random.h"
#include "Util/Serialisation/Buffer.h"

#include <random>
#include <vector>

namespace Tests::Compression {

std::string randomString(std::size_t length) {
    static constexpr char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the closing null: 63 bytes give indices 0 to 61,
    // the 62 letters and digits.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(characters) - 2);
    std::string text(length, ' ');
    for (char& character : text) character = characters[pick(engine)];
    return text;
}

namespace {

struct Step {
    std::int32_t number;
    std::string text;
};

} // namespace

std::unique_ptr<Result> Buffer1::run() {
    auto result = std::make_unique<Result>("buffer_test1");
    Util::Serialisation::Buffer buffer(4);
    // Makes the numbers and lengths repeat on every run; the texts still differ, as randomString
    // seeds its own engine.
    Util::reseedRandomEngine(13);
    std::vector<Step> steps;
    for (int i = 0; i < 32; ++i) {
        const auto number = static_cast<std::int32_t>(Util::randomEngine()());
        // The mask keeps the low eight bits, so lengths run from 0 to 255 and an empty text is
        // possible.
        const std::size_t length = Util::randomEngine()() & 0xFFu;
        steps.push_back({number, randomString(length)});
    }
    for (const Step& step : steps) {
        buffer.writeInt(step.number);
        buffer.writeString(step.text);
    }
    buffer.seek(0);
    for (const Step& step : steps) {
        const bool numberMatches = buffer.readInt() == step.number;
        // Both reads happen before either is judged, so a wrong number does not leave the text
        // unread and shift the later steps.
        const bool textMatches = buffer.readString(step.text.size()) == step.text;
        if (!numberMatches || !textMatches) {
            DH_ASSERT(false, "read value does not match");
            result->status = 0;
            result->message = "read value does not match";
        }
    }
    return result;
}

} // namespace Tests::Compression
