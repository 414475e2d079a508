#pragma once

#include "Graphics/GUI/Updatable.h"
#include "Util/Assert.h"
#include "Util/ObjectRegistry.h"

#include <memory>
#include <vector>

namespace Games::Components {

// A part of a game mode that is updated every frame and drawn while visible;
// hiding it hides its whole subtree but keeps it updating.
class Component : public virtual Updatable, public virtual Util::Object {
public:
    virtual void setVisible(bool value) { visible = value; }
    virtual bool isVisible() const { return visible; }
    void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

private:
    bool visible = true;
};

using ComponentList = std::vector<std::unique_ptr<Component>>;

// The first component of the list that is a T; throws when there is none.
template <typename T>
T& getComponent(const ComponentList& components) {
    T* found = nullptr;
    for (auto it = components.begin(); it != components.end() && !found; ++it)
        found = dynamic_cast<T*>(it->get());
    DH_REQUIRE(found != nullptr, "Do not have component");
    return *found;
}

} // namespace Games::Components
