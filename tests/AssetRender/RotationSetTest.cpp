/*
 * Builds the rotation set of one mesh and inspects the resulting tree without rendering it. The
 * set must hold 36 children, each placed at its layout offset and drawing one instance of the
 * named model through a camera of its own.
 */
#include "AssetRender/Factory.h"
#include "Graphics/Models/Manager.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

namespace {

class AssetRenderRotationSet : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The model manager keeps its converted models in the user folder.
        static TempFolder home;
        // A static initialiser runs once per process, before the first test body. The manager is
        // first requested while the variable points to the temporary folder, and home is declared
        // earlier because the path must exist by then.
        static const bool settled = [] {
            ConfigSupport::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
            Graphics::Models::Manager::instance();
            return true;
        }();
        (void)settled;
    }
};

TEST_F(AssetRenderRotationSet, EveryViewIsASingleModelInstanceAtItsOffset) {
    AssetRender::MeshInput mesh;
    mesh.name = "birch.gltf";
    mesh.scale = 2.0f;
    mesh.offset = {0, 1.5f, 0};
    // Mesh 4 has four views a row, so offsets computed for a six-column grid would not match.
    auto layout = AssetRender::layoutForMesh(4, {32, 32});
    auto set = AssetRender::createRotationSet(mesh, layout, {32, 32}, nullptr, nullptr);
    EXPECT_EQ(set->name, "Rotation Set");
    EXPECT_EQ(set->size, layout.area);
    ASSERT_EQ(set->children.size(), 36u);
    for (int j = 0; j < 36; ++j) {
        const auto& single = *set->children[j];
        EXPECT_EQ(single.name, "Single");
        EXPECT_EQ(single.position, layout.offsets[j]) << "view " << j;
        EXPECT_EQ(single.size, glm::ivec2(32, 32));
        const auto* render = dynamic_cast<const AssetRender::ModelRender*>(single.view.get());
        // Stops the test if the view is of another type, as the pointer is dereferenced next.
        ASSERT_NE(render, nullptr);
        ASSERT_EQ(render->instances.size(), 1u);
        EXPECT_EQ(render->instances[0].first->instanceCount(), 1);
        EXPECT_EQ(render->instances[0].first->getModelName(), "birch.gltf");
        EXPECT_EQ(render->camera.getEyePoint(), glm::vec3(0, 0, 128));
    }
}

} // namespace
