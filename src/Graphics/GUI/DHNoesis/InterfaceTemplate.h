#pragma once

// The screens' page binding lives with the UI code, but a screen is part of
// its game mode's updatable tree: only the game modes instantiate it.
#include "Graphics/GUI/Updatable.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Util/Signal.h"

#include <mutex>

namespace Graphics::GUI::DHNoesis {

// Binds one XAML page, whose root is of class View, to a screen component:
// the page is made by our View constructor (which may read currentRegistry),
// drawn as part of its owner's tree and given window input while visible.
template <typename View>
class InterfaceTemplate : public virtual Games::Updatable, public virtual Util::Listener, public ViewInterface {
public:
    InterfaceTemplate(Manager& manager, const std::string& xamlPath, Util::ObjectRegistry& registry)
        : ViewInterface(&manager, xamlPath) {
        // Pages of one class share their kit registration and the registry pointer.
        static std::mutex classLock;
        page = dynamic_cast<View*>(createPage(View::StaticGetClassType().GetName(), [] { return new View(); },
                                              registry, classLock));
    }

    // Pages with a per-frame update of their own get the frame time; the rest
    // do nothing here.
    void updateTree(const Simulation::Data::TimeElapsed& time) override {
        if constexpr (requires(View& v) { v.update(time); }) {
            if (page)
                page->update(time);
        }
    }
    void drawTree(const glm::ivec2& size, const Simulation::Data::TimeElapsed&) override { drawView(size); }

    View* page = nullptr;
};

} // namespace Graphics::GUI::DHNoesis
