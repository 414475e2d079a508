/*
 * Draws random text and floats. Both text functions keep an engine and a distribution per thread
 * and lend them to one loop, so later calls carry on the sequence. The float draw and the reseed
 * share a single function-local engine, built on first use.
 */
#include "Util/Random.h"

#include <random>
#include <string_view>

namespace Util {

namespace {

std::string randomText(std::string_view table, std::size_t n, std::mt19937& engine,
                       std::uniform_int_distribution<std::size_t>& pick) {
    std::string text(n, ' ');
    for (auto& character : text)
        character = table[pick(engine)];
    return text;
}

} // namespace

std::string randomLetters(std::size_t n) {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937 engine{std::random_device{}()};
    thread_local std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    return randomText(letters, n, engine, pick);
}

std::string randomDigits() {
    static constexpr std::string_view digits = "01234567890";
    thread_local std::mt19937 engine{std::random_device{}()};
    thread_local std::uniform_int_distribution<std::size_t> pick(0, digits.size() - 1);
    return randomText(digits, 10, engine, pick);
}

std::mt19937& randomEngine() {
    static std::mt19937 engine{randomEngineSeed};
    return engine;
}

// The shift leaves 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24 and
// rounding cannot reach 1.
float randomUnitFloat() { return float(randomEngine()() >> 8) * 0x1.0p-24f; }

void reseedRandomEngine(std::uint32_t seed) { randomEngine().seed(seed); }

} // namespace Util
