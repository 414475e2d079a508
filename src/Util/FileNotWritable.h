#pragma once

#include "Util/Exception.h"

#include <filesystem>
#include <string>

// A file that could not be written: "{path} could not be written: {reason}".
// Callers that catch the file failures as FileNotLoadable catch it as well;
// only the message differs, so a failed save is never called a failed load.
class FileNotWritable : public FileNotLoadable {
public:
    FileNotWritable(const std::filesystem::path& target, const std::string& reason) : FileNotLoadable(target, reason) {
        message = path + " could not be written: " + reason;
    }
};
