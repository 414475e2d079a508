#pragma once

#include "Util/DijkstraMap.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <list>
#include <memory>
#include <vector>

namespace Graphics {
class Lighting;
}

namespace Kit::gl {
class GlslProg;
class VboMesh;
} // namespace Kit::gl

namespace Simulation::Tools {
class HeightProvider;
}

namespace Display::Tools {

// A path of grid cells as a flat ribbon over the land, coloured by what each
// step costs per unit of length, with a wider green ribbon beneath the
// stretches that run on roads. Main thread only.
class Path {
public:
    struct ColourKey {
        float key;
        glm::vec4 colour;
    };

    // One vertex list drawn as a triangle strip: two vertices a point.
    struct Ribbon {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec4> colours;
    };

    // Each cell of the path as the ribbons see it, relative to the render origin.
    struct Points {
        std::vector<glm::vec3> positions;
        std::vector<float> costs;
        std::vector<bool> onRoad;
    };

    static constexpr float roadHalfWidth = 40.0f;
    static constexpr float pathHalfWidth = 20.0f;

    Path(Simulation::Tools::HeightProvider& heights, int scale);
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    void setPath(std::list<Util::DijkstraMap::PathSegment>&& value);
    // Inside the main pass: over everything drawn before, without depth.
    virtual void draw(const Graphics::Lighting& lighting);
    void rebuild(const Graphics::Lighting& lighting);

    static const std::vector<ColourKey>& costRamp();
    static const std::vector<ColourKey>& roadColourRamp();
    // Between the keys the colour is blended; past either end it is the end's.
    static glm::vec4 rampColour(const std::vector<ColourKey>& ramp, float x);
    Points points(glm::ivec3 origin) const;
    // Empty when no point has its road flag equal to roadOnly. Off-road
    // points after the first road point keep a road ribbon going, unseen.
    static Ribbon buildRibbon(const Points& points, float halfWidth, bool roadOnly,
                              const std::vector<ColourKey>& ramp);

    const std::shared_ptr<Kit::gl::VboMesh>& getPathMesh() const { return pathMesh; }
    const std::shared_ptr<Kit::gl::VboMesh>& getRoadMesh() const { return roadMesh; }
    bool isDirty() const { return dirty; }

private:
    static std::shared_ptr<Kit::gl::VboMesh> toMesh(const Ribbon& ribbon);
    void drawMesh(const std::shared_ptr<Kit::gl::VboMesh>& mesh);

    Simulation::Tools::HeightProvider& heights;
    std::list<Util::DijkstraMap::PathSegment> path;
    int scale;
    std::shared_ptr<Kit::gl::GlslProg> program;
    std::vector<ColourKey> ramp;
    std::vector<ColourKey> roadRamp;
    std::shared_ptr<Kit::gl::VboMesh> pathMesh;
    std::shared_ptr<Kit::gl::VboMesh> roadMesh;
    bool dirty = true;
};

} // namespace Display::Tools
