#pragma once

// A minimal renderer given the play frame's own work, to say how far the
// game's frame is from what the same picture's work costs at the least on
// this machine. Into the land reference's target (the window's size, the
// game's sample count) it draws:
//   the land    the chunks the game draws, their own grids, with the land
//               reference's program (a height read, one flat lit colour);
//   the cards   exactly the tree cards the game draws this frame, caught
//               once from its program that draws the cards each chunk kept
//               with the camera still (DrawCapture.h; the caller has every
//               chunk keep its cards first, see catchCards): each card a
//               point that a geometry shader expands into the card's two
//               triangles as the game's placed them, nearest first with the
//               depth written, each pixel one unfiltered read of the colour
//               atlas at the card's own level with the alpha tested, no
//               light;
//   the water   the triangles the game's water program hands the
//               rasteriser, caught the same way, in one flat colour blended
//               over the frame.
// The cards' corners are caught in clip space from the game's own camera, so
// the camera must stay where it was for the catch.
#include "BlendedPlane.h"
#include "DrawCapture.h"
#include "LandReference.h"
#include "PipelineCounts.h"

#include "Display/Layers/Billboards.h"
#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Graphics/Terrain/Biomes/Biome.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/WaterMesh.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace MinimalFrame {

// What the card program's catch holds a vertex: its clip position, the
// atlas coordinates and layer, the level the picture is read at and the
// atlas's texels a side there.
inline const std::vector<std::string> cardOutputs{"gl_Position", "Billboard.atlas", "Billboard.level",
                                                  "Billboard.texels"};
constexpr int cardFloats = 10;
// Two triangles a card, whichever outline the game gave it.
constexpr int cardVertices = 6;
// Where the minimal programs read the caught vertices.
constexpr GLuint caughtBinding = 11;

inline const char* cardVertex = R"(#version 450
void main() {})";

inline const char* cardGeometry = R"(#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 6) out;
layout(std430, binding = 11) readonly buffer Caught { float caught[]; };
out vec3 atlas;
flat out float level;
flat out vec2 texels;
void main() {
    for (int corner = 0; corner < 6; ++corner) {
        int at = (gl_PrimitiveIDIn * 6 + corner) * 10;
        gl_Position = vec4(caught[at], caught[at + 1], caught[at + 2], caught[at + 3]);
        atlas = vec3(caught[at + 4], caught[at + 5], caught[at + 6]);
        level = caught[at + 7];
        texels = vec2(caught[at + 8], caught[at + 9]);
        EmitVertex();
        if (corner == 2)
            EndPrimitive();
    }
    EndPrimitive();
})";

inline const char* cardFragment = R"(#version 450
uniform sampler2DArray colours;
in vec3 atlas;
flat in float level;
flat in vec2 texels;
out vec4 colour;
void main() {
    ivec3 texel = ivec3(min(ivec2(atlas.xy * texels), ivec2(texels) - 1), int(atlas.z));
    vec4 picture = texelFetch(colours, texel, int(level));
    if (picture.a < 0.5)
        discard;
    colour = vec4(picture.rgb, 1.0);
})";

inline const char* waterVertex = R"(#version 450
layout(std430, binding = 11) readonly buffer Caught { vec4 caught[]; };
void main() { gl_Position = caught[gl_VertexID]; })";

class Frame {
public:
    explicit Frame(LandReference::Reference& land)
        : land(land),
          cardProgram(Kit::gl::GlslProg::create(
              Kit::gl::GlslProg::Format().vertex(cardVertex).geometry(cardGeometry).fragment(cardFragment))),
          waterProgram(Kit::gl::GlslProg::create(waterVertex, BlendedPlane::fragment)) {
        glGenVertexArrays(1, &vertexArray);
    }
    ~Frame() {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &cardBuffer);
        glDeleteBuffers(1, &waterBuffer);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Catches the tree cards and the water of the game's next frame, drawn by
    // `wholeFrame`: the display's models hook, which it calls with the
    // frame's lighting once the opaque layers are drawn, draws both layers
    // again under the catch. False when the frame made no call to it.
    template <typename WholeFrame>
    bool capture(Display::Manager& display, WholeFrame&& wholeFrame) {
        const auto hooked = display.drawObjects;
        bool caught = false;
        display.drawObjects = [&](const Util::Time& time, const Graphics::Lighting& lighting) {
            if (hooked)
                hooked(time, lighting);
            catchCards(display, lighting);
            catchWater(display, lighting);
            caught = true;
        };
        wholeFrame();
        display.drawObjects = hooked;
        return caught;
    }

    // The minimal frame, ended on the screen and waited for.
    void draw(bool multisample) {
        land.frame(multisample, [&] {
            drawCards();
            drawWater();
        });
    }

    // What the pipeline ran for the minimal frame, and for its cards (with
    // the triangles their geometry stage emitted) and its water alone.
    struct Counts {
        PipelineCounts::Counts frame, cards, water;
        double cardTriangles = 0.0;
    };
    Counts count(bool multisample) {
        Counts counts;
        land.frame(multisample, [&] {
            counts.cards = PipelineCounts::countOf([&] {
                counts.cardTriangles =
                    PipelineCounts::countOf(GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB, [&] { drawCards(); });
            });
            counts.water = PipelineCounts::countOf([&] { drawWater(); });
        });
        counts.frame = PipelineCounts::countOf([&] { draw(multisample); });
        return counts;
    }

    void drawCards() {
        auto* atlases = Graphics::Terrain::Biomes::PlantAtlases::current();
        if (cards == 0 || !atlases)
            return;
        Kit::gl::ScopedGlslProg use(cardProgram);
        Kit::gl::ScopedDepth depth(true);
        Kit::gl::ScopedFaceCulling culling(false);
        Kit::gl::ScopedBlend blend(false);
        const auto colours = atlases->plantColours();
        colours->bind(0);
        cardProgram->uniform("colours", 0);
        drawCaught(cardBuffer, GL_POINTS, cards);
        colours->unbind(0);
    }

    void drawWater() {
        if (waterTriangles == 0)
            return;
        Kit::gl::ScopedGlslProg use(waterProgram);
        Kit::gl::ScopedDepthTest test(true);
        Kit::gl::ScopedDepthWrite write(false);
        Kit::gl::ScopedFaceCulling culling(false);
        Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawCaught(waterBuffer, GL_TRIANGLES, 3 * waterTriangles);
    }

    long cards = 0;          // the cards the game drew
    long pointsHanded = 0;   // the points the game's card chunks handed it
    long waterTriangles = 0; // the triangles the game's water program handed on

private:
    // The chunks of a layer as it draws them (cut-out cards nearest first),
    // between its first ready chunk's begin and end.
    static void drawChunks(Display::Layers::Layer& layer, const Graphics::Lighting& lighting) {
        std::vector<Display::Layers::ChunkNode> order = layer.drawList;
        if (const auto* cards = dynamic_cast<const Display::Layers::Billboards*>(&layer); cards && cards->cutOuts)
            std::reverse(order.begin(), order.end());
        const auto shared = std::find_if(layer.chunks.begin(), layer.chunks.end(),
                                         [](const auto& item) { return item.second->mesh->isReady(); });
        if (shared == layer.chunks.end())
            return;
        shared->second->begin(lighting);
        for (const auto& node : order)
            if (auto* chunk = chunkAt(layer, node))
                chunk->draw(lighting);
        shared->second->end();
    }

    static Display::Layers::Chunk* chunkAt(const Display::Layers::Layer& layer, const Display::Layers::ChunkNode& node) {
        const auto found = layer.chunks.find(node);
        return found == layer.chunks.end() ? nullptr : found->second.get();
    }

    // The meshes of the layer's drawn chunks that are of the kind `Mesh`.
    template <typename Mesh>
    static std::vector<Mesh*> meshesOf(const Display::Layers::Layer& layer) {
        std::vector<Mesh*> found;
        for (const auto& node : layer.drawList)
            if (const auto* chunk = chunkAt(layer, node); chunk && chunk->visible)
                if (auto* mesh = dynamic_cast<Mesh*>(chunk->mesh.get()))
                    found.push_back(mesh);
        return found;
    }

    void catchCards(Display::Manager& display, const Graphics::Lighting& lighting) {
        const auto layer = display.findLayer("trees");
        if (!layer || !layer->visible)
            return;
        namespace Biomes = Graphics::Terrain::Biomes;
        const auto meshes = meshesOf<Biomes::Biome>(*layer);
        if (meshes.empty())
            return;
        // The catch reads the single-view card's outputs; the other program
        // hands its fragments a blend of views instead. It reads the cards
        // the chunks kept, which they draw while the camera stands still; a
        // chunk the models' marks may reach draws its points every frame,
        // so the caller has the marks left out for the frames before.
        if (meshes.front()->capturedProgram != Biomes::Biome::capturedCardsProgram(false)) {
            std::cout << "  the tree cards draw with the blended views: the minimal frame has no cards\n";
            return;
        }
        pointsHanded = 0;
        for (const auto* mesh : meshes)
            pointsHanded += std::max(mesh->drawnPoints(), 0);
        const DrawCapture::Stages stages{{GL_VERTEX_SHADER, "meshes/biomes/captured_cards.vert"},
                                         {GL_GEOMETRY_SHADER, "meshes/biomes/captured_cards.geom"},
                                         {GL_FRAGMENT_SHADER, "meshes/biomes/biome.frag"}};
        const auto caught = DrawCapture::triangles(meshes.front()->capturedProgram->getHandle(), stages, cardOutputs,
                                                   cardFloats, std::size_t(2 * pointsHanded + 2),
                                                   [&] { drawChunks(*layer, lighting); });
        cards = long(caught.size() / (cardVertices * cardFloats));
        keep(cardBuffer, caught);
    }

    void catchWater(Display::Manager& display, const Graphics::Lighting& lighting) {
        const auto layer = display.findLayer("water");
        if (!layer || !layer->visible)
            return;
        const auto meshes = meshesOf<Graphics::Terrain::WaterMesh>(*layer);
        const auto program = Graphics::Shaders::Manager::instance().getProgram("meshes/water.vert", "meshes/water.frag");
        if (meshes.empty() || meshes.front()->program != program)
            return;
        std::size_t most = 0;
        for (const auto& node : layer->drawList)
            if (const auto* chunk = chunkAt(*layer, node))
                most += 2 * std::size_t(chunk->gridSize.x + 1) * std::size_t(chunk->gridSize.y + 1);
        const DrawCapture::Stages stages{{GL_VERTEX_SHADER, "meshes/water.vert"},
                                         {GL_FRAGMENT_SHADER, "meshes/water.frag"}};
        const auto caught = DrawCapture::triangles(program->getHandle(), stages, {"gl_Position"}, 4, most,
                                                   [&] { drawChunks(*layer, lighting); });
        waterTriangles = long(caught.size() / 12);
        keep(waterBuffer, caught);
    }

    static void keep(GLuint& buffer, const std::vector<float>& caught) {
        if (!buffer)
            glCreateBuffers(1, &buffer);
        glNamedBufferData(buffer, GLsizeiptr(std::max<std::size_t>(caught.size(), 1) * sizeof(float)),
                          caught.empty() ? nullptr : caught.data(), GL_STATIC_DRAW);
    }

    // Draws `count` of the caught vertices' points or triangles, reading
    // them from `buffer` and giving back the binding as it was.
    void drawCaught(GLuint buffer, GLenum mode, long count) {
        GLint previous = 0;
        glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, caughtBinding, &previous);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, caughtBinding, buffer);
        glBindVertexArray(vertexArray);
        glDrawArrays(mode, 0, GLsizei(count));
        glBindVertexArray(0);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, caughtBinding, GLuint(previous));
    }

    LandReference::Reference& land;
    Kit::gl::GlslProgRef cardProgram;
    Kit::gl::GlslProgRef waterProgram;
    GLuint vertexArray = 0;
    GLuint cardBuffer = 0;
    GLuint waterBuffer = 0;
};

} // namespace MinimalFrame
