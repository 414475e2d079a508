#pragma once

#include "Graphics/GUI/Interface.h"

#include <glm/vec3.hpp>

#include <string>

namespace Graphics::Models {
class InstanceInfo;
}
namespace Simulation::Data {
struct FetchResponse;
}

namespace Graphics::GUI::Interfaces::Debug {

class Interface;

// One tab of the "Debug" window. Every page hears of the land point under the
// cursor and of every fetched layer, whether or not its tab is showing; only
// the showing tab is drawn.
class SubInterface : public GUI::Interface {
public:
    SubInterface(std::string name, Debug::Interface& debugInterface);

    virtual void setMousePosition(const glm::vec3& point) { mousePosition = point; }
    // Nothing offers drawn instances to the pages yet; a picking tool would.
    virtual void selectInstance(Graphics::Models::InstanceInfo*) {}
    virtual void receiveData(const Simulation::Data::FetchResponse&) {}

    const std::string& getName() const { return name; }

protected:
    // World coordinates: x and z across the map, y the height.
    glm::vec3 mousePosition{0.0f};
    const std::string name;
    Debug::Interface& debugInterface;
};

} // namespace Graphics::GUI::Interfaces::Debug
