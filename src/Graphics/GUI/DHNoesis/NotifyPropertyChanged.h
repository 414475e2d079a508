#pragma once

#include <string>

namespace Noesis {
class Data;
}

namespace Graphics::GUI::DHNoesis {

// Tells the views bound to the view model that the property has a new value,
// so they read it again. The name is used during the call only.
void notifyPropertyChanged(Noesis::Data& viewModel, const std::string& propertyName);

} // namespace Graphics::GUI::DHNoesis
