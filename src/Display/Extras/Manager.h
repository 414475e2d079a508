#pragma once

#include "Display/Extras/Extra.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Graphics {
class Lighting;
}
namespace Kit::gl {
class GlslProg;
}

namespace Display::Extras {

struct Model;

// The handful of single models placed freely in the world, apart from the
// instanced simulation objects: the map pole, the flying camera's eagle, the
// point picker's markers. Main thread only.
class Manager {
public:
    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Visible, untinted, unit scale, unturned. Ids come from one counter for
    // the whole process, from 1, and are never given twice.
    Extra& addExtra(const std::string& modelName, glm::vec3 position);
    // An id that is not there changes nothing.
    void removeExtra(std::int64_t id);
    // None, with the soft assertion "could not find extra", for an id that is not there.
    Extra* getExtra(std::int64_t id);
    // The cached record of the name, made on the first request.
    Model& getModel(const std::string& name);

    // In the main pass, into the bound framebuffer with the kit's camera
    // matrices set: every visible extra in id order, relative to the
    // lighting's integer frame origin.
    void draw(const Graphics::Lighting& lighting);

    const std::map<std::int64_t, Extra>& getExtras() const { return extras; }
    const std::map<std::string, std::unique_ptr<Model>>& getModels() const { return models; }

private:
    void drawExtra(const Extra& extra, glm::vec3 origin);

    std::map<std::int64_t, Extra> extras;
    std::map<std::string, std::unique_ptr<Model>> models;
    // Loaded with the first draw, when there is a context to compile in.
    std::shared_ptr<Kit::gl::GlslProg> program;
};

} // namespace Display::Extras
