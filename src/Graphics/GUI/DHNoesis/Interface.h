#pragma once

#include "Platform/Kit/Events.h"
#include "Platform/Xaml/View.h"

#include <cstdint>
#include <memory>

namespace Graphics::GUI::DHNoesis {

using ViewHandle = std::shared_ptr<Xaml::Ptr<Xaml::View>>;

// What the manager offers one screen; each returns whether the screen took it.
class Interface {
public:
    virtual ~Interface() = default;
    virtual bool keyDown(int key) = 0;
    virtual bool keyUp(int key) = 0;
    virtual bool character(uint32_t character) = 0;
    virtual bool mouseMove(Kit::MouseEvent& event) = 0;
    virtual bool mouseDown(Kit::MouseEvent& event) = 0;
    virtual bool mouseUp(Kit::MouseEvent& event) = 0;
    virtual bool mouseWheel(Kit::MouseEvent& event) = 0;
    virtual bool isVisible() = 0;

    std::weak_ptr<Xaml::Ptr<Xaml::View>> view;
    // The screen was shown while the pointer moved, so a control of its page
    // may still be showing the pointer over it.
    bool pointerMayBeOver = false;
};

} // namespace Graphics::GUI::DHNoesis
