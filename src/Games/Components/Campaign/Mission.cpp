/*
 * Fills a mission card and keeps its bindings up to date. The constructor derives the text keys
 * from the scenario id and starts with empty reward lists; the setters store a value and then
 * announce it under its registered property name.
 */
#include "Games/Components/Campaign/Mission.h"

#include <fmt/format.h>

namespace Games::Components::Campaign {

// An id of "intro" gives the keys MISSION_TITLE_intro and MISSION_DESCRIPTION_intro. Both lists
// start as empty collections rather than null, because the visibility getters count them without a
// check.
Mission::Mission(const std::string& id, std::filesystem::path path, Xaml::Ptr<Xaml::BitmapImage> image,
                 bool completed, bool playable)
    : id(id), path(std::move(path)), title(fmt::format("MISSION_TITLE_{}", id), "title", *this),
      description(fmt::format("MISSION_DESCRIPTION_{}", id), "description", *this), image(std::move(image)),
      completed(completed), playable(playable), rewards(Xaml::MakePtr<Rewards>()),
      restrictions(Xaml::MakePtr<Rewards>()) {
    // The names registered here and those passed to OnPropertyChanged must agree, or a change
    // would not reach its binding.
    Xaml::Reflection::RegisterType<Mission>("CampaignMission", [](Xaml::TypeClassBuilder<Mission>& builder) {
        builder.AddProperty("title", &Mission::getTitle);
        builder.AddProperty("description", &Mission::getDescription);
        builder.AddProperty("image", &Mission::image);
        builder.AddProperty("completed", &Mission::getCompleted, &Mission::setCompleted);
        builder.AddProperty("playable", &Mission::getPlayable, &Mission::setPlayable);
        builder.AddProperty("rewards", &Mission::rewards);
        builder.AddProperty("restrictions", &Mission::restrictions);
        builder.AddProperty("rewards_visible", &Mission::getRewardsVisible);
        builder.AddProperty("restrictions_visible", &Mission::getRestrictionsVisible);
    });
}

void Mission::setCompleted(bool value) {
    if (value == completed)
        return;
    completed = value;
    OnPropertyChanged("completed");
}

void Mission::setPlayable(bool value) {
    if (value == playable)
        return;
    playable = value;
    OnPropertyChanged("playable");
}

// The value must not be null, since getRewardsVisible reads its count. Visibility has no setter of
// its own, so it is announced here.
void Mission::setRewards(Xaml::Ptr<Rewards> value) {
    rewards = std::move(value);
    OnPropertyChanged("rewards");
    OnPropertyChanged("rewards_visible");
}

void Mission::setRestrictions(Xaml::Ptr<Rewards> value) {
    restrictions = std::move(value);
    OnPropertyChanged("restrictions");
    OnPropertyChanged("restrictions_visible");
}

} // namespace Games::Components::Campaign
