/*
 * Holds the construction shared by the debug pages.
 */
#include "Games/DebugPages/SubInterface.h"

#include <utility>

namespace Graphics::GUI::Interfaces::Debug {

// Keeps only a reference, so debugInterface must outlive the page.
SubInterface::SubInterface(std::string name, Debug::Interface& debugInterface)
    : name(std::move(name)), debugInterface(debugInterface) {}

} // namespace Graphics::GUI::Interfaces::Debug
