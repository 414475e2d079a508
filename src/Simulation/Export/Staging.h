#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Simulation::Export {

// Where an export writes before it is whole: a hidden folder beside the
// target, moved into the target's place only once everything is written.
// An export that fails or is cancelled leaves whatever was at the target
// untouched and no trace of itself; a complete one replaces what was there
// as a whole, so two exports under one name never mix.
class Staging {
public:
    // Makes the target's parent folders and the hidden folder beside it,
    // after clearing what unfinished exports left in that folder.
    explicit Staging(std::filesystem::path target);
    // Removes the hidden folder and whatever was written into it, unless
    // the export was moved into place.
    ~Staging();

    // The hidden folders that exports killed before they finished left in
    // the folder (exactly ".<name>.partial-XXXXXX", no export of this
    // process's still going on) are removed, said once on standard error. An
    // earlier export found moved aside while nothing is under its name is
    // put back first.
    static void removeUnfinished(const std::filesystem::path& folder);
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // The path the export writes its folder or file to; it becomes the
    // target on commit.
    const std::filesystem::path& path() const { return staged; }
    const std::filesystem::path& target() const { return finalPath; }

    // Moves the written export into the target's place, replacing whatever
    // was there as a whole; true when something was replaced.
    bool commit();

    // Where commit keeps the earlier export between moving it aside and
    // moving the new one in.
    std::filesystem::path earlierPath() const;

    // The path a staged path will have once the export is in place: the
    // one the player knows, for messages.
    std::filesystem::path shown(const std::filesystem::path& stagedPath) const;

    // Writes a whole file, saying which file and why when it cannot.
    void writeFile(const std::filesystem::path& stagedPath, const void* bytes, std::size_t count) const;
    // A failure of the file system or of a writer, told as what could not be
    // written and why.
    [[noreturn]] void rethrowAsWriteFailure(const std::exception& failure) const;

private:
    std::filesystem::path finalPath;
    std::filesystem::path folder;
    std::filesystem::path staged;
    bool committed = false;
};

} // namespace Simulation::Export
