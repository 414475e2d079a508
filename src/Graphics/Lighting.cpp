/*
 * Turns an hour of the day into a sun direction, two shadow directions and a blend of table
 * colours, then hands the result to shaders as uniforms. The hour drives these values: changing
 * latitude, day, scale or table has no effect on them until setHourOfDay runs again. The GPU side
 * is separate: createLayers must have made the layers before calculate can fill them, and
 * setUniforms binds whichever exist.
 */
#include "Graphics/Lighting.h"

#include "Platform/Kit/gl/Texture2d.h"
#include "Util/Assert.h"
#include "Util/Performance/TimestampRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Graphics {

namespace {

constexpr float byte(int value) { return float(value) / 255.0f; }

// Row 0 is the light at 6 and 18 o'clock, row 6 the light at noon.
Lighting::ColourRow colourRow(int dr, int dg, int db, int ar, int ag, int ab, float diffuse, float ambient) {
    return {byte(dr), byte(dg), byte(db), byte(ar), byte(ag), byte(ab), diffuse, ambient};
}

std::array<Lighting::ColourRow, 7> defaultColourTable() {
    return {colourRow(255, 70, 18, 125, 100, 100, 0.6f, 0.8f),
            colourRow(255, 196, 137, 255, 196, 137, 0.25f, 0.8f),
            colourRow(255, 209, 163, 255, 209, 163, 0.2f, 0.8f),
            colourRow(255, 219, 186, 255, 219, 186, 0.2f, 0.8f),
            colourRow(255, 232, 213, 255, 232, 213, 0.2f, 0.8f),
            colourRow(255, 242, 236, 255, 242, 236, 0.2f, 0.8f),
            colourRow(255, 255, 255, 255, 255, 255, 0.2f, 0.8f)};
}

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

// The table has to be filled first, because setHourOfDay already mixes colours from it.
Lighting::Lighting() : colourTable(defaultColourTable()) { setHourOfDay(12.0f); }

glm::vec3 Lighting::sunDirection(double solarHour) const {
    // The tilt of the sun against the equator, zero on day 81. The default day 90 gives about 3.6
    // degrees.
    const double declination = radians(23.45 * std::sin(2.0 * std::numbers::pi * (dayOfYear - 81) / 365.0));
    // The sky turns 15 degrees an hour, counted from noon: 0 at 12, 90 at 18.
    const double hourAngle = radians((solarHour - 12.0) * 15.0);
    const double lat = radians(latitude);
    // At noon this comes to 90 minus latitude plus declination, so about 23.6 degrees for latitude
    // 70 on day 90.
    const double elevation = std::asin(std::cos(hourAngle) * std::cos(declination) * std::cos(lat) +
                                       std::sin(declination) * std::sin(lat));
    double azimuth = std::atan2(-std::sin(hourAngle),
                                std::sin(lat) * std::cos(hourAngle) - std::tan(declination) * std::cos(lat)) +
                     std::numbers::pi;
    if (azimuth < 0.0)
        azimuth += 2.0 * std::numbers::pi;
    // At the default latitude and day, noon gives an azimuth of pi and a bearing of half pi, so
    // light travels towards positive z. By a solar hour of 18 it travels mostly towards positive
    // x. The y part is negative while the sun is above the horizon.
    const double bearing = azimuth - std::numbers::pi / 2.0;
    const glm::vec3 direction(float(std::cos(bearing) * std::cos(elevation)), float(-std::sin(elevation)),
                              float(std::sin(bearing) * std::cos(elevation)));
    return glm::normalize(direction);
}

void Lighting::setHourOfDay(float hour) {
    hour = std::clamp(hour, 6.0f, 18.0f);
    hourOfDay = hour;
    // Stretches the time away from noon: with the default 1.13, 18 o'clock becomes a solar hour of
    // 18.78 and 6 o'clock becomes 5.22. The colours further down use the unscaled hour.
    const float solarHour = (hour - 12.0f) * hourScale + 12.0f;
    lightDirection = sunDirection(solarHour);

    // The shadow directions sit on fixed steps and only the mix moves between them. With a step of
    // 0.05, a solar hour of 12.02 lies between about 12.00 and 12.05 with a mix near 0.4. The step
    // must not be zero, as it divides here.
    const float remainder = std::fmod(solarHour, shadowStep);
    lightDirectionMix = remainder / shadowStep;
    shadowLightDirection1 = sunDirection(solarHour - remainder);
    shadowLightDirection2 = sunDirection(solarHour - remainder + shadowStep);
    setColours(hour);
}

void Lighting::setColours(float hour) {
    if (!timeOfDayColours) {
        diffuseColour = ambientColour = glm::vec3(1.0f);
        diffuseAmount = 0.2f;
        ambientAmount = 0.8f;
        return;
    }
    const float dayPart = std::clamp((hour - 6.0f) / 12.0f, 0.01f, 1.0f);
    // Counts hours from the nearer end of the day, so morning and evening mirror each other. Both
    // 8.5 and 15.5 give 2.5, halfway between rows 2 and 3.
    const float s = std::clamp((0.5f - std::abs(dayPart - 0.5f)) * 12.0f, 0.0f, 6.0f);
    // Noon gives 6, but the row stops at 5 so that row + 1 stays inside the table; the fraction is
    // then 1 and row 6 counts in full.
    const int row = std::clamp(int(s), 0, 5);
    const float f = s - float(row);
    ColourRow mixed;
    for (size_t k = 0; k < mixed.size(); ++k)
        mixed[k] = (1.0f - f) * colourTable[row][k] + f * colourTable[row + 1][k];
    diffuseColour = {mixed[0], mixed[1], mixed[2]};
    ambientColour = {mixed[3], mixed[4], mixed[5]};
    diffuseAmount = mixed[6];
    ambientAmount = mixed[7];
}

void Lighting::createLayers(uint32_t resolution, glm::ivec2 size) {
    if (!passes)
        return;
    // The resolution is stored only when the shadow layer is made, so the uniform keeps describing
    // the layer that exists.
    if (!shadowLayer) {
        shadowResolution = int32_t(resolution);
        shadowLayer = passes->createShadowLayer(size, {0, 0}, int(resolution));
    }
    if (!lightingLayer)
        lightingLayer = passes->createLightingLayer(size, {0, 0}, int(resolution));
}

void Lighting::calculate(LightingPasses::Layer& base, LightingPasses::Layer& second, bool flag) {
    using Util::Performance::TimestampRing;
    // Shadows run first, so the lighting pass, which receives this object, finds the shadow layer
    // already filled for this step.
    if (shadowsEnabled) {
        DH_ASSERT(shadowLayer != nullptr, "Shadows not enabled");
        if (shadowLayer && passes) {
            passes->calculateShadows(base, *shadowLayer, *this);
            TimestampRing::instance().record("shadows", Util::Performance::Tag::renderScope);
        }
    }
    DH_ASSERT(lightingLayer != nullptr, "Lighting not enabled");
    if (lightingLayer && passes) {
        // The pass gets the count from before the increment, starting at 0, while the member and
        // the later uniform are already one ahead.
        const uint32_t step = stepCount++;
        passes->calculateLighting(base, *lightingLayer, second, *this, flag, step);
        TimestampRing::instance().record("lighting", Util::Performance::Tag::renderScope);
    }
}

void Lighting::setUniforms(const Kit::gl::GlslProgRef& program) const {
    const auto& p = *program;
    p.uniform("lightDirection", lightDirection);
    p.uniform("shadowLightDirection1", shadowLightDirection1);
    p.uniform("shadowLightDirection2", shadowLightDirection2);
    p.uniform("lightDirectionMix", lightDirectionMix);
    p.uniform("eyePoint", eyePoint);
    p.uniform("diffuseAmount", diffuseAmount);
    p.uniform("ambientAmount", ambientAmount);
    p.uniform("diffuseColour", diffuseColour);
    p.uniform("ambientColour", ambientColour);
    p.uniform("shadowViewProjectionMatrix", shadowViewProjectionMatrix, false);
    p.uniform("shadowsEnabled", shadowsEnabled);
    p.uniform("shadowSpread", shadowSpread);
    p.uniform("minimumShadowSpread", minimumShadowSpread);
    p.uniform("ambientOcclusionEnabled", ambientOcclusionEnabled);
    p.uniform("diffuseLightingEnabled", diffuseLightingEnabled);
    // From 0 at 6 o'clock to 1 at 18, within range because setHourOfDay stores the clamped hour.
    p.uniform("dayPercent", (hourOfDay - 6.0f) / 12.0f);
    // Each sampler is given the same unit its texture is bound to. Other textures used with the
    // program must keep off these units or they replace the layers.
    if (shadowLayer) {
        p.uniform("shadowsData1", shadowUnit1);
        p.uniform("shadowsData2", shadowUnit2);
        p.uniform("shadowResolution", int(shadowResolution));
        shadowLayer->getTexture(0)->bind(shadowUnit1);
        shadowLayer->getTexture(1)->bind(shadowUnit2);
    }
    if (lightingLayer) {
        p.uniform("lightingData", lightingUnit);
        lightingLayer->getTexture(0)->bind(lightingUnit);
    }
    p.uniform("diffuseReflectionDiffuse", diffuseReflectionDiffuse);
    p.uniform("diffuseReflectionAmbient", diffuseReflectionAmbient);
    p.uniform("viewDirection", camera.getViewDirection());
    p.uniform("screenSize", screenSize);
    p.uniform("nearPlane", camera.getNearClip());
    p.uniform("farPlane", camera.getFarClip());
    p.uniform("cameraGlobalOffset", cameraGlobalOffset);
    p.uniform("stepCount", int(stepCount));
}

} // namespace Graphics
