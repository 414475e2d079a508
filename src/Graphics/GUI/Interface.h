#pragma once

#include "Graphics/GUI/Updatable.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Graphics::GUI {

// A developer window: it draws one Dear ImGui window while visible, then the
// child interfaces after it. The children are not owned.
class Interface : public Util::Listener, public virtual Games::Updatable {
public:
    Interface() = default;
    ~Interface() override = default;

    virtual void prepareHook() {}
    virtual void setVisible(bool value) { visible = value; }
    bool isVisible() const { return visible; }

    // This interface and its whole subtree take the size.
    void setSize(const glm::ivec2& value);
    const glm::ivec2& getSize() const { return size; }
    void prepare() { prepareHook(); }

    // A hidden interface draws neither itself nor its children, but passes the size on.
    void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    void addInterface(Interface* child) { childInterfaces.push_back(child); }
    const std::vector<Interface*>& getChildInterfaces() const { return childInterfaces; }

    bool drawChildren = true;

protected:
    bool visible = true;
    glm::ivec2 size{0, 0};
    std::vector<Interface*> childInterfaces;
};

} // namespace Graphics::GUI
