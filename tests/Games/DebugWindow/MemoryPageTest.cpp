// The "memory" page: the figures' format, the world's stores, the tracked
// buffers and the totals.
#include "DebugPages.h"
#include "PageDriver.h"

#include "Display/SceneWorld.h"
#include "Games/DebugPages/Memory.h"
#include "Graphics/GUI/Interfaces/Debug/TestOperations.h"
#include "Simulation/Data/Stores/Store.h"
#include "Support/GLTest.h"
#include "Util/Config.h"

namespace {

using namespace DebugPages;
using Graphics::GUI::Interfaces::Debug::Memory;

// A mebibyte is 1048576 bytes. 524287 is one byte short of half and rounds down, while 5767168 is
// exactly 5.5 and rounds up to 6. The last case widens 3 to 64 bits before shifting, since 3 << 30
// does not fit in a 32-bit int.
TEST(MemoryFigures, AreWholeMebibytesRoundedToTheNearest) {
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0Mb"}, Case{524287, "0Mb"}, Case{1048575, "1Mb"}, Case{5767168, "6Mb"},
                          Case{uint64_t(3) << 30, "3072Mb"}})
        EXPECT_EQ(Memory::formatMegabytes(c.bytes), c.shown) << c.bytes;
}

using MemoryPage = GLTest;

TEST_F(MemoryPage, ListsEachStoreOfTheWorldInOrder) {
    Util::Config settings;
    auto world = SceneSupport::makeSceneWorld(settings, {64, 64});
    WindowParts parts;
    // The world has to be registered before the window is built, because the memory page lists
    // stores only when it was given one.
    parts.registry.add(world.get());
    Graphics::GUI::Interfaces::Debug::Interface window(parts.registry, parts.components);
    PageDriver driver(*window.getPage<Memory>("memory"), screen);
    // A closed tree node does not draw its children, so their lines would be missing from the
    // frame's text.
    driver.openEveryNode();
    const std::string text = driver.frame();
    // Without a store the loop below would check nothing and still pass.
    ASSERT_FALSE(world->getStores().empty());
    size_t previous = 0;
    for (const auto& [name, store] : world->getStores()) {
        const std::string line = name + " Memory: " + Memory::formatMegabytes(store->memoryUsage());
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text;
        // Each line must start no earlier than the one before it, which ties the page's order to
        // that of getStores().
        EXPECT_GE(at, previous) << line;
        previous = at;
    }
    // The objects' node stands between the buffers and the totals, and only
    // where the world has an objects service.
    EXPECT_EQ(shows(text, "Objects"), world->objects != nullptr) << text;
}

TEST_F(MemoryPage, ListsTheTrackedBuffersByNameAndTheirSum) {
    WindowParts parts;
    Graphics::GUI::Interfaces::Debug::Interface window(parts.registry, parts.components);
    PageDriver driver(*window.getPage<Memory>("memory"), screen);
    driver.openEveryNode();
    auto& tracked = Graphics::GUI::Interfaces::Debug::trackedMemory();
    // The tracked sizes are shared by the whole process, so they are copied here and put back once
    // the last frame is drawn.
    const auto kept = tracked.bytes;
    tracked.bytes.clear();

    std::string text = driver.frame();
    EXPECT_TRUE(shows(text, "Tracked Used Memory: 0.00 gb")) << text;
    // No world was registered, so neither of the nodes that depend on one may appear.
    EXPECT_FALSE(shows(text, "Stores"));
    EXPECT_FALSE(shows(text, "Objects"));
    EXPECT_TRUE(shows(text, "Global Physical Memory: ") && shows(text, "Total Used Memory: "));

    // 3 << 28 bytes are 768 MiB and 1 << 28 are 256 MiB, together 1 << 30, shown as 1.00 gb. The
    // later name goes in first, so a list in insertion order would fail.
    tracked.bytes["water rows"] = int64_t(3) << 28;
    tracked.bytes["Heights"] = int64_t(1) << 28;
    text = driver.frame();
    // Restored before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the made-up entries behind.
    tracked.bytes = kept;
    const size_t heights = text.find("Heights Memory: 256Mb"), water = text.find("water rows Memory: 768Mb");
    ASSERT_NE(heights, std::string::npos) << text;
    ASSERT_NE(water, std::string::npos) << text;
    EXPECT_LT(heights, water);
    EXPECT_TRUE(shows(text, "Tracked Used Memory: 1.00 gb")) << text;
}

} // namespace
