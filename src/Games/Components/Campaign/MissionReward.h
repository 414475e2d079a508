#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

#include <cstdint>
#include <string>

namespace Games::Components::Campaign {

// One sidebar button a mission brings or withholds ("CampaignMissionReward"),
// shown by its description and picture, both named after the button.
class MissionReward : public Noesis::Data {
public:
    // An id outside the sidebar's table gives an empty name.
    explicit MissionReward(std::int32_t button);

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description.getValue(); }
    Xaml::BitmapImage* getImage() const { return image.GetPtr(); }

private:
    std::string name;
    Graphics::GUI::DHNoesis::LocalisedString description;
    Xaml::Ptr<Xaml::BitmapImage> image;
};

} // namespace Games::Components::Campaign
