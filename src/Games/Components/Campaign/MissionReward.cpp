/*
 * Turns a button id into the name from which a reward's text key and picture path are both formed.
 */
#include "Games/Components/Campaign/MissionReward.h"

#include "Games/Components/GameUI/SidebarButton.h"
#include "Graphics/GUI/DHNoesis/ImageCache.h"

#include <fmt/format.h>

namespace Games::Components::Campaign {

namespace {
std::string buttonName(std::int32_t button) {
    const char* name = GameUI::sidebarButtonName(static_cast<GameUI::SidebarButton>(button));
    // A std::string must not be built from a null pointer, so an unknown id becomes an empty name.
    return name ? name : "";
}
} // namespace

// The name is declared first in the class and so is ready when the other two initialisers read it.
MissionReward::MissionReward(std::int32_t button)
    : name(buttonName(button)), description(fmt::format("reward_description_{}", name), "description", *this),
      image(Graphics::GUI::DHNoesis::ImageCache::instance().get(fmt::format("images/reward_{}.png", name))) {
    Xaml::Reflection::RegisterType<MissionReward>("CampaignMissionReward", [](Xaml::TypeClassBuilder<MissionReward>& builder) {
        builder.AddProperty("description", &MissionReward::getDescription);
        builder.AddProperty("image", &MissionReward::image);
    });
}

} // namespace Games::Components::Campaign
