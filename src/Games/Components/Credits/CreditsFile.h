#pragma once

#include <istream>
#include <string>
#include <vector>

namespace Games::Components::Credits {

struct CreditsBlock {
    std::string title;
    // The names joined with line feeds.
    std::string names;
    friend bool operator==(const CreditsBlock&, const CreditsBlock&) = default;
};

// "credits.txt": blocks separated by blank lines (empty, or only ASCII white
// space), each a heading line followed by name lines taken verbatim. Line
// ends may be LF or CR LF.
std::vector<CreditsBlock> readCredits(std::istream& in);

} // namespace Games::Components::Credits
