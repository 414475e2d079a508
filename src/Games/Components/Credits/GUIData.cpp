/*
 * Reads the credits entries once, at construction, and scrolls them by changing the list's top
 * margin. setScroll turns a position into a margin and announces it; reset starts from the
 * window's height and update lowers the position with time. The window must already be in the
 * registry, as the constructor ends with a reset.
 */
#include "Games/Components/Credits/GUIData.h"

#include "Games/Components/Credits/CreditsFile.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/Window.h"
#include "Util/Config.h"

#include <fstream>

namespace Games::Components::Credits {

GUIData::GUIData(Util::ObjectRegistry& registry)
    : registry(registry), localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      credits(Xaml::MakePtr<Xaml::ObservableCollection<CreditsEntry>>()) {
    Xaml::Reflection::RegisterType<GUIData>("CreditsGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("credits", &GUIData::getCredits);
        builder.AddProperty("margin", &GUIData::getMargin);
    });
    // A missing file shows no credits; the page still works.
    std::ifstream file(Util::Config::assetsPath() / "config" / "credits.txt");
    if (file)
        for (auto& block : readCredits(file))
            credits->Add(Xaml::MakePtr<CreditsEntry>(std::move(block.title), std::move(block.names)));
    reset();
}

void GUIData::setScroll(float position) {
    scrollPosition = position;
    margin = Xaml::Thickness(0, scrollPosition, 0, 0);
    OnPropertyChanged("margin");
}

void GUIData::reset() {
    const auto size = registry.get<Graphics::Window>().getAppWindow()->getSize();
    setScroll(static_cast<float>(size.y));
}

void GUIData::update(const Util::Time& elapsed) {
    // At 30 pixels a second, a step of 0.1 s moves the list from 600 to 597. Positions below zero
    // are valid and carry it past the top edge.
    setScroll(static_cast<float>(scrollPosition - speed * elapsed.seconds()));
    // Shows from the next step on, as the margin is already raised.
    if (registry.get<Graphics::Window>().getInput().isHeld(Util::Input::Combination{32}))
        scrollPosition -= spaceBoost;
}

} // namespace Games::Components::Credits
