#pragma once

#include "Graphics/GUI/Noesis/Data.h"

#include <filesystem>
#include <string>

namespace Games::Components::Sandbox {

// One world file of a list on the page ("SandboxWorldEntry"): the title the
// list shows and the file it loads.
class WorldEntry : public Noesis::Data {
public:
    WorldEntry(std::string title, std::filesystem::path path);

    const std::string& getText() const { return title; }
    const std::filesystem::path& getPath() const { return path; }

private:
    std::string title;
    std::filesystem::path path;
};

} // namespace Games::Components::Sandbox
