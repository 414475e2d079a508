#pragma once

#include <filesystem>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object dies.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return folder / relative; }

private:
    std::filesystem::path folder;
};
