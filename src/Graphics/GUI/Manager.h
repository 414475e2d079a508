#pragma once

namespace Graphics::GUI {

// The developer windows of one game window. Their interfaces ("fps",
// "capture", "debug") and their drawing arrive with the developer tools; for
// now each game window holds an empty one so that its owners have their handle.
class Manager {
public:
    Manager() = default;
    virtual ~Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
};

} // namespace Graphics::GUI
