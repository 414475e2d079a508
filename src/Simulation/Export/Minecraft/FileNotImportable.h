#pragma once

#include "Util/Exception.h"

#include <string>

namespace Simulation::Export {

// The failure of every reader of the world export's file formats: "{file} could
// not be loaded: {reason}". The readers work on bytes, not paths, so they leave
// the file name empty and the caller that knows it may say so.
class FileNotImportable : public ::Exception {
public:
    explicit FileNotImportable(const std::string& reason, std::string fileName = {})
        : Exception(fileName + " could not be loaded: " + reason), fileName(std::move(fileName)) {}

    std::string fileName;
};

} // namespace Simulation::Export
