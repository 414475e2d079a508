#include "Simulation/Export/Staging.h"

#include "Platform/Files/Reason.h"
#include "Simulation/Export/ExportFailed.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Simulation::Export {

namespace fs = std::filesystem;

namespace {

std::string writeFailure(const fs::path& path, const std::string& reason) {
    return fmt::format("Could not write {}: {}", path.string(), reason);
}

// Hidden, and named after the export, so a folder left by a power cut is
// recognisable and skipped by file browsers.
fs::path makeHiddenFolder(const fs::path& target) {
    std::string pattern = (target.parent_path() / fmt::format(".{}.partial-XXXXXX", target.filename().string())).string();
    if (!mkdtemp(pattern.data()))
        throw ExportFailed(writeFailure(target, Files::reasonFor(errno)));
    return pattern;
}

} // namespace

Staging::Staging(fs::path target) : finalPath(std::move(target)) {
    if (finalPath.filename().empty())
        throw ExportFailed(writeFailure(finalPath, "the export has no name"));
    const fs::path parent = finalPath.parent_path().empty() ? fs::path(".") : finalPath.parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error)
        throw ExportFailed(writeFailure(parent, Files::reasonFor(error.value())));
    folder = makeHiddenFolder(parent / finalPath.filename());
    staged = folder / finalPath.filename();
}

Staging::~Staging() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool Staging::commit() {
    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(finalPath, error));
    // The earlier export moves into the hidden folder first: a folder cannot
    // be renamed over a folder that holds anything.
    const fs::path earlier = folder / ".replaced";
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
