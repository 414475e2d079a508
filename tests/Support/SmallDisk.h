#pragma once

#include "Support/TempFolder.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

// A folder on a file system of its own that holds only `bytes`: a tmpfs
// mounted for the test's life and unmounted on every path out. Mounting
// needs the superuser; `reason` says why when it could not be made.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("durnholt-small-disk", folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) == 0)
            isMounted = true;
        else
            reason = std::string("a small disk could not be mounted (needs the superuser): ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (isMounted)
            ::umount2(folder.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return isMounted; }
    const std::filesystem::path& path() const { return folder.path(); }

    std::string reason;

private:
    TempFolder folder;
    bool isMounted = false;
};
