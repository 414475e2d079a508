#pragma once

#include "Display/Layers/Layer.h"
#include "Display/Layers/SurfacePoints.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Graphics::Terrain {
class LandMesh;
namespace Biomes {
class TreeCanopy;
}
} // namespace Graphics::Terrain

namespace Display::Layers {

// The display's land. On a single-sampled frame the ground is drawn in two
// passes: its chunks' triangles write only the ground point each pixel shows
// (and the frame's depth), then draws over the frame for the near ground,
// for the near chunks' ground past their fine detail and for the distant
// ground run the ground's shading once a visible pixel. The
// software rasteriser shades a whole block of pixels wherever a triangle
// touches it, and hills hide ground drawn before them: drawn directly, the
// ground's long program ran several times a pixel, far more where the
// triangles are a few pixels each. A multisampled frame (and the wireframe
// view) draws every chunk directly, as the points would give each pixel one
// sample's ground.
//
// Beyond the tree cards' reach the ground takes on the colour of the map's
// forests (see TreeCanopy), kept by the layer for the map it is given.
class LandLayer : public Layer {
public:
    LandLayer(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider);
    ~LandLayer() override;

    // The frame's records of the land's work, each ending a scene of its
    // own so that it holds what that work cost: the forests' canopy brought
    // up to date, the ground's first pass (its points), the marking of its
    // groups after the tree cards drawn over it (see drawCovers; the cards
    // keep their own record), and the shading draws of the near ground, of the near chunks' ground past their detail
    // and of the distant ground. The layer's own record then
    // holds the chunks drawn directly after them.
    static constexpr const char* canopyScope = "land: forests' canopy";
    static constexpr const char* pointsScope = "land: ground points";
    static constexpr const char* markingScope = "land: ground's groups marked";
    static constexpr const char* nearGroundScope = "land: near ground";
    static constexpr const char* distantGroundScope = "land: distant ground";
    static constexpr const char* fadedGroundScope = "land: near chunks past their detail";

    // The map's extent in cells; none keeps no far forests.
    glm::ivec2 mapCells{0};
    // Whether the trees are shown at all (the display hides them in its
    // overlays); unset, they are.
    std::function<bool()> treesShown;
    // Draws the tree cards, opaque cut-outs that hide most of the ground in
    // a wooded view, once each time the land draws its chunks: between the
    // ground's two passes, into the target SurfacePoints::beginCovers gives,
    // so that the shading skips the pixels they cover, or after the chunks
    // when they are drawn directly.
    std::function<void()> drawCovers;
    const Graphics::Terrain::Biomes::TreeCanopy* treeCanopy() const { return canopy.get(); }

    // How many chunks the last draw shaded from the points.
    std::size_t chunksShadedFromPoints() const { return fromPoints; }

protected:
    void drawChunks(const Graphics::Lighting& lighting) override;

private:
    // The points' shading groups, each shaded by a draw of its own: the
    // near chunks' ground, the distant chunks', and the near chunks' where
    // their fine detail has faded out.
    static constexpr std::size_t nearGroup = 0, distantGroup = 1, fadedGroup = 2;
    static float groupOf(std::size_t group) { return float(group + 1); }
    static_assert(fadedGroup < SurfacePoints::mostGroups);
    static SurfacePoints::Beyond pastNearDetail(const Graphics::Terrain::LandMesh& nearLand,
                                                const Graphics::Lighting& lighting);

    // The first pass; the chunks left to draw directly go to `direct`.
    // Returns, for each group, the chunk whose draw shades its points (none
    // where no chunk took that group).
    std::array<Graphics::Terrain::LandMesh*, 2> drawPoints(const Graphics::Lighting& lighting,
                                                           std::vector<Chunk*>& direct);

    // The canopy brought up to date for this draw, or none to draw without;
    // it fills from the chunks in view nearest the eye.
    const Graphics::Terrain::Biomes::TreeCanopy* updateTreeCanopy(const Graphics::Lighting& lighting);

    SurfacePoints points;
    std::unique_ptr<Graphics::Terrain::Biomes::TreeCanopy> canopy;
    std::size_t fromPoints = 0;
};

} // namespace Display::Layers
