#pragma once

#include "Util/DijkstraMap.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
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

// A path of grid cells as a flat ribbon over the land, coloured by the
// ground its steps cross (pale on open ground, blue over water, red over
// steep ground, the steps that cost four times their length), with a wider
// green ribbon beneath the stretches that run on roads. Main thread only.
class Path {
public:
    // One vertex list drawn as a triangle strip: two vertices a point.
    struct Ribbon {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec4> colours;
    };

    // Each cell of the path as the ribbons see it, relative to the render
    // origin; a cell's ground is that of the steps into and out of it.
    struct Points {
        std::vector<glm::vec3> positions;
        std::vector<std::uint32_t> grounds;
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

    // The path maps' ground flags to the narrow ribbon's colour: water
    // before steep ground where a point has both.
    static glm::vec4 groundColour(std::uint32_t flags);
    static glm::vec4 roadColour();
    Points points(glm::ivec3 origin) const;
    // Empty when no point has its road flag equal to roadOnly. Off-road
    // points after the first road point keep a road ribbon going, unseen.
    static Ribbon buildRibbon(const Points& points, float halfWidth, bool roadOnly);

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
    std::shared_ptr<Kit::gl::VboMesh> pathMesh;
    std::shared_ptr<Kit::gl::VboMesh> roadMesh;
    bool dirty = true;
};

} // namespace Display::Tools
