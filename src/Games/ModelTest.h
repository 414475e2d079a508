#pragma once

#include "Games/Game.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/DrawableModel.h"
#include "Platform/Kit/CameraPersp.h"
#include "Util/Clock.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Graphics::Models {
class InstanceBatch;
struct ModelData;
} // namespace Graphics::Models

namespace Games {

// A developer mode reached only by a quick start ("model"): one model as four
// animated copies on a dark background, the camera orbiting it by keys and
// wheel, its animations switched and blended, and its ".dhm" files written
// and read back through the "Model" developer window.
class ModelTest : public Game {
public:
    // The model shown first: the game's own animated walker.
    static constexpr const char* firstModel = "walker.gltf";

    explicit ModelTest(Controller& controller);
    ~ModelTest() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void draw() override;
    void keyDown(Kit::KeyEvent event) override;

    // A file name under the asset folder's "models", with its extension.
    void loadModel(const std::string& fileName);
    void showModel(const Graphics::Models::ModelData& loaded);
    void playAnimation(std::int32_t position);
    // "Load": the mesh name's model, and the output name made from it.
    void loadClicked();
    // The shown model as a ".dhm" under the output name, in the user folder's models.
    void writeModel();
    // "model.dhm" from the user folder's models.
    void readModel();
    // Every glTF model of the asset folder as a ".dhm" in the user folder's models.
    void convertAllModels();
    bool wheel(float increment);

    // Where written and read ".dhm" files go: the user folder's models.
    static std::filesystem::path outputFolder();

    const Kit::CameraPersp& getCamera() const { return camera; }
    const Graphics::Models::InstanceBatch* getBatch() const { return batch.get(); }
    const std::vector<std::string>& getAnimationNames() const { return animationNames; }

    std::string meshName;
    std::string outputFileName;
    bool wireframe = false;
    std::int32_t selectedAnimation = 0;
    float cameraDistance = 16.0f;
    float animationSpeed = 1.0f;
    float animationTime = 0.0f;
    float cameraAngle = 0.0f;
    float mixTime = 30.0f;
    float mix = 0.0f;

private:
    void placeCamera(float distance, float angle);
    void placeInstances();
    void resetAnimation();
    void takeModel(Graphics::Models::DrawableModel drawable);
    void drawInterface();
    static Graphics::Models::ModelData& loadedModel(const std::string& fileName);

    std::unique_ptr<Graphics::Models::InstanceBatch> batch;
    // The batch's instances, in the order they were added.
    std::vector<std::uint32_t> instanceIds;
    Kit::CameraPersp camera;
    std::optional<Graphics::Models::DrawableModel> model;
    std::vector<std::string> animationNames;
    Util::Clock clock;
    Graphics::Lighting lighting;
};

} // namespace Games
