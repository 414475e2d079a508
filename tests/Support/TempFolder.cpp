/*
 * Makes a uniquely named folder through mkdtemp, which fills in the pattern's last six characters
 * in place, and removes it on destruction.
 */
#include "Support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "durnholt-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("could not make a temporary folder");
    folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
