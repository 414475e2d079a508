// The objects' models drawn one call a model (the instances in use of all
// its batches gathered): a field of trees, shrubs, animals at every detail
// level and building signs is drawn from a camera that came from elsewhere,
// so the batch sets hold free slots between their instances. The picture is
// kept in build/screenshots.
#include "Display/Objects/Manager.h"

#include "Display/DisplaySupport.h"
#include "Display/Objects/ObjectsSupport.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Biomes/Manager.h"
#include "Support/GLTest.h"
#include "Support/PictureDifference.h"
#include "Support/WaitUntil.h"
#include "Util/Time.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Display::Objects::Manager;
using ObjectsSupport::GroupMaker;
using ObjectsSupport::Member;
using ObjectsSupport::coordinatorMarks;
using ObjectsSupport::plantNamed;
using namespace Simulation::Objects;

constexpr glm::ivec2 objectChunk{128, 128};
constexpr glm::ivec2 frameSize{640, 400};

struct Eye {
    glm::vec3 at;
    glm::vec3 looking;
};
// Where the levels were first chosen, and where both pictures are taken.
constexpr Eye before{{20.0f, 6.0f, 30.0f}, {60.0f, 2.0f, 60.0f}};
constexpr Eye after{{64.0f, 9.0f, 104.0f}, {64.0f, 3.0f, 50.0f}};

void save(const Kit::Surface8u& picture, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/models_pass_" + name + ".png", picture);
}

class ModelsPass : public GLTest {
protected:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        for (const Type type : {TREE, SHRUB, DEER, RABBIT, BEAR})
            ObjectsSupport::registerType(type, 0);
        ObjectsSupport::registerType(BUILDING, 1);
    }

    void SetUp() override {
        GLTest::SetUp();
        DisplaySupport::settleModelCache();
        world = std::make_unique<DisplaySupport::DisplayWorld>(glm::ivec2(256, 256), 1);
        objects = std::make_unique<Manager>(*world->world, objectChunk);
        Util::PerformanceSettings settings;
        settings.recompute();
        objects->setPerformanceSettings(settings);
        objects->setDrawCoordinator(&treeMarks, TREE);
        objects->setDrawCoordinator(&shrubMarks, SHRUB);
        target = Kit::gl::Fbo::create(frameSize.x, frameSize.y);
        // The context is the suite's: an error another test left is not ours.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override {
        objects.reset();
        world.reset();
        GLTest::TearDown();
    }

    // Rows of trees of three kinds, shrubs among them, animals over the
    // whole field and two building signs at its back.
    void plantTheField() {
        std::vector<Member> trees, shrubs, deer, rabbits, bears, buildings;
        const std::int32_t kinds[] = {plantNamed("oak"), plantNamed("spruce"), plantNamed("birch")};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column) {
                const glm::vec3 at{22.0f + 12.0f * float(column) + 3.0f * float(row % 2), 0.0f,
                                   58.0f + 9.0f * float(row)};
                trees.push_back({at, kinds[(row + column) % 3], 0.3f + 0.05f * float(column % 4)});
                shrubs.push_back({at + glm::vec3(5.0f, 0.0f, 4.0f), kinds[column % 3], 1.0f});
            }
        for (int i = 0; i < 48; ++i) {
            const glm::vec3 at{8.0f + 2.4f * float(i), 0.0f, 20.0f + float((i * 37) % 80)};
            (i % 3 == 0 ? deer : rabbits).push_back({at, 0, 1.0f + 0.5f * float(i % 3)});
            if (i % 8 == 0)
                bears.push_back({at + glm::vec3(1.0f, 0.0f, 3.0f), 0, 1.0f});
        }
        buildings.push_back({{30.0f, 0.0f, 20.0f}, 1, 40.0f});
        buildings.push_back({{96.0f, 0.0f, 24.0f}, 9, 40.0f});
        const struct {
            Type type;
            const std::vector<Member>& members;
        } groups[] = {{TREE, trees}, {SHRUB, shrubs}, {DEER, deer}, {RABBIT, rabbits}, {BEAR, bears}, {BUILDING, buildings}};
        for (const auto& group : groups)
            objects->addComponentGroups(maker.list(maker.make(group.type, {0, 0}, group.members)));
        Display::Layers::ChunkSet chunks;
        Display::Layers::ChunkNode node;
        node.position = {0, 0};
        node.size = objectChunk;
        chunks.insert(node);
        objects->update(chunks);
        framesUntil([&] { return objects->queuedJobs() == 0; }, [&] { objects->update(chunks); });
        ASSERT_EQ(objects->queuedJobs(), 0u) << "every chunk built";
    }

    // Frames from the eye until the levels it asks for are shown (the
    // second frame applies what the first computed); the last one's picture.
    Kit::Surface8u picture(const Eye& eye) {
        constexpr int frames = 3;
        Kit::CameraPersp camera;
        camera.setPerspective(55.0f, float(frameSize.x) / float(frameSize.y), 0.5f, 2000.0f);
        camera.lookAt(eye.at, eye.looking, glm::vec3(0, 1, 0));
        Graphics::Lighting lighting;
        lighting.setHourOfDay(10.0f);
        lighting.camera = camera;
        lighting.eyePoint = eye.at;
        for (int frame = 0; frame < frames; ++frame) {
            treeMarks.clear();
            shrubMarks.clear();
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, frameSize.x, frameSize.y);
            Kit::gl::ScopedDepth depth(true);
            glClearColor(0.45f, 0.6f, 0.8f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatrices(camera);
            objects->draw(Util::Time::fromSeconds(2.0), lighting);
        }
        glFinish();
        return target->readPixels8u(target->getBounds());
    }

    // A set whose batches hold free slots between instances in use, which
    // the one call leaves out.
    bool someSetHasFreeSlots() const {
        for (const auto& [name, set] : objects->getBatches())
            if (set->batchCount() > 1 && set->instanceCount() > 0 && set->instanceCount() < set->capacity())
                return true;
        return false;
    }

    GroupMaker maker;
    std::unique_ptr<DisplaySupport::DisplayWorld> world;
    std::unique_ptr<Manager> objects;
    Graphics::DrawCoordinator treeMarks{objectChunk, objectChunk * 3};
    Graphics::DrawCoordinator shrubMarks{objectChunk, objectChunk * 3};
    Kit::gl::FboRef target;
};

// Every model set in view draws its instances in use, holes in its batches
// or not, and the plant models leave their marks.
TEST_F(ModelsPass, OneDrawAModelDrawsTheFieldAndItsMarks) {
    plantTheField();
    const Type kinds[] = {TREE, SHRUB, DEER, RABBIT, BEAR, BUILDING};
    for (const Type kind : kinds)
        objects->setKindVisible(kind, false);
    const Kit::Surface8u empty = picture(after);
    for (const Type kind : kinds)
        objects->setKindVisible(kind, true);
    picture(before);

    const Kit::Surface8u oneCall = picture(after);
    ASSERT_TRUE(someSetHasFreeSlots()) << "the camera's move left holes in the batches";
    save(oneCall, "one_call");
    EXPECT_GT(TestSupport::comparePictures(empty, oneCall).changedShare, 0.1) << "the models fill the view";

    const auto marked = [](const std::vector<std::uint8_t>& texels) {
        return std::any_of(texels.begin(), texels.end(), [](std::uint8_t texel) { return texel > 0; });
    };
    EXPECT_TRUE(marked(coordinatorMarks(treeMarks)) || marked(coordinatorMarks(shrubMarks)))
        << "the plant models leave their marks";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
