#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::GameUI {

// The toolbar's calendar ("TimeDisplay"): day within the season, year and
// the season's name in the player's language.
class TimeDisplay : public Noesis::Data {
public:
    TimeDisplay();

    // Each setter notifies every time, changed or not.
    void setDay(int value);
    void setYear(int value);
    // The season's localisation key.
    void setSeason(const std::string& key);

    const std::string& getSeason() const { return season.getValue(); }
    const std::string& getSeasonKey() const { return season.getKey(); }

    int day = 15;
    int year = 999;

private:
    Graphics::GUI::DHNoesis::LocalisedString season;
};

} // namespace Games::Components::GameUI
