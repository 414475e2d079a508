#pragma once

#include "Support/TempFolder.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// A folder on a file system of its own that holds only `bytes`: a tmpfs
// mounted for the test's life and unmounted on every path out. Mounting
// needs the superuser; `reason` says why when it could not be made.
//
// A death test's child runs the test again from its start and leaves by
// exit(), so no destructor of the child's runs: the child takes the disk its
// parent mounted (named in the environment) instead of mounting one that
// nothing would unmount.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        if (const char* inherited = std::getenv(inheritedName)) {
            folderPath = inherited;
            isMounted = true;
            return;
        }
        folder.emplace();
        folderPath = folder->path();
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("durnholt-small-disk", folderPath.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            isMounted = ownsMount = true;
            setenv(inheritedName, folderPath.c_str(), 1);
        } else {
            reason = std::string("a small disk could not be mounted (needs the superuser): ") + std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (!ownsMount)
            return;
        unsetenv(inheritedName);
        ::umount2(folderPath.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return isMounted; }
    const std::filesystem::path& path() const { return folderPath; }

    std::string reason;

private:
    static constexpr const char* inheritedName = "DURNHOLT_SMALL_DISK";
    std::optional<TempFolder> folder;
    std::filesystem::path folderPath;
    bool isMounted = false;
    bool ownsMount = false;
};
