#pragma once

#include <cstddef>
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

} // namespace Util
