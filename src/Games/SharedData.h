#pragma once

namespace Games {

// What one game mode hands the next at a switch; modes downcast it to the
// kind they expect.
class SharedData {
public:
    virtual ~SharedData() = default;
};

} // namespace Games
