#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace Util {

// Random text for identifiers. Each thread draws from an engine of its own,
// seeded once from the system's random device, so these are not repeatable
// (unlike the game's seeded generator) and need no lock.

// n letters, each uniform over "abcdefghijklmnopqrstuvwxyz".
std::string randomLetters(std::size_t n);
// 10 characters, each uniform over the 11 characters of "01234567890"; a zero
// is twice as likely as any other digit. Analytics ids have always looked
// like this.
std::string randomDigits();

// The program's one shared generator: a 32-bit Mersenne Twister seeded with
// randomEngineSeed at start-up. Every part that needs repeatable random
// numbers draws from it, so one run's sequence depends on all of them; main
// thread only, as it has no lock.
inline constexpr std::uint32_t randomEngineSeed = 310;
std::mt19937& randomEngine();
// A float uniform in [0, 1) from one output: its upper 24 bits times 2^-24.
float randomUnitFloat();
// Puts the shared generator back to the standard state of the seed; later
// draws anywhere continue from there.
void reseedRandomEngine(std::uint32_t seed);

} // namespace Util
