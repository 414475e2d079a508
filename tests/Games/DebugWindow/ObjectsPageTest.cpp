#include "Display/SceneWorld.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/DebugPages/Objects.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using Graphics::GUI::Interfaces::Debug::Objects;
using Simulation::Objects::Type;

class ObjectsPageTest : public DebugPages::DebugPageTest {
protected:
    ObjectsPageTest() {
        Objects::selectedType() = 0;
        Objects::stepping() = true;
    }

    std::unique_ptr<Simulation::Worlds::World> world = SceneSupport::makeSceneWorld(settings, {64, 64});
    Simulation::Objects::Manager& objects = *world->objects;
    Objects page{window, objects};
    PageDriver driver{page};
};

TEST_F(ObjectsPageTest, SerialiseWritesTheObjectsFileAndDeserialiseReadsItBackWithoutTouchingTheRunningObjects) {
    // Two buildings, the part of the objects that the file keeps; plants and
    // animals are made afresh from the land and stay out of it.
    auto& entities = objects.registry.entities;
    for (int i = 0; i < 2; ++i)
        entities.emplace<Simulation::Objects::Components::Building>(entities.create());
    const auto before = entities.size();

    driver.click({"Serialise"});
    const auto file = Util::Config::userDataPath() / "objects.nbt";
    ASSERT_TRUE(std::filesystem::exists(file)) << driver.shown();
    EXPECT_EQ(Objects::objectsFile(), file);

    driver.click({"Deserialise"});
    driver.frame();
    EXPECT_TRUE(driver.showsLine("Objects read: 2")) << driver.shown();
    EXPECT_EQ(entities.size(), before);
}

TEST_F(ObjectsPageTest, AMissingOrBrokenObjectsFileIsShownAndReadsNothing) {
    const auto file = Objects::objectsFile();
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        const char* shown;
    };
    for (const Case& c : {Case{"missing", std::nullopt, "objects.nbt"},
                          Case{"cut short", std::string("\x0a\x00\x04ro"), "did not contain enough bytes"}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        if (c.bytes) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << *c.bytes;
        }
        driver.click({"Deserialise"});
        driver.frame();
        EXPECT_FALSE(driver.shows("Objects read:")) << driver.shown();
        EXPECT_TRUE(driver.shows(c.shown)) << driver.shown();
    }
}

TEST_F(ObjectsPageTest, TheControlsSwitchTheServiceAndAskForPlacing) {
    std::optional<Type> placed, chosen;
    Util::Listener listener;
    page.placeRequested.connect(listener, [&](const Type& type) { placed = type; });
    page.typeChanged.connect(listener, [&](const Type& type) { chosen = type; });

    driver.click({"Objects Manager Enabled"});
    EXPECT_FALSE(objects.enabled.load());
    driver.click({"Objects Manager Enabled"});
    EXPECT_TRUE(objects.enabled.load());

    driver.click({"Add Object"});
    EXPECT_EQ(placed, Type(0)) << "NOTHING is placed when nothing was chosen";
    driver.choose({"Object Type"}, 3, "DEER");
    EXPECT_EQ(chosen, Type(3));
    driver.click({"Add Object"});
    EXPECT_EQ(placed, Type(3));

    driver.click({"Stepping"});
    EXPECT_FALSE(Objects::stepping());
}

} // namespace
