#pragma once

#include "Games/Components/Credits/CreditsEntry.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Platform/Xaml/Collection.h"
#include "Util/ObjectRegistry.h"
#include "Util/Time.h"

namespace Games::Components::Credits {

// The credits page's view model: the entries of "credits.txt" and the top
// margin that carries the list up the window.
class GUIData : public Xaml::NotifyPropertyChangedBase {
public:
    // Scroll speed in window pixels per second, and the extra per step while Space is held.
    static constexpr double speed = 30.0;
    static constexpr float spaceBoost = 3.0f;

    explicit GUIData(Util::ObjectRegistry& registry);

    // The list starts just below the window's bottom edge.
    void reset();
    // One scroll step.
    void update(const Util::Time& elapsed);

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Xaml::ObservableCollection<CreditsEntry>* getCredits() const { return credits.GetPtr(); }
    const Xaml::Thickness& getMargin() const { return margin; }
    float getScrollPosition() const { return scrollPosition; }

private:
    void setScroll(float position);

    Util::ObjectRegistry& registry;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Xaml::ObservableCollection<CreditsEntry>> credits;
    float scrollPosition = 0;
    Xaml::Thickness margin;
};

} // namespace Games::Components::Credits
