/*
 * Checks Util::OS on Linux: how graphics cards are described from a device tree built by the test,
 * which targets shellOpen accepts and how it starts an opener, and a few machine figures.
 * TempFolder and FakeOpener supply the files and the opener, and /proc tells the tests about child
 * processes and threads. The launch test depends on its order, since children, threads and the
 * pipe must be looked at before the openers are released.
 */
#include "Util/OS.h"

#include "Support/FakeOpener.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The parent folders come first because a file stream does not create them. The temporary stream
// closes at the end of its statement, so the text can be read once this returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(OS, GraphicsCardsAreDescribedInCardOrderWithTheirMemory) {
    TempFolder drm;
    // As text card10 sorts before card2, but the expected description starts with card2, so the
    // order follows the number.
    writeFile(drm / "card10/device/vendor", "0x10de\n");
    writeFile(drm / "card10/device/device", "0x2484\n");
    writeFile(drm / "card2/device/vendor", "0x1002\n");
    writeFile(drm / "card2/device/device", "0x73bf\n");
    writeFile(drm / "card2/device/mem_info_vram_total", "4294967296\n");
    // The driver name is the last part of the link's target. The other card has neither a link nor
    // a memory file, and its description simply lacks those parts. The 4294967296 bytes are 4
    // times 1024 cubed, shown as 4.0 GB.
    std::filesystem::create_directories(drm / "drivers/amdgpu");
    std::filesystem::create_directory_symlink(drm / "drivers/amdgpu", drm / "card2/device/driver");
    // Connectors and render nodes are not cards.
    writeFile(drm / "card2-DP-1/status", "connected\n");
    // The vendor file here is readable, so the entry's name has to keep it out.
    writeFile(drm / "renderD128/device/vendor", "0x1002\n");
    EXPECT_EQ(Util::OS::describeGraphicsCards(drm.path()),
              "AMD 1002:73bf (amdgpu) (4.0 GB); NVIDIA 10de:2484; ");
}

TEST(OS, NoGraphicsCardsGiveAnEmptyDescription) {
    EXPECT_EQ(Util::OS::describeGraphicsCards("/nonexistent/drm"), "");
}

TEST(OS, ShellOpensOnlyWebAddressesAndExistingDocumentsAndFolders) {
    TempFolder folder;
    writeFile(folder / "file.txt", "x");
    struct Case {
        std::string text;
        bool opens;
    };
    // The scheme may be in either case, but a host must follow it and white space is refused. A
    // file: address is refused even though a plain path to an existing file is accepted.
    const Case cases[] = {
        {"https://example.org/page?a=1", true},
        {"HTTP://example.org", true},
        {folder.path().string(), true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"--help", false},
        {"relative/folder", false},
        {(folder / "file.txt").string(), true},
        {(folder / "missing").string(), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::OS::shellOpenTarget(c.text).has_value(), c.opens) << c.text;
}

// The processes whose parent is this one.
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Names made up of digits are processes; /proc holds other entries too.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or a closing one, so
        // the last one marks its end. In "12 (a) b) S 7" the rest is "S 7": state S, parent 7.
        const auto close = line.rfind(')');
        // A process that ended since the listing gives an empty line and is passed over here.
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST(OS, ShellOpenHandsTheTargetOverAsOneArgumentAndLeavesNothingWaiting) {
    FakeOpener opener;
    writeFile(opener.folder / "saves" / "notes.txt", "x");
    // The opener is given the canonical path, so any link in the temporary folder's own path must
    // be resolved here too.
    const std::string canonicalFolder = std::filesystem::canonical(opener.folder.path()).string();
    struct Case {
        std::string text;
        std::string argument;
    };
    const Case cases[] = {
        {"https://example.org/a;touch${IFS}x$(id)&b='c'", "https://example.org/a;touch${IFS}x$(id)&b='c'"},
        {(opener.folder / "saves" / "notes.txt").string(), canonicalFolder + "/saves/notes.txt"},
        {(opener.folder / "saves" / "." ).string(), canonicalFolder + "/saves"},
    };
    // A pipe of ours without close-on-exec, as a test harness holds to learn
    // when we end: the openers must not keep its writing end open.
    int held[2];
    // Without O_NONBLOCK the read below would hang when an opener still held the writing end,
    // instead of failing.
    ASSERT_EQ(pipe2(held, O_NONBLOCK), 0);
    const int threadsBefore = threadCount();
    int run = 0;
    for (const auto& c : cases) {
        // Each run has its own log, so the wait cannot be met by the file of an earlier one.
        const auto log = opener.logFor("run" + std::to_string(run++));
        ASSERT_TRUE(Util::OS::shellOpen(c.text)) << c.text;
        ASSERT_TRUE(FakeOpener::waitForFile(log)) << c.text;
        EXPECT_EQ(FakeOpener::read(log), c.argument + "\n");
    }
    // The openers are still running, and none of them is ours to wait for.
    EXPECT_TRUE(childProcesses().empty());
    // Fewer threads are fine, as one from before may have ended meanwhile.
    EXPECT_LE(threadCount(), threadsBefore);
    // Once our own writing end is closed, read gives 0 if no other process holds a copy, and -1 if
    // one does.
    close(held[1]);
    char byte = 0;
    EXPECT_EQ(read(held[0], &byte, 1), 0) << "a running opener holds the pipe open";
    close(held[0]);

    const auto refused = opener.logFor("refused");
    EXPECT_FALSE(Util::OS::shellOpen("file:///etc/passwd"));
    EXPECT_FALSE(Util::OS::shellOpen("-h"));
    opener.release();
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(OS, MachineFiguresAreSensible) {
    EXPECT_GE(Util::OS::processorCount(), 1);
    const auto memory = Util::OS::memoryInfo();
    EXPECT_GT(memory.totalPhysical, 0.0);
    EXPECT_GT(memory.processResident, 0.0);
    EXPECT_LT(memory.processResident, memory.totalPhysical);
    EXPECT_EQ(memory.tracked, 0.0);
}

TEST(OS, ChoosersWithoutAnyChooserGiveNothing) {
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(Util::OS::chooseFolder(nullptr).has_value());
    EXPECT_FALSE(Util::OS::chooseFile(nullptr).has_value());
    setenv("PATH", path.c_str(), 1);
}

TEST(OS, NarrowTextStopsAtTheFirstUnconvertibleCharacter) {
    EXPECT_EQ(Util::OS::toNarrow(L"GeForce"), "GeForce");
    // The "C" locale converts only ASCII.
    EXPECT_EQ(Util::OS::toNarrow(std::wstring(L"Radeon") + wchar_t(0x2122) + L" Pro"), "Radeon");
}

TEST(OS, TypeNamesAreReadable) {
    EXPECT_EQ(Util::OS::typeName(typeid(std::runtime_error)), "std::runtime_error");
    EXPECT_EQ(Util::OS::typeName(typeid(Util::OS::MemoryInfo)), "Util::OS::MemoryInfo");
}

} // namespace
