#pragma once

#include "Games/SharedData.h"
#include "Util/ObjectRegistry.h"
#include "Util/Time.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Games {

class Game;

struct SwitchRequest {
    std::shared_ptr<SharedData> sharedData;
    // The mode to start; an empty name ends the game.
    std::string name;
    // The cross-fade; zero switches at once.
    Util::Time duration;
};

// Called after every drawn frame with the active modes, oldest first.
class PostDrawHook {
public:
    virtual ~PostDrawHook() = default;
    virtual void afterDraw(const std::vector<std::shared_ptr<Game>>& games) = 0;
};

// How game modes ask the runner for things. Every request is recorded at once
// and served on the main thread at the next update or draw, outside every
// mode's own update and draw.
class Controller : public virtual Util::Object {
public:
    enum RequestKind : int { requestQuit = 0, requestSwitch = 1 };

    // Any other kind is ignored.
    virtual void request(int kind, SwitchRequest request) = 0;
    virtual void addPostDrawHook(std::shared_ptr<PostDrawHook> hook) = 0;
    virtual void setFrameRate(float rate) = 0;
    // Where the next frame's screenshot will be written.
    virtual std::filesystem::path requestScreenshot() = 0;
};

} // namespace Games
