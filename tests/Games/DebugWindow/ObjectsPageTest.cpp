/*
 * Drives the objects debug page through Dear ImGui and checks it against a live objects service.
 * The first fixture builds a scene world, a page over its objects and a driver that presses the
 * page's items; the tests compare the text shown with the registry, the service's switch and the
 * signals the page sends. A second fixture puts a group in the registry, sends it to a page of its
 * own as a message and has update take it in. The chosen type and the stepping switch are static,
 * so they are set afresh for each test.
 */
#include "Display/Objects/Manager.h"
#include "Display/SceneWorld.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/DebugPages/Objects.h"
#include "Platform/Entities/Registry.h"
#include "Platform/Entities/Handle.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/ComponentInfo.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Services/Manager.h"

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
        // The body runs after the members are built, and building the driver already draws a
        // frame, so that first frame sees whatever values stood before.
        Objects::selectedType() = 0;
        Objects::stepping() = true;
    }

    // Each member is built from the ones above it and they are destroyed in reverse, so the driver
    // goes before the page and the page before the world.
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
            // The stream is a temporary that closes at the end of this statement, so the bytes are
            // in the file before the page is asked to read it.
            std::ofstream(file, std::ios::binary) << *c.bytes;
        }
        driver.click({"Deserialise"});
        driver.frame();
        EXPECT_FALSE(driver.shows("Objects read:")) << driver.shown();
        EXPECT_TRUE(driver.shows(c.shown)) << driver.shown();
    }
}

TEST_F(ObjectsPageTest, TheControlsSwitchTheServiceAndAskForPlacing) {
    // Both stay empty until their signal comes, and an empty optional equals no Type, so the
    // checks below also fail when nothing was sent.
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
    // The entry at index 3 is also Type(3), and picking it sends typeChanged; Add Object then
    // sends that type in place of the 0 the fixture set.
    driver.choose({"Object Type"}, 3, "DEER");
    EXPECT_EQ(chosen, Type(3));
    driver.click({"Add Object"});
    EXPECT_EQ(placed, Type(3));

    driver.click({"Stepping"});
    EXPECT_FALSE(Objects::stepping());
}

// The objects service as the page sees it, counting the requests it gets.
class CountingObjects : public Simulation::Objects::Manager {
public:
    CountingObjects() : Manager(0, {64, 64}, {32, 32}, 1) {}
    std::map<int, int> received;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        // The kind is read before the next line moves the message away; passing it on keeps the
        // service's own handling at work.
        ++received[message->kind];
        Manager::handleMessage(std::move(message));
    }
};

TEST_F(ObjectsPageTest, GroupRequestsGoOutOnEveryEleventhFrameWhileThePageDraws) {
    CountingObjects counting;
    Objects paced{window, counting};
    PageDriver pacedDriver{paced};
    // Building the driver drew a frame, which sent a first request. It is taken in and forgotten
    // here, so the counts start from zero.
    counting.handleMessages();
    counting.received.clear();
    const int subscribe = Util::Services::MessageKind::ChunkSubscribe;

    struct Case {
        int frames;
        int requests;
    };
    // The request before the first of these frames went out with the first drawing.
    for (const Case& c : {Case{10, 0}, Case{1, 1}, Case{10, 0}, Case{1, 1}, Case{22, 2}}) {
        // The spacing carries over from case to case: 10 frames bring nothing and the next one is
        // the eleventh, twice over, and then 22 frames hold two full rounds of 11.
        pacedDriver.frames(c.frames);
        counting.handleMessages();
        EXPECT_EQ(counting.received[subscribe], c.requests) << "after " << c.frames << " more frames";
        counting.received.clear();
    }

    // Not drawn, the page asks nothing, but it still takes in the answers.
    for (int i = 0; i < 30; ++i)
        paced.update(DebugPages::frameTime);
    // Thirty updates span two rounds of 11, so a request tied to update rather than to drawing
    // would be counted here.
    counting.handleMessages();
    EXPECT_EQ(counting.received[subscribe], 0);
}

// One group of two deer, the second one walking, made in the objects
// service's own registry and answered to a page over a scene's objects
// display, as the service answers after a step.
class ObjectsPageGroupTest : public ObjectsPageTest {
protected:
    void SetUp() override {
        ObjectsPageTest::SetUp();
        shown = std::make_unique<Display::Objects::Manager>(*world, glm::ivec2(32, 32));
        namespace Components = Simulation::Objects::Components;
        auto& entities = objects.registry.entities;
        const auto group = entities.create();
        // Filled in here and stored once the loop has listed both members. The group's id is made
        // before them because each member's Meta points back to it.
        Components::Group record;
        record.position = {64, 32};
        record.size = {32, 32};
        record.type = Type(3);
        for (const glm::vec3 local : {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6)}) {
            const auto entity = entities.create();
            auto& location = entities.emplace<Components::Location>(entity, local);
            // The offset is added to the local position: the second object stands at (64 + 4, 0 +
            // 5, 32 + 6) = (68, 5, 38).
            location.position.offset = {64, 0, 32};
            auto& meta = entities.emplace<Components::Meta>(entity, Type(3));
            meta.group = group;
            record.entities.push_back(entity);
        }
        walker = record.entities.back();
        entities.emplace<Components::Velocity>(walker, glm::vec3(0, 0, 2), 1.0f);
        entities.emplace<Components::Group>(group, record);
        groupEntity = group;
        answer();
    }
    void TearDown() override {
        shown.reset();
        ObjectsPageTest::TearDown();
    }

    // The group as it stands now, answered to the page and taken in.
    void answer() {
        using Simulation::Objects::ComponentInfo;
        std::vector<Simulation::Objects::ComponentGroup> groups;
        groups.emplace_back(Entities::Handle(objects.registry.entities, groupEntity),
                            std::vector{ComponentInfo::get<Simulation::Objects::Components::Location>()});
        Util::Services::Manager::instance().send(
            Simulation::Objects::ObjectComponentsResponse::create(objects, scenePage.getId(), std::move(groups)));
        // The update alone takes the answer in; nothing is drawn, so a test that reads the page's
        // text needs a frame after this.
        scenePage.update(DebugPages::frameTime);
    }

    std::unique_ptr<Display::Objects::Manager> shown;
    // The function reads shown at each call: sceneDriver draws its first frame during
    // construction, when shown is still null, and SetUp fills it in later.
    Objects scenePage{window, objects, [this] { return shown.get(); }};
    std::uint64_t groupEntity = 0;
    PageDriver sceneDriver{scenePage};
    std::uint64_t walker = 0;
};

TEST_F(ObjectsPageGroupTest, TheChosenObjectsShowButtonMarksItsDirectionInTheScene) {
    ASSERT_EQ(scenePage.getGroups().size(), 1u);
    EXPECT_EQ(scenePage.getGroups().begin()->first, (Objects::GroupKey{64, 32, 3, 0}));

    sceneDriver.choose({"Group"}, 0, "DEER 64:32");
    ASSERT_TRUE(scenePage.hasSelection()) << "the first object is chosen with its group";
    EXPECT_NE(scenePage.getSelectedEntity(), walker);
    sceneDriver.choose({"Object"}, 1, std::to_string(walker));
    ASSERT_EQ(scenePage.getSelectedEntity(), walker);
    EXPECT_EQ(scenePage.getObjectIndex(), 1);

    EXPECT_FALSE(shown->getDebugRay().has_value());
    sceneDriver.click({"Velocity", "Show"});
    ASSERT_TRUE(shown->getDebugRay().has_value()) << sceneDriver.shown();
    // From the object, lifted a little off the ground, along its direction.
    const glm::vec3 start = glm::vec3(64 + 4, 5 + 0.1f, 32 + 6);
    EXPECT_EQ(shown->getDebugRay()->start, start);
    EXPECT_EQ(shown->getDebugRay()->end, start + glm::vec3(0, 0, 2));
}

TEST_F(ObjectsPageGroupTest, AGroupThatShrankBelowTheChosenObjectLeavesNoneChosenAtTheNextGroupChoice) {
    sceneDriver.choose({"Group"}, 0, "DEER 64:32");
    sceneDriver.choose({"Object"}, 1, std::to_string(walker));
    ASSERT_EQ(scenePage.getObjectIndex(), 1);

    auto& record = objects.registry.entities.get<Simulation::Objects::Components::Group>(groupEntity);
    // Only the list gets shorter: the walker's entity stays in the registry, so its id can still
    // be the selected one.
    record.entities.pop_back();
    answer();
    sceneDriver.frame();
    EXPECT_EQ(scenePage.getSelectedEntity(), walker) << "kept until the group is chosen again";
    sceneDriver.choose({"Group"}, 0, "DEER 64:32");
    // Index 1 is past the end of a list of one, and choosing the group again then gives -1, not a
    // fall back to object 0.
    EXPECT_EQ(scenePage.getObjectIndex(), -1);
    EXPECT_FALSE(scenePage.hasSelection());
}

} // namespace
