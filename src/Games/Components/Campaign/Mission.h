/*
 * Holds what one mission card shows and what identifies its scenario. The text comes from
 * localised strings, the state flags and lists change through setters that notify the page, and
 * the visibility of a list is worked out from its count when asked.
 */
#pragma once

#include "Games/Components/Campaign/MissionReward.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/Media.h"

#include <filesystem>
#include <string>

namespace Games::Components::Campaign {

// One card of the mission screen ("CampaignMission"): a campaign scenario as
// it stood when the page was built.
class Mission : public Noesis::Data {
public:
    using Rewards = Xaml::ObservableCollection<MissionReward>;

    // The id is used to form the text keys, so it must match the ones in the dictionary.
    Mission(const std::string& id, std::filesystem::path path, Xaml::Ptr<Xaml::BitmapImage> image, bool completed,
            bool playable);

    const std::string& getId() const { return id; }
    const std::filesystem::path& getPath() const { return path; }
    const std::string& getTitle() const { return title.getValue(); }
    const std::string& getDescription() const { return description.getValue(); }
    bool getCompleted() const { return completed; }
    bool getPlayable() const { return playable; }
    Rewards* getRewards() const { return rewards.GetPtr(); }
    Rewards* getRestrictions() const { return restrictions.GetPtr(); }
    // Follows the list's current size: no entries give false, one gives true. Adding to the list
    // directly does not announce this property; setRewards does.
    bool getRewardsVisible() const { return rewards->Count() > 0; }
    bool getRestrictionsVisible() const { return restrictions->Count() > 0; }

    // Notify only on a change.
    void setCompleted(bool value);
    void setPlayable(bool value);
    // Always notify, with the matching "_visible".
    void setRewards(Xaml::Ptr<Rewards> value);
    void setRestrictions(Xaml::Ptr<Rewards> value);

private:
    std::string id;
    std::filesystem::path path;
    Graphics::GUI::DHNoesis::LocalisedString title;
    Graphics::GUI::DHNoesis::LocalisedString description;
    // The scenario's own picture, or the shared default when there is none.
    Xaml::Ptr<Xaml::BitmapImage> image;
    bool completed;
    // Set from the scenario's unlocked flag, which is worked out apart from completed.
    bool playable;
    // Must not be null, as the count is read without a check; the same holds for the restrictions.
    Xaml::Ptr<Rewards> rewards;
    Xaml::Ptr<Rewards> restrictions;
};

} // namespace Games::Components::Campaign
