#include "Simulation/Export/Staging.h"

#include "Platform/Files/Reason.h"
#include "Simulation/Export/ExportFailed.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>

namespace Simulation::Export {

namespace fs = std::filesystem;

namespace {

std::string writeFailure(const fs::path& path, const std::string& reason) {
    return fmt::format("Could not write {}: {}", path.string(), reason);
}

constexpr const char* partialMark = ".partial-";
constexpr const char* uniquePattern = "XXXXXX";
// Where the earlier export waits, inside the hidden folder, between being
// moved aside and the new one moving into its place.
constexpr const char* earlierName = ".replaced";

// The hidden folders of this process's exports still being written: a
// sweep before one export never takes another's.
std::mutex liveMutex;
std::set<fs::path> liveFolders;

// Hidden, and named after the export, so a folder left by a power cut is
// recognisable and skipped by file browsers.
fs::path makeHiddenFolder(const fs::path& target) {
    std::string pattern =
        (target.parent_path() / fmt::format(".{}{}{}", target.filename().string(), partialMark, uniquePattern))
            .string();
    if (!mkdtemp(pattern.data()))
        throw ExportFailed(writeFailure(target, Files::reasonFor(errno)));
    return pattern;
}

// The export's name when the name is exactly one of our hidden folders'
// (".<export>.partial-" and six letters or digits), else nothing.
std::string exportNameOf(const std::string& name) {
    const size_t tail = std::strlen(partialMark) + std::strlen(uniquePattern);
    if (name.size() < 2 + tail || name[0] != '.' ||
        name.compare(name.size() - tail, std::strlen(partialMark), partialMark) != 0)
        return {};
    for (size_t i = name.size() - std::strlen(uniquePattern); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return {};
    return name.substr(1, name.size() - tail - 1);
}

bool isLive(const fs::path& folder) {
    std::lock_guard lock(liveMutex);
    return liveFolders.contains(folder);
}

// A kill between moving the earlier export aside and moving the new one in
// leaves nothing under the export's name: the earlier one goes back.
// False when it is there and could not be put back, so its folder stays.
bool putBackEarlier(const fs::path& hidden, const fs::path& target, std::string& said) {
    std::error_code error;
    const fs::path earlier = hidden / earlierName;
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found ||
        fs::symlink_status(earlier, error).type() == fs::file_type::not_found)
        return true;
    fs::rename(earlier, target, error);
    said += fmt::format("{}{} put back from {}", said.empty() ? "" : "; ", target.filename().string(),
                        hidden.filename().string());
    if (!error)
        return true;
    said += fmt::format(" failed ({}), so it is kept", Files::reasonFor(error.value()));
    return false;
}

} // namespace

void Staging::removeUnfinished(const fs::path& folder) {
    std::string said;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string exportName = exportNameOf(name);
        std::error_code kind;
        if (exportName.empty() || entry->symlink_status(kind).type() != fs::file_type::directory ||
            isLive(entry->path()))
            continue;
        if (!putBackEarlier(entry->path(), folder / exportName, said))
            continue;
        std::error_code removal;
        fs::remove_all(entry->path(), removal);
        said += fmt::format("{}{} removed{}", said.empty() ? "" : "; ", name,
                            removal ? fmt::format(" in part ({})", Files::reasonFor(removal.value())) : "");
    }
    if (!said.empty())
        std::cerr << "exports that did not finish in " << folder.string() << ": " << said << std::endl;
}

Staging::Staging(fs::path target) : finalPath(std::move(target)) {
    if (finalPath.filename().empty())
        throw ExportFailed(writeFailure(finalPath, "the export has no name"));
    const fs::path parent = finalPath.parent_path().empty() ? fs::path(".") : finalPath.parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error)
        throw ExportFailed(writeFailure(parent, Files::reasonFor(error.value())));
    removeUnfinished(parent);
    folder = makeHiddenFolder(parent / finalPath.filename());
    staged = folder / finalPath.filename();
    std::lock_guard lock(liveMutex);
    liveFolders.insert(folder);
}

Staging::~Staging() {
    {
        std::lock_guard lock(liveMutex);
        liveFolders.erase(folder);
    }
    // Never with the earlier export still inside: that is the player's.
    std::error_code ignored;
    if (fs::symlink_status(earlierPath(), ignored).type() == fs::file_type::not_found)
        fs::remove_all(folder, ignored);
}

fs::path Staging::earlierPath() const { return folder / earlierName; }

bool Staging::commit() {
    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(finalPath, error));
    // The earlier export moves into the hidden folder only now that the new
    // one is whole: a folder cannot be renamed over a folder that holds
    // anything. A kill before the next rename leaves it there, and the next
    // start or export in this folder puts it back.
    const fs::path earlier = earlierPath();
    if (replacing) {
        fs::rename(finalPath, earlier, error);
        if (error)
            throw ExportFailed(fmt::format("Could not replace {}: {}", finalPath.string(), Files::reasonFor(error.value())));
    }
    fs::rename(staged, finalPath, error);
    if (error) {
        std::error_code ignored;
        if (replacing)
            fs::rename(earlier, finalPath, ignored);
        throw ExportFailed(writeFailure(finalPath, Files::reasonFor(error.value())));
    }
    committed = true;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return replacing;
}

fs::path Staging::shown(const fs::path& stagedPath) const {
    const fs::path inside = stagedPath.lexically_relative(staged);
    if (inside.empty() || *inside.begin() == "..")
        return stagedPath;
    return inside == "." ? finalPath : finalPath / inside;
}

void Staging::writeFile(const fs::path& stagedPath, const void* bytes, std::size_t count) const {
    const int file = ::open(stagedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        throw ExportFailed(writeFailure(shown(stagedPath), Files::reasonFor(errno)));
    const auto* at = static_cast<const char*>(bytes);
    std::size_t left = count;
    while (left > 0) {
        const ssize_t written = ::write(file, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int cause = written < 0 ? errno : ENOSPC;
            ::close(file);
            throw ExportFailed(writeFailure(shown(stagedPath), Files::reasonFor(cause)));
        }
        at += written;
        left -= std::size_t(written);
    }
    // A full disk may only show when the file is closed.
    if (::close(file) != 0)
        throw ExportFailed(writeFailure(shown(stagedPath), Files::reasonFor(errno)));
}

void Staging::rethrowAsWriteFailure(const std::exception& failure) const {
    if (const auto* fileSystem = dynamic_cast<const fs::filesystem_error*>(&failure)) {
        const fs::path& path = fileSystem->path2().empty() ? fileSystem->path1() : fileSystem->path2();
        throw ExportFailed(writeFailure(shown(path), Files::reasonFor(fileSystem->code().value())));
    }
    // Writers name the staged path; the player knows the target's.
    const std::string text = failure.what();
    const std::string hidden = staged.string();
    std::string told;
    size_t from = 0;
    for (size_t at = text.find(hidden); at != std::string::npos; at = text.find(hidden, from)) {
        told.append(text, from, at - from);
        told.append(finalPath.string());
        from = at + hidden.size();
    }
    told.append(text, from, std::string::npos);
    throw ExportFailed(told);
}

} // namespace Simulation::Export
