#pragma once

#include "Graphics/LightingPasses.h"

#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace Graphics {

// The lighting of a scene: the sun over the hour of day, its colours, the
// switches the lit shaders read, and the layers the shadow and lighting
// passes fill. Main thread only.
class Lighting {
public:
    // Diffuse colour, ambient colour, diffuse amount, ambient amount.
    using ColourRow = std::array<float, 8>;

    Lighting();

    // Clamped to 6..18.
    void setHourOfDay(float hour);
    void setEyePoint(const glm::vec3& point) { eyePoint = point; }
    // Makes each layer once; later calls change nothing.
    void createLayers(uint32_t resolution, glm::ivec2 size);
    void calculate(LightingPasses::Layer& base, LightingPasses::Layer& second, bool flag);
    // Every lighting uniform, on any program, declared there or not.
    void setUniforms(const Kit::gl::GlslProgRef& program) const;

    // The direction sunlight travels at a solar hour, at this latitude and day.
    glm::vec3 sunDirection(double solarHour) const;

    static constexpr int shadowUnit1 = 14;
    static constexpr int shadowUnit2 = 15;
    static constexpr int lightingUnit = 13;

    glm::vec3 lightDirection{0.0f};
    glm::vec3 eyePoint{0.0f};
    glm::vec3 shadowLightDirection1{0.0f};
    glm::vec3 shadowLightDirection2{0.0f};
    glm::ivec3 cameraGlobalOffset{0};
    float lightDirectionMix = 0.0f;
    glm::vec3 diffuseColour{1.0f};
    glm::vec3 ambientColour{1.0f};
    float diffuseAmount = 0.2f;
    float ambientAmount = 0.8f;
    float diffuseReflectionDiffuse = 0.3f;
    float diffuseReflectionAmbient = 0.2f;
    float hourOfDay = 12.0f;
    // How much faster than the clock the sun leaves noon, so mornings and
    // evenings reach the horizon.
    float hourScale = 1.13f;
    bool shadowsEnabled = true;
    bool timeOfDayColours = true;
    bool ambientOcclusionEnabled = true;
    bool diffuseLightingEnabled = true;
    float latitude = 70.0f;
    int32_t dayOfYear = 90;
    float shadowStep = 0.05f;
    float shadowSpread = 0.3f;
    float minimumShadowSpread = 6.0f;
    uint32_t stepCount = 0;
    glm::mat4 shadowViewProjectionMatrix{1.0f};
    Kit::CameraPersp camera;
    std::array<ColourRow, 7> colourTable;
    std::unique_ptr<LightingLayer> shadowLayer;
    std::unique_ptr<LightingLayer> lightingLayer;
    glm::ivec2 screenSize{0};
    int32_t shadowResolution = 1;

    // What makes and runs the layers; without it no layer is made.
    std::shared_ptr<LightingPasses> passes;

private:
    void setColours(float hour);
};

} // namespace Graphics
