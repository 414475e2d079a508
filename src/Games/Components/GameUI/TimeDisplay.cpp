/*
 * Offers the day, the year and the season's name to the page as bound properties. The setters
 * store the value before raising the change, so a binding that reads it back on the notification
 * finds the new one.
 */
#include "Games/Components/GameUI/TimeDisplay.h"

namespace Games::Components::GameUI {

TimeDisplay::TimeDisplay() : season("Summer", "season", *this) {
    Xaml::Reflection::RegisterType<TimeDisplay>("TimeDisplay", [](Xaml::TypeClassBuilder<TimeDisplay>& builder) {
        builder.AddProperty("day", &TimeDisplay::day);
        builder.AddProperty("year", &TimeDisplay::year);
        builder.AddProperty("season", &TimeDisplay::getSeason);
    });
}

void TimeDisplay::setDay(int value) {
    day = value;
    OnPropertyChanged("day");
}

void TimeDisplay::setYear(int value) {
    year = value;
    OnPropertyChanged("year");
}

void TimeDisplay::setSeason(const std::string& key) {
    season.setKey(key);
    OnPropertyChanged("season");
}

} // namespace Games::Components::GameUI
