/*
 * Keeps the extras by id and draws the visible ones with one shared program. Adding an extra only
 * creates or finds its model's record by name; the mesh and texture are loaded when a visible
 * extra first draws it.
 */
#include "Display/Extras/Manager.h"

#include "Display/Extras/Model.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Assert.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Display::Extras {

namespace {

// Texture unit of the model's texture; the lighting's data textures take the high units.
constexpr int mainTextureUnit = 1;

// A plain counter without locking, raised before use so that 0 is never handed out.
std::int64_t nextExtraId() {
    static std::int64_t last = 0;
    return ++last;
}

} // namespace

Manager::Manager() = default;

// Defined here, where Model is complete, because the map's unique_ptr needs the full type to
// delete it.
Manager::~Manager() = default;

Extra& Manager::addExtra(const std::string& modelName, glm::vec3 position) {
    Extra extra;
    extra.model = &getModel(modelName);
    extra.id = nextExtraId();
    extra.position = position;
    // Map nodes do not move, so the returned reference stays valid until this extra is removed.
    return extras.emplace(extra.id, extra).first->second;
}

void Manager::removeExtra(std::int64_t id) { extras.erase(id); }

Extra* Manager::getExtra(std::int64_t id) {
    const auto found = extras.find(id);
    if (found == extras.end()) {
        DH_ASSERT(false, "could not find extra");
        return nullptr;
    }
    return &found->second;
}

Model& Manager::getModel(const std::string& name) {
    // The lookup inserts an empty pointer for a new name, which is filled at once.
    auto& model = models[name];
    if (!model)
        model = std::make_unique<Model>(name);
    return *model;
}

void Manager::draw(const Graphics::Lighting& lighting) {
    if (!program)
        program = Graphics::Shaders::Manager::instance().getProgram("models/extra.vert", "models/extra.frag");
    program->uniform("mainTexture", mainTextureUnit);
    lighting.setUniforms(program);
    Kit::gl::ScopedGlslProg bound(program);
    // Subtracting the origin keeps coordinates small near the camera: 1000.5 with an origin of
    // 1000 becomes 0.5.
    const glm::vec3 origin(lighting.cameraGlobalOffset);
    for (const auto& [id, extra] : extras)
        if (extra.visible)
            drawExtra(extra, origin);
}

void Manager::drawExtra(const Extra& extra, glm::vec3 origin) {
    Model& model = *extra.model;
    // Must come before drawable and batch are read, since both are empty until the first call.
    model.prepare(program);
    Kit::gl::ScopedModelMatrix pushed;
    // Applied right to left: scale, then rotation, then translation, so neither of the first two
    // shifts the extra's position.
    Kit::gl::setModelMatrix(glm::translate(glm::mat4(1.0f), extra.position - origin) *
                            glm::mat4_cast(extra.rotation) * glm::scale(glm::mat4(1.0f), glm::vec3(extra.scale)));
    program->uniform("colour", extra.colour);
    program->uniform("colourMix", extra.colourMix);
    const auto& texture = model.drawable->texture;
    if (texture)
        texture->bind(mainTextureUnit);
    model.batch->draw();
    if (texture)
        texture->unbind(mainTextureUnit);
}

} // namespace Display::Extras
