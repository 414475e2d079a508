#include "Platform/Files/AtomicFile.h"

#include "Platform/Files/Reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace Files {

namespace {

// Our temporaries are hidden and carry a mark no player's file is likely to
// have: ".<name>.tmp-" and the six letters or digits mkstemp picks. Only
// names of exactly this shape are ever taken for ours and removed.
constexpr const char* temporaryMark = ".tmp-";
constexpr const char* uniquePattern = "XXXXXX";

std::string temporaryPrefix(const std::string& base) { return "." + base + temporaryMark; }

// Which step met a full disk tells the player nothing; the full disk does.
std::string systemError(const char* what, int code) {
    return isDiskFull(code) ? reasonFor(code) : std::string(what) + ": " + reasonFor(code);
}

// The rename is only durable once the folder's entry is on disk as well; a
// folder that cannot be synced (some file systems refuse) costs durability,
// not correctness.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isTemporaryName(const std::string& name, const std::string& base) {
    const std::string prefix = temporaryPrefix(base);
    if (base.empty() || name.size() != prefix.size() + std::strlen(uniquePattern) || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A folder, a link or anything but a plain file is never one of ours, whatever
// its name.
bool isPlainFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == std::filesystem::file_type::regular;
}

} // namespace

std::size_t longestTargetName() { return NAME_MAX - temporaryPrefix("").size() - std::strlen(uniquePattern); }

WriteError::WriteError(const std::filesystem::path& target, const std::string& reason)
    : std::runtime_error("could not write " + target.string() + ": " + reason), path(target), why(reason) {}

AtomicFile::AtomicFile(std::filesystem::path target) : target(std::move(target)) {
    std::string pattern =
        (this->target.parent_path() / (temporaryPrefix(this->target.filename().string()) + uniquePattern)).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw WriteError(this->target, systemError("could not create a temporary file", errno));
    temporary = pattern;
    // mkstemp makes the file private to its owner; keep the mode the player's
    // file had, or the usual one for a new file.
    struct stat existing {};
    ::fchmod(fd, ::stat(this->target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    file = ::fdopen(fd, "wb");
    if (!file) {
        const int code = errno;
        ::close(fd);
        discard();
        throw WriteError(this->target, systemError("could not open the temporary file", code));
    }
}

AtomicFile::~AtomicFile() {
    if (!committed)
        discard();
}

void AtomicFile::discard() {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty())
        ::unlink(temporary.c_str());
}

void AtomicFile::write(std::string_view bytes) {
    if (!file)
        throw WriteError(target, "the file is already closed");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw WriteError(target, systemError("could not write", errno));
}

void AtomicFile::commit() {
    if (!file)
        throw WriteError(target, "the file is already closed");
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        const int code = errno ? errno : EIO;
        discard();
        throw WriteError(target, systemError("could not write", code));
    }
    if (::fsync(::fileno(file)) != 0) {
        const int code = errno;
        discard();
        throw WriteError(target, systemError("could not sync", code));
    }
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!closed) {
        const int code = errno;
        discard();
        throw WriteError(target, systemError("could not close", code));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        discard();
        throw WriteError(target, systemError("could not replace the file", code));
    }
    committed = true;
    syncFolder(target.parent_path());
}

void writeAtomically(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.write(bytes);
    file.commit();
}

std::vector<std::filesystem::path> strayTemporaries(const std::filesystem::path& target) {
    std::vector<std::filesystem::path> found;
    const std::string base = target.filename().string();
    std::error_code error;
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (isTemporaryName(name, base) && isPlainFile(*entry))
            found.push_back(entry->path());
    }
    return found;
}

std::vector<std::filesystem::path> strayTemporariesOfKind(const std::filesystem::path& folder,
                                                          const std::string& extension) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // ".<stem><extension>.tmp-XXXXXX": the base lies between the leading
        // dot and the mark.
        const auto mark = name.rfind(temporaryMark);
        if (mark == std::string::npos || mark < 1)
            continue;
        const std::string base = name.substr(1, mark - 1);
        if (base.size() > extension.size() &&
            base.compare(base.size() - extension.size(), extension.size(), extension) == 0 &&
            isTemporaryName(name, base) && isPlainFile(*entry))
            found.push_back(entry->path());
    }
    return found;
}

} // namespace Files
