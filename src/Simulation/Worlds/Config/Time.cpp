#include "Simulation/Worlds/Config/Time.h"

#include <array>
#include <cmath>

namespace Simulation::Worlds::Config {

namespace {

const std::array<std::string, 4> seasonNames{"Spring", "Summer", "Autumn", "Winter"};

// The season index as a 0-3 wheel, so that a negative game time or a season
// read from a save never points outside the table.
std::int32_t wrapSeason(double seasons) {
    const double wrapped = std::fmod(std::floor(seasons), 4.0);
    return std::int32_t(wrapped < 0 ? wrapped + 4.0 : wrapped);
}

} // namespace

void Time::advance(const Util::Time& step, const Util::Time& gameTime) {
    displaySeason = wrapSeason(gameTime.days / 90.0);
    displayYearsElapsed += step.days / 360.0 * yearsPerCycle;
}

std::string Time::seasonName() const {
    return seasonNames[std::size_t(wrapSeason(displaySeason))];
}

} // namespace Simulation::Worlds::Config
