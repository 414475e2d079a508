/*
 * Forwards a property name to the view model's OnPropertyChanged; LocalisedString announces new
 * texts this way.
 */
#include "Graphics/GUI/DHNoesis/NotifyPropertyChanged.h"

#include "Graphics/GUI/Noesis/Data.h"

namespace Graphics::GUI::DHNoesis {

void notifyPropertyChanged(Noesis::Data& viewModel, const std::string& propertyName) {
    viewModel.OnPropertyChanged(propertyName);
}

} // namespace Graphics::GUI::DHNoesis
