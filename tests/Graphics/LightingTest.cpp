/*
 * Checks the lighting state in two halves: the values derived from the hour, which need no
 * graphics context, and the calls and uniforms that do. The hour tests set an hour on a new
 * Lighting and compare directions, colours and amounts with expected values. The graphics tests
 * put recording passes in place of the real ones, so the layers made and the steps run can be read
 * back as lists. The last test writes the state into a real shader program and reads each uniform
 * back, first without layers and then with them. Passes have to be set before createLayers or
 * calculate is called.
 */
#include "Graphics/Lighting.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Texture2d.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using Graphics::Lighting;

// Matches a reported text only at its start, and wants a space after it, so a longer word that
// begins the same way does not count. A report made up of the text alone, with nothing behind it,
// is not found either.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// Turns colour components from 0 to 255 into the 0 to 1 range that Lighting uses.
glm::vec3 row(int r, int g, int b) { return glm::vec3(r, g, b) / 255.0f; }

// Compares component by component, so a failure names the one that is off and not just the whole
// vector.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " component " << k;
}

// One hour with the values it should produce. An empty direction or mix means that the value is
// not checked for that hour, not that it should be zero.
struct HourCase {
    float hour;
    float storedHour;
    std::optional<glm::vec3> direction;
    std::optional<float> mix;
    glm::vec3 diffuseColour;
    glm::vec3 ambientColour;
    float diffuseAmount;
    float dayPercent;
};

TEST(Lighting, SunAndColoursFollowTheHour) {
    const glm::vec3 dawn(-0.9773f, 0.0099f, -0.2118f);
    const glm::vec3 dusk(0.9773f, 0.0099f, -0.2118f);
    const glm::vec3 noon(0.0f, -0.4006f, 0.9162f);
    // The same blend as the ambient colour below, 0.88 of (255, 70, 18) and 0.12 of (255, 196,
    // 137): green is 61.6 + 23.5 = 85.1 and blue is 15.8 + 16.4 = 32.3.
    const glm::vec3 dawnDiffuse = glm::vec3(255.0f, 85.1f, 32.3f) / 255.0f;
    const glm::vec3 dawnAmbient = 0.88f * row(125, 100, 100) + 0.12f * row(255, 196, 137);
    // Hours outside 6 to 18 are held at the nearer end, so 5 gives the row of 6 and 19 that of 18.
    // The colours at 9 and 15 match, but those at 6 and 18 do not: 18 takes the darkest row
    // unblended, while 6 already has some of the next one in it.
    const HourCase cases[] = {
        {5.0f, 6.0f, dawn, 0.4f, dawnDiffuse, dawnAmbient, 0.558f, 0.0f},
        {6.0f, 6.0f, dawn, 0.4f, dawnDiffuse, dawnAmbient, 0.558f, 0.0f},
        {9.0f, 9.0f, {}, {}, row(255, 219, 186), row(255, 219, 186), 0.2f, 0.25f},
        {12.0f, 12.0f, noon, 1.0f, glm::vec3(1.0f), glm::vec3(1.0f), 0.2f, 0.5f},
        {15.0f, 15.0f, {}, {}, row(255, 219, 186), row(255, 219, 186), 0.2f, 0.75f},
        {18.0f, 18.0f, dusk, {}, row(255, 70, 18), row(125, 100, 100), 0.6f, 1.0f},
        {19.0f, 18.0f, dusk, {}, row(255, 70, 18), row(125, 100, 100), 0.6f, 1.0f},
    };
    for (const auto& c : cases) {
        const std::string what = "hour " + std::to_string(c.hour);
        // A new object for each hour, so nothing computed for the hour before can carry over into
        // the checks.
        Lighting lighting;
        lighting.setHourOfDay(c.hour);
        EXPECT_EQ(lighting.hourOfDay, c.storedHour) << what;
        if (c.direction)
            expectNear(lighting.lightDirection, *c.direction, 1e-4f, what);
        if (c.mix) {
            EXPECT_NEAR(lighting.lightDirectionMix, *c.mix, 1e-3f) << what;
        }
        expectNear(lighting.diffuseColour, c.diffuseColour, 1e-3f, what + " diffuse");
        expectNear(lighting.ambientColour, c.ambientColour, 1e-3f, what + " ambient");
        EXPECT_NEAR(lighting.diffuseAmount, c.diffuseAmount, 1e-4f) << what;
        EXPECT_NEAR(lighting.ambientAmount, 0.8f, 1e-6f) << what;
        // Worked out from the stored hour, not the one asked for: 19 is held at 18 and gives 1,
        // where 19 itself would give 13 / 12.
        EXPECT_NEAR((lighting.hourOfDay - 6.0f) / 12.0f, c.dayPercent, 1e-6f) << what;
        // Shaders use this as a direction, so its length has to stay 1 at the held hours too.
        EXPECT_NEAR(glm::length(lighting.shadowLightDirection1), 1.0f, 1e-5f) << what;
    }
}

TEST(Lighting, MorningAndAfternoonMirrorEachOther) {
    Lighting morning, afternoon;
    morning.setHourOfDay(9.0f);
    afternoon.setHourOfDay(15.0f);
    // Both hours are three hours from noon, so the sun stands equally high and only its sideways
    // component changes sign.
    expectNear(afternoon.lightDirection, morning.lightDirection * glm::vec3(-1.0f, 1.0f, 1.0f), 1e-5f, "9 and 15");
    EXPECT_LT(morning.lightDirection.y, 0.0f); // the sun is up
}

TEST(Lighting, TheShadowDirectionsBracketTheSun) {
    Lighting lighting;
    lighting.setHourOfDay(10.3f);
    // glm::mix(a, b, t) is a * (1 - t) + b * t, so a mix of 0 means the first shadow direction and
    // a growing mix moves towards the second. Swapping the two directions or inverting the mix
    // would miss the sun's direction.
    const glm::vec3 blended = glm::mix(lighting.shadowLightDirection1, lighting.shadowLightDirection2,
                                       lighting.lightDirectionMix);
    expectNear(blended, lighting.lightDirection, 1e-3f, "blend");
    EXPECT_GE(lighting.lightDirectionMix, 0.0f);
    EXPECT_LT(lighting.lightDirectionMix, 1.0f);
}

TEST(Lighting, ColoursStayWhiteWithoutTimeOfDay) {
    for (float hour : {6.0f, 7.5f, 12.0f, 16.0f, 18.0f}) {
        Lighting lighting;
        // Set before the hour, so that setHourOfDay already sees it. At 6 the diffuse amount would
        // be 0.558 with the colours on; here it has to stay at 0.2.
        lighting.timeOfDayColours = false;
        lighting.setHourOfDay(hour);
        EXPECT_EQ(lighting.diffuseColour, glm::vec3(1.0f)) << hour;
        EXPECT_EQ(lighting.ambientColour, glm::vec3(1.0f)) << hour;
        EXPECT_EQ(lighting.diffuseAmount, 0.2f) << hour;
        EXPECT_EQ(lighting.ambientAmount, 0.8f) << hour;
    }
}

// Layers backed by real rectangle textures; the passes only record their calls.
class StandInLayer : public Graphics::LightingLayer {
public:
    // The count fixes the valid indexes, and getTexture throws for one beyond them. The target is
    // the rectangle one because the shader reads the layers through sampler2DRect.
    explicit StandInLayer(int count) {
        for (int i = 0; i < count; ++i)
            textures.push_back(Kit::gl::Texture2d::create(
                4, 4, Kit::gl::TextureFormat().target(GL_TEXTURE_RECTANGLE).internalFormat(GL_R8)));
    }
    std::shared_ptr<Kit::gl::Texture2d> getTexture(std::size_t index) const override { return textures.at(index); }
    std::vector<std::shared_ptr<Kit::gl::Texture2d>> textures;
};

struct StandInPasses : Graphics::LightingPasses {
    // Logs the width, the horizontal offset and the resolution, so a 64 by 32 layer at resolution
    // 2 reads "shadows 64,0,2". The two textures are the ones setUniforms binds for shadowsData1
    // and shadowsData2.
    std::unique_ptr<Graphics::LightingLayer> createShadowLayer(glm::ivec2 size, glm::ivec2 offset,
                                                               int resolution) override {
        made.push_back("shadows " + std::to_string(size.x) + "," + std::to_string(offset.x) + "," +
                       std::to_string(resolution));
        return std::make_unique<StandInLayer>(2);
    }
    std::unique_ptr<Graphics::LightingLayer> createLightingLayer(glm::ivec2 size, glm::ivec2 offset,
                                                                 int resolution) override {
        made.push_back("lighting " + std::to_string(size.x) + "," + std::to_string(offset.x) + "," +
                       std::to_string(resolution));
        // A single texture, as the shader has just one lighting sampler.
        return std::make_unique<StandInLayer>(1);
    }
    void calculateShadows(Layer&, Graphics::LightingLayer& shadows, Lighting& lighting) override {
        ++shadowRuns;
    }
    void calculateLighting(Layer&, Graphics::LightingLayer&, Layer&, Lighting& lighting, bool flag,
                           uint32_t step) override {
        // The step is copied at the time of the call, so the list shows the count as the pass saw
        // it, before calculate raises it.
        steps.push_back(step);
        flags.push_back(flag);
    }
    std::vector<std::string> made;
    int shadowRuns = 0;
    std::vector<uint32_t> steps;
    std::vector<bool> flags;
};

// The passes never look inside the simulation's layers, so any object serves.
Graphics::LightingPasses::Layer& opaqueLayer() {
    // Static, so the returned reference stays valid after the call. It is one byte of storage, so
    // a pass that is given it must not read members through it.
    static char storage;
    return reinterpret_cast<Graphics::LightingPasses::Layer&>(storage);
}

using LightingGLTest = GLTest;

TEST_F(LightingGLTest, CalculateReportsMissingLayersAndSkipsThem) {
    Lighting lighting;
    lighting.passes = std::make_shared<StandInPasses>();
    // The passes are set but createLayers was not called, so both layers are absent. Each is
    // reported by its own text, and the step count stays at 0 because no lighting was calculated.
    lighting.calculate(opaqueLayer(), opaqueLayer(), false);
    EXPECT_TRUE(reported("Shadows not enabled"));
    EXPECT_TRUE(reported("Lighting not enabled"));
    EXPECT_EQ(lighting.stepCount, 0u);
}

TEST_F(LightingGLTest, CalculatePassesEachStepBeforeCountingIt) {
    auto passes = std::make_shared<StandInPasses>();
    Lighting lighting;
    lighting.passes = passes;
    lighting.createLayers(2, {64, 32});
    // Another resolution and size on purpose: the log keeps its two entries and the resolution
    // stays at 2, so the second call has no effect.
    lighting.createLayers(4, {128, 128}); // made once
    EXPECT_EQ(passes->made, (std::vector<std::string>{"shadows 64,0,2", "lighting 64,0,2"}));
    EXPECT_EQ(lighting.shadowResolution, 2);

    lighting.calculate(opaqueLayer(), opaqueLayer(), true);
    // Turning shadows off skips only the shadow pass. The lighting pass still runs and is counted,
    // which is why there are two steps but one shadow run.
    lighting.shadowsEnabled = false;
    lighting.calculate(opaqueLayer(), opaqueLayer(), false);
    // The first step passed is 0 and the second is 1, while the counter ends at 2: it is raised
    // after the pass has run.
    EXPECT_EQ(passes->steps, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(passes->flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(passes->shadowRuns, 1);
    EXPECT_EQ(lighting.stepCount, 2u);
}

// A program that declares and uses every lighting uniform, so none is optimised away.
const char* vertexSource = R"(#version 450 core
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
// A uniform that adds nothing to the output may be dropped by the linker, and its location is then
// -1. One that is added to the test has to go into both the declarations and the sums.
const char* fragmentSource = R"(#version 450 core
uniform vec3 lightDirection, shadowLightDirection1, shadowLightDirection2, eyePoint, diffuseColour, ambientColour, viewDirection;
uniform float lightDirectionMix, diffuseAmount, ambientAmount, shadowSpread, minimumShadowSpread, dayPercent;
uniform float diffuseReflectionDiffuse, diffuseReflectionAmbient, nearPlane, farPlane;
uniform mat4 shadowViewProjectionMatrix;
uniform bool shadowsEnabled, ambientOcclusionEnabled, diffuseLightingEnabled;
uniform sampler2DRect shadowsData1, shadowsData2, lightingData;
uniform int shadowResolution, stepCount;
uniform ivec2 screenSize;
uniform ivec3 cameraGlobalOffset;
out vec4 colour;
void main() {
    vec3 v = lightDirection + shadowLightDirection1 + shadowLightDirection2 + eyePoint + diffuseColour
           + ambientColour + viewDirection + (shadowViewProjectionMatrix * vec4(1.0)).xyz;
    float f = lightDirectionMix + diffuseAmount + ambientAmount + shadowSpread + minimumShadowSpread + dayPercent
            + diffuseReflectionDiffuse + diffuseReflectionAmbient + nearPlane + farPlane
            + float(shadowsEnabled) + float(ambientOcclusionEnabled) + float(diffuseLightingEnabled)
            + float(shadowResolution + stepCount + screenSize.x + screenSize.y)
            + float(cameraGlobalOffset.x + cameraGlobalOffset.y + cameraGlobalOffset.z)
            + texture(shadowsData1, vec2(0)).r + texture(shadowsData2, vec2(0)).r + texture(lightingData, vec2(0)).r;
    colour = vec4(v, f);
}
)";

// Room for 16 values lets the same helper read a mat4. The filler of -1 remains when the query
// writes nothing, so a missing uniform does not pass for a zero; the list is then cut to the count
// wanted.
std::vector<float> floats(GLuint program, const char* name, int count) {
    std::vector<float> values(16, -1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
    values.resize(count);
    return values;
}

// Serves booleans and samplers as well as integers: a boolean reads back as 0 or 1, a sampler as
// the number of its texture unit.
std::vector<int> ints(GLuint program, const char* name, int count) {
    std::vector<int> values(4, -1);
    glGetUniformiv(program, glGetUniformLocation(program, name), values.data());
    values.resize(count);
    return values;
}

std::vector<float> of(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The binding query answers for the active unit, so that unit is selected first, and unit 0 is
// made active again so the next calls find the usual state.
GLint boundRectangle(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &name);
    glActiveTexture(GL_TEXTURE0);
    return name;
}

TEST_F(LightingGLTest, SetUniformsWritesEveryUniformAndBindsLayersOnlyWhenPresent) {
    auto program = Kit::gl::GlslProg::create(vertexSource, fragmentSource);
    const GLuint id = program->getHandle();
    // Clears the three units the layers use, since bindings belong to the context and could be
    // left from earlier work. Without this, the later check that nothing is bound would prove
    // nothing.
    for (int unit : {13, 14, 15}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    }

    Lighting lighting;
    // Hour 8 gives a dayPercent of (8 - 6) / 12 = 2 / 12, the value expected further down.
    lighting.setHourOfDay(8.0f);
    lighting.setEyePoint({1.0f, 2.0f, 3.0f});
    lighting.shadowViewProjectionMatrix = glm::mat4(2.0f);
    // Only this switch is turned off. The other two stay on, so a mix-up between the three would
    // show.
    lighting.ambientOcclusionEnabled = false;
    lighting.screenSize = {640, 480};
    lighting.cameraGlobalOffset = {-7, 8, 9};
    lighting.camera.setPerspective(60.0f, 1.5f, 0.25f, 900.0f);
    lighting.stepCount = 5;
    lighting.setUniforms(program);

    EXPECT_EQ(floats(id, "lightDirection", 3), of(lighting.lightDirection));
    EXPECT_EQ(floats(id, "shadowLightDirection1", 3), of(lighting.shadowLightDirection1));
    EXPECT_EQ(floats(id, "shadowLightDirection2", 3), of(lighting.shadowLightDirection2));
    EXPECT_EQ(floats(id, "lightDirectionMix", 1)[0], lighting.lightDirectionMix);
    EXPECT_EQ(floats(id, "eyePoint", 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(floats(id, "diffuseAmount", 1)[0], lighting.diffuseAmount);
    EXPECT_EQ(floats(id, "ambientAmount", 1)[0], lighting.ambientAmount);
    EXPECT_EQ(floats(id, "diffuseColour", 3), of(lighting.diffuseColour));
    EXPECT_EQ(floats(id, "ambientColour", 3), of(lighting.ambientColour));
    // Both sides are 16 floats in column order, the layout of glm and of OpenGL, so the lists can
    // be compared directly.
    const auto matrix = floats(id, "shadowViewProjectionMatrix", 16);
    EXPECT_EQ(std::vector<float>(matrix.begin(), matrix.end()),
              std::vector<float>(glm::value_ptr(lighting.shadowViewProjectionMatrix),
                                 glm::value_ptr(lighting.shadowViewProjectionMatrix) + 16));
    EXPECT_EQ(ints(id, "shadowsEnabled", 1)[0], 1);
    EXPECT_EQ(floats(id, "shadowSpread", 1)[0], 0.3f);
    EXPECT_EQ(floats(id, "minimumShadowSpread", 1)[0], 6.0f);
    EXPECT_EQ(ints(id, "ambientOcclusionEnabled", 1)[0], 0);
    EXPECT_EQ(ints(id, "diffuseLightingEnabled", 1)[0], 1);
    EXPECT_FLOAT_EQ(floats(id, "dayPercent", 1)[0], 2.0f / 12.0f);
    EXPECT_EQ(floats(id, "diffuseReflectionDiffuse", 1)[0], 0.3f);
    EXPECT_EQ(floats(id, "diffuseReflectionAmbient", 1)[0], 0.2f);
    EXPECT_EQ(floats(id, "viewDirection", 3), of(lighting.camera.getViewDirection()));
    EXPECT_EQ(ints(id, "screenSize", 2), (std::vector<int>{640, 480}));
    EXPECT_EQ(floats(id, "nearPlane", 1)[0], 0.25f);
    EXPECT_EQ(floats(id, "farPlane", 1)[0], 900.0f);
    EXPECT_EQ(ints(id, "cameraGlobalOffset", 3), (std::vector<int>{-7, 8, 9}));
    EXPECT_EQ(ints(id, "stepCount", 1)[0], 5);
    // Without layers the data samplers keep their defaults and nothing is bound.
    EXPECT_EQ(ints(id, "shadowsData1", 1)[0], 0);
    EXPECT_EQ(ints(id, "lightingData", 1)[0], 0);
    EXPECT_EQ(ints(id, "shadowResolution", 1)[0], 0);
    // The samplers read 0 and the units are still empty, so the call without layers has neither
    // pointed a sampler at units 13 to 15 nor bound a texture there.
    for (int unit : {13, 14, 15})
        EXPECT_EQ(boundRectangle(unit), 0) << unit;

    auto passes = std::make_shared<StandInPasses>();
    lighting.passes = passes;
    lighting.createLayers(3, {16, 16});
    // The same program is written again, so the values below show that the layers replace the
    // defaults left by the first call.
    lighting.setUniforms(program);
    EXPECT_EQ(ints(id, "shadowsData1", 1)[0], 14);
    EXPECT_EQ(ints(id, "shadowsData2", 1)[0], 15);
    EXPECT_EQ(ints(id, "shadowResolution", 1)[0], 3);
    EXPECT_EQ(ints(id, "lightingData", 1)[0], 13);
    // Compares texture names, so swapping the two shadow textures would fail although both
    // samplers hold the right units.
    EXPECT_EQ(boundRectangle(14), GLint(lighting.shadowLayer->getTexture(0)->getId()));
    EXPECT_EQ(boundRectangle(15), GLint(lighting.shadowLayer->getTexture(1)->getId()));
    EXPECT_EQ(boundRectangle(13), GLint(lighting.lightingLayer->getTexture(0)->getId()));
    // OpenGL keeps an error until it is asked for, so this also catches one raised by an earlier
    // call, such as a query for a uniform that has no location.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
