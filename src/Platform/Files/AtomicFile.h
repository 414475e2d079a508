#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Files that are replaced whole or not at all.
namespace Files {

// A write that did not happen: the target's path and the system's reason.
class WriteError : public std::runtime_error {
public:
    WriteError(const std::filesystem::path& target, const std::string& reason);
    const std::filesystem::path& target() const { return path; }
    const std::string& reason() const { return why; }

private:
    std::filesystem::path path;
    std::string why;
};

// A new content for a file, written to a temporary file of its own beside the
// target (".<name>.tmp-XXXXXX", hidden, unique per writer) and renamed over the target by
// commit() after it is flushed and synced. A reader, or a crash at any moment,
// sees the old file or the new one, never a mix. Dropped without commit, the
// temporary file is removed.
class AtomicFile {
public:
    // Throws WriteError when the temporary file cannot be made.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // For writers that want a stdio stream (image encoders).
    FILE* stream() { return file; }
    void write(std::string_view bytes);
    // Throws WriteError; the target is then as it was.
    void commit();

    const std::filesystem::path& temporaryPath() const { return temporary; }

private:
    void discard();

    std::filesystem::path target;
    std::filesystem::path temporary;
    FILE* file = nullptr;
    bool committed = false;
};

// The most bytes a target's file name (extension included) may have: its
// temporary sibling's name is longer by "." and ".tmp-XXXXXX" and must fit the file
// system's limit too, or the write fails only when it begins.
std::size_t longestTargetName();

// The whole of the bytes as the target's new content (AtomicFile in one call).
void writeAtomically(const std::filesystem::path& target, std::string_view bytes);

// Temporary files of the target that a write left behind (the process ended
// between making one and renaming it): plain files named exactly as
// AtomicFile names them, nothing else.
std::vector<std::filesystem::path> strayTemporaries(const std::filesystem::path& target);

// The temporary files a write of any file with this extension (".dhs") left in
// the folder, whatever the file's name; again plain files of our exact
// pattern only.
std::vector<std::filesystem::path> strayTemporariesOfKind(const std::filesystem::path& folder,
                                                          const std::string& extension);

} // namespace Files
