/*
 * Asks the kernel to back the whole 2 MiB blocks inside a buffer with huge pages.
 */
#include "Util/OS.h"

#include <sys/mman.h>

namespace Util::OS {

void adviseLargePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t largePage = std::uintptr_t(1) << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end down: 3 MiB at address 1 MiB leaves 2 to 4 MiB.
    const std::uintptr_t begin = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace Util::OS
