#include "Games/Components/Credits/CreditsFile.h"

namespace Games::Components::Credits {

namespace {

// Bytes of 128 and above are never white space, whatever the locale says.
bool isBlank(const std::string& line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    return true;
}

} // namespace

std::vector<CreditsBlock> readCredits(std::istream& in) {
    std::vector<CreditsBlock> blocks;
    std::string heading;
    std::string names;
    bool hasNames = false;
    const auto flush = [&] {
        if (!heading.empty())
            blocks.push_back({heading, names});
        heading.clear();
        names.clear();
        hasNames = false;
    };
    for (std::string line; std::getline(in, line);) {
        // The file may come from Windows: its lines end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (isBlank(line)) {
            flush();
        } else if (heading.empty()) {
            heading = line;
        } else {
            if (hasNames)
                names += '\n';
            names += line;
            hasNames = true;
        }
    }
    flush();
    return blocks;
}

} // namespace Games::Components::Credits
