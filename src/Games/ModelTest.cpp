/*
 * Shows one model as several animated instances and converts models to ".dhm" files. Whether a
 * model comes from the asset folder or a written file, it passes through takeModel, which rebuilds
 * the drawable, the animation names, the batch and its instances together. Each draw then advances
 * the animation time and the blend, draws the batch and lastly the developer window, whose buttons
 * call back into the loading and writing methods.
 */
#include "Games/ModelTest.h"

#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Graphics/Models/DhmLoader.h"
#include "Graphics/Models/InstanceBatch.h"
#include "Graphics/Models/InstanceInfo.h"
#include "Graphics/Models/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace Games {

namespace {

// Room for twice the four instances that placeInstances adds.
constexpr std::uint32_t batchCapacity = 8;
constexpr float angleStep = 0.05f;
constexpr float wheelStep = 0.0625f;
const char* const listenerName = "model_test";

} // namespace

ModelTest::ModelTest(Controller& controller) : Game(controller) {}

// The listener captures this mode, and the window is shared and may outlive it, so it has to be
// removed here. The batch was built from the model and therefore goes first.
ModelTest::~ModelTest() {
    if (window)
        window->removeListener(listenerName);
    batch.reset();
    model.reset();
}

std::filesystem::path ModelTest::outputFolder() { return Util::Config::userDataPath() / "models"; }

void ModelTest::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // The base's game window is kept: it is the one the registry names.
    cameraAngle = 0.0f;
    cameraDistance = 16.0f;
    placeCamera(cameraDistance, cameraAngle);
    wireframe = false;
    resetAnimation();
    window->addMouseWheelListener(listenerName, [this](Kit::MouseEvent& event) {
        return wheel(event.getWheelIncrement());
    });
    window->addListener(listenerName, 0);
    loadModel(firstModel);
    animationSpeed = 1.0f;
    mixTime = 30.0f;
}

// The eye circles the origin at a height of twice the given distance, so the viewing slope stays
// the same at any zoom. Distance 16 and angle 0 put it at (16, 32, 0). The lighting gets the same
// eye point once there is a batch to light.
void ModelTest::placeCamera(float distance, float angle) {
    const glm::vec3 eye(std::cos(angle) * distance, 2.0f * distance, std::sin(angle) * distance);
    camera.lookAt(eye, glm::vec3(0.0f));
    if (batch)
        lighting.setEyePoint(eye);
}

void ModelTest::resetAnimation() {
    selectedAnimation = 0;
    animationTime = 0.0f;
}

Graphics::Models::ModelData& ModelTest::loadedModel(const std::string& fileName) {
    auto& models = Graphics::Models::Manager::instance();
    return models.loadFile(models.getModelFolder() / fileName);
}

void ModelTest::loadModel(const std::string& fileName) {
    meshName = fileName;
    takeModel(Graphics::Models::DrawableModel(loadedModel(fileName)));
}

void ModelTest::showModel(const Graphics::Models::ModelData& loaded) {
    meshName = "loaded in";
    takeModel(Graphics::Models::DrawableModel(loaded));
}

void ModelTest::takeModel(Graphics::Models::DrawableModel drawable) {
    model = std::move(drawable);
    animationNames.clear();
    for (const auto& entry : model->animations.entries)
        animationNames.push_back(entry.name);
    batch = std::make_unique<Graphics::Models::InstanceBatch>(*model, batchCapacity);
    // The old ids belong to the batch just replaced and mean nothing to the new one.
    instanceIds.clear();
    placeInstances();
}

void ModelTest::placeInstances() {
    // The steps 0, 2, 4 and 6 give the x and z pairs (-2, -2), (-2, 0), (0, -2) and (0, 0): a two
    // by two square with a spacing of 2. When the batch has no id to give, the instances placed so
    // far are kept.
    for (int i = 0; i < 8; i += 2) {
        const auto id = batch->add(std::make_unique<Graphics::Models::NullInstanceInfo>());
        if (!id)
            break;
        instanceIds.push_back(*id);
        batch->setPosition(*id, glm::vec3(float(2 * (i / 4) - 2), 0.0f, float(i % 4 - 2)), glm::ivec3(0));
        batch->setScale(*id, 1.0f);
        // The quaternion's first argument is w, so this is no rotation.
        batch->setRotation(*id, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    playAnimation(selectedAnimation);
}

// Slot 0 takes the new animation and slot 1 the one that was in slot 0, which must be read before
// it is overwritten. The blend restarts at 0 and draw raises it to 1.
void ModelTest::playAnimation(std::int32_t position) {
    mix = 0.0f;
    if (batch)
        for (const std::uint32_t id : instanceIds) {
            const std::uint32_t previous = batch->getAnimation(id);
            batch->setAnimation(id, std::uint32_t(position), 0);
            batch->setAnimation(id, previous, 1);
            batch->setAnimationBlend(id, 0.0f);
        }
    selectedAnimation = position;
}

// Zooming is proportional to the current distance: from 16, an increment of 1 leads to 15 and one
// of -1 to 17.
bool ModelTest::wheel(float increment) {
    cameraDistance *= 1.0f - increment * wheelStep;
    placeCamera(cameraDistance, cameraAngle);
    return true;
}

void ModelTest::keyDown(Kit::KeyEvent event) {
    switch (event.getChar()) {
    case '`': wireframe = !wireframe; break;
    case 'q':
        cameraAngle += angleStep;
        placeCamera(cameraDistance, cameraAngle);
        break;
    case 'e':
        cameraAngle -= angleStep;
        placeCamera(cameraDistance, cameraAngle);
        break;
    default: break;
    }
}

// Five characters are cut off, the length of ".gltf", without looking at what they are:
// "walker.gltf" gives "walker.dhm". A shorter name is kept whole.
void ModelTest::loadClicked() {
    loadModel(meshName);
    const std::string stem = meshName.size() < 5 ? meshName : meshName.substr(0, meshName.size() - 5);
    outputFileName = stem + ".dhm";
}

void ModelTest::writeModel() {
    // The typed name is checked before it becomes part of a path or a folder is created.
    Simulation::Worlds::Serialisation::checkFileStem(outputFileName, "model file name");
    std::filesystem::create_directories(outputFolder());
    Graphics::Models::DhmLoader().save(loadedModel(meshName), outputFolder() / outputFileName);
}

void ModelTest::readModel() {
    const auto loaded = Graphics::Models::DhmLoader().load(outputFolder() / "model.dhm", 0);
    showModel(loaded);
}

void ModelTest::convertAllModels() {
    auto& models = Graphics::Models::Manager::instance();
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(models.getModelFolder()))
        if (entry.path().extension() == ".gltf")
            sources.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the conversion order repeatable.
    std::sort(sources.begin(), sources.end());
    std::filesystem::create_directories(outputFolder());
    for (const auto& source : sources) {
        auto& loaded = models.loadFile(source);
        Graphics::Models::DhmLoader().save(loaded, outputFolder() / source.stem().concat(".dhm"));
    }
}

void ModelTest::draw() {
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(camera);
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    // Time moves by a fixed sixtieth per draw, not by the clock: at speed 1, sixty draws advance
    // it by 1.
    animationTime = float(double(animationTime) + double(animationSpeed) * (1.0 / 60.0));
    // The mix time counts draws: at 30 the blend needs 30 of them to reach 1. At 0 the division
    // gives infinity, which the minimum turns into 1, so the switch is immediate.
    mix = float(std::min(double(mix) + 1.0 / double(mixTime), 1.0));
    if (batch) {
        batch->setAnimationTimeAll(animationTime);
        batch->setAnimationBlendAll(mix);
        batch->draw(clock.elapsed(), lighting);
    }
    // Polygon mode is global GL state; left on lines, it would draw the developer window as
    // wireframe too.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawInterface();
}

void ModelTest::drawInterface() {
    ImGui::Context::instance().newFrame();
    ImGui::ScopedWindow window("Model");
    ImGui::InputText("Mesh", &meshName);
    if (ImGui::Button("Load"))
        loadClicked();
    // The combo edits a copy, so the choice can be compared with the current animation: picking
    // the same one again does not restart the blend.
    int chosen = selectedAnimation;
    if (ImGui::Combo("Animation", &chosen, animationNames) && chosen != selectedAnimation)
        playAnimation(chosen);
    ImGui::DragFloat("Animation Speed", &animationSpeed, 1.0f, 0.0f, 10.0f, "%.3f");
    ImGui::DragFloat("Animation Mix Time", &mixTime, 1.0f, 0.0f, 100.0f, "%.3f");
    ImGui::InputText("Output file name", &outputFileName);
    if (ImGui::Button("Write out model"))
        writeModel();
    if (ImGui::Button("Read in model"))
        readModel();
    if (ImGui::Button("Convert all models"))
        convertAllModels();
}

} // namespace Games
