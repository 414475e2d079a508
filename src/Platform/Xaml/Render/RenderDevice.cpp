/*
 * Turns a recorded list of draw commands into triangles and draws them with OpenGL in as few
 * batches as it can. RenderOffscreen goes first: it draws what lies inside each effect segment
 * into a picture of its own, deepest segment first. Render then draws the whole list and puts each
 * picture in place through its effect shader. Both go through build, which fills one vertex array
 * and a list of batches, and draw, which sends them. Pictures are found by drawing context and
 * command index, so the commands must not change between the two calls. A segment without a
 * picture or shader is drawn plainly.
 */
#include "Platform/Xaml/Render/RenderDevice.h"

#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Render/GlyphAtlas.h"
#include "Platform/Xaml/ShaderEffect.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Xaml {

namespace {

// Effect shaders are written against this vertex stage: a flat colour and
// one texture coordinate.
const char* const vertexSource = R"(#version 150
in vec2 position;
in vec2 texCoord;
in vec4 vertexColor;
uniform vec2 viewSize;
uniform float flip;
flat out vec4 color;
out vec2 uv0;
void main() {
    vec2 ndc = vec2(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0);
    gl_Position = vec4(ndc.x, ndc.y * flip, 0.0, 1.0);
    color = vertexColor;
    uv0 = texCoord;
}
)";

// The shader for everything but effects. Mode 0 is a flat colour, mode 1 an image tinted by the
// colour, and mode 2 text, where the red channel of the atlas scales only the alpha. The mode
// numbers are those that build and text hand to add.
const char* const fragmentSource = R"(#version 150
uniform sampler2D pattern;
uniform int mode;
flat in vec4 color;
in vec2 uv0;
out vec4 fragColor;
void main() {
    if (mode == 1)
        fragColor = texture(pattern, uv0) * color;
    else if (mode == 2)
        fragColor = vec4(color.rgb, color.a * texture(pattern, uv0).r);
    else
        fragColor = color;
}
)";

// Returns 0 on failure with the driver's message in log; GL never gives a shader the name 0, so
// callers can test for it.
unsigned compile(GLenum stage, const char* source, std::string& log) {
    const unsigned shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A message longer than the buffer is cut; GL ends it with a zero either way.
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Joins a fragment source with the shared vertex stage, so built-in and effect programs take the
// same vertices and the same viewSize and flip. Returns 0 on failure with log filled, and leaves
// no shader or program behind.
unsigned link(const char* fragment, std::string& log) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, log);
    // With no vertex shader the fragment stage is not tried, so log keeps the first error.
    const unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, log) : 0;
    if (!fs) {
        if (vs)
            glDeleteShader(vs);
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect only at the next link, so they are set before it. They must match the
    // attribute indices in the Impl constructor: one vertex array serves all programs.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texCoord");
    glBindAttribLocation(program, 2, "vertexColor");
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    // A shader still attached is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        log = text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Eight packed floats, 32 bytes: position in target pixels at byte 0, texture coordinate at 8,
// colour at 16. The attribute pointers in the Impl constructor repeat these offsets, so change
// both together.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// A run of vertices drawn by one call. A program of 0 stands for the built-in shader, the only one
// that reads mode; constants are filled for effect batches alone.
struct Batch {
    int mode;
    unsigned texture;
    unsigned program;
    GLsizei first, count;
    std::vector<float> constants;
};

} // namespace

// The object owns its program, so the GL context must be current when the last reference goes.
PixelShader::~PixelShader() {
    if (program)
        glDeleteProgram(program);
}

// Holds the GL objects behind RenderDevice, and the steps from commands to draw calls that
// RenderOffscreen and Render share.
struct RenderDevice::Impl {
    unsigned program = 0, vertexArray = 0, buffer = 0, constants = 0;
    GlyphAtlas atlas;
    // By label. A null entry records a shader that could not be made, so it is not tried again
    // every frame.
    std::map<std::string, Ptr<PixelShader>> effects;
    // Offscreen pictures of effect segments, by the index of their BeginEffect.
    struct Picture {
        unsigned framebuffer = 0, texture = 0;
        int width = 0, height = 0;
    };
    using Pictures = std::map<size_t, Picture>;
    // Each page's pictures, kept from frame to frame: making a texture and
    // its framebuffer costs more than drawing into one, and a page's effects
    // rarely change size. A page's pictures go with the page.
    std::map<const DrawingContext*, Pictures> pictures;
    // Where each program's uniforms are, asked once.
    struct Uniforms {
        GLint viewSize = -1, flip = -1, pattern = -1, mode = -1;
    };
    std::map<unsigned, Uniforms> uniforms;

    // Needs a current GL context. If the shader fails to link, the error is logged and
    // construction goes on.
    Impl() {
        std::string log;
        program = link(fragmentSource, log);
        if (!program)
            GUI::Log(GUI::Error, "UI shader: " + log);
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &buffer);
        glGenBuffers(1, &constants);
        glBindVertexArray(vertexArray);
        // The buffer has to be bound before the pointers are set, because each pointer call stores
        // the current array buffer in the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        // Textures made by upload belong to their images, which can outlive this object; the
        // function captures nothing, so it can still be called then.
        ImageSource::TextureReleaser() = [](unsigned name) { glDeleteTextures(1, &name); };
    }
    ~Impl() {
        for (auto& [tree, kept] : pictures)
            drop(kept);
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &buffer);
        glDeleteBuffers(1, &constants);
    }
    // Zeroing the names makes a second drop harmless, as GL ignores the name 0 when deleting.
    static void drop(Picture& picture) {
        glDeleteFramebuffers(1, &picture.framebuffer);
        glDeleteTextures(1, &picture.texture);
        picture = {};
    }
    static void drop(Pictures& kept) {
        for (auto& [index, picture] : kept)
            drop(picture);
        kept.clear();
    }

    // A picture of the size from the last frame's (which gives it up), or a new one.
    static Picture take(std::vector<Picture>& spare, int width, int height) {
        // A match leaves the spare list, so two effects of equal size in one frame never share a
        // picture. Its old pixels are still there; RenderOffscreen clears them before drawing.
        for (auto it = spare.begin(); it != spare.end(); ++it)
            if (it->width == width && it->height == height) {
                const Picture found = *it;
                spare.erase(it);
                return found;
            }
        Picture made;
        made.width = width;
        made.height = height;
        glGenTextures(1, &made.texture);
        glBindTexture(GL_TEXTURE_2D, made.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level, and GL's default minifying filter expects mipmaps;
        // without this setting it would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &made.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, made.framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.texture, 0);
        return made;
    }

    // Looks the locations up on the first use of a program. A uniform the program lacks gets -1,
    // which GL ignores when it is set, so an effect shader need not declare them all. The
    // reference stays valid as more programs are added to the map.
    const Uniforms& uniformsOf(unsigned used) {
        auto found = uniforms.find(used);
        if (found == uniforms.end()) {
            Uniforms u;
            u.viewSize = glGetUniformLocation(used, "viewSize");
            u.flip = glGetUniformLocation(used, "flip");
            u.pattern = glGetUniformLocation(used, "pattern");
            u.mode = glGetUniformLocation(used, "mode");
            // Binding point 1 is where draw attaches the constants buffer. A shader without the
            // block simply has nothing to connect.
            const GLuint block = glGetUniformBlockIndex(used, "Buffer1_ps");
            if (block != GL_INVALID_INDEX)
                glUniformBlockBinding(used, block, 1);
            found = uniforms.emplace(used, u).first;
        }
        return found->second;
    }

    // Gives the GL texture for an image, or 0 when there is nothing to draw, in which case build
    // skips the command. Pixel data is uploaded on first use and the name stored in the image, so
    // later frames return early.
    static unsigned upload(ImageSource& image) {
        if (auto* dynamic = dynamic_cast<DynamicTextureSource*>(&image)) {
            Texture* texture = dynamic->GetTexture();
            return texture ? texture->GetName() : 0;
        }
        if (image.GetTextureName() || image.IsExternal())
            return image.GetTextureName();
        const TextureData& data = image.GetData();
        if (data.width <= 0 || data.height <= 0)
            return 0;
        unsigned name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows of four-byte pixels are a multiple of 4 bytes long at any width, so this alignment
        // adds no padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        image.SetTextureName(name);
        return name;
    }

    // Clipping cuts the quad and its texture coordinates alike, so nothing
    // of the GL state changes for it.
    static void quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                     float v1, Color c, const Rect* clip = nullptr) {
        if (clip) {
            const float cx0 = std::max(x0, clip->x), cy0 = std::max(y0, clip->y);
            const float cx1 = std::min(x1, clip->x + clip->width), cy1 = std::min(y1, clip->y + clip->height);
            // Touching edges count as outside, so an empty overlap adds no vertices, and add then
            // makes no batch.
            if (cx0 >= cx1 || cy0 >= cy1)
                return;
            // Finds the texture coordinate at a cut edge by linear interpolation. A quad from x 0
            // to 100 with u from 0 to 1, cut at x 25, starts at u 0.25. Coordinates that run
            // backwards, as for flipped pictures, work the same way.
            const auto along = [](float a, float b, float t0, float t1, float at) {
                return b == a ? t0 : t0 + (t1 - t0) * (at - a) / (b - a);
            };
            const float nu0 = along(x0, x1, u0, u1, cx0), nu1 = along(x0, x1, u0, u1, cx1);
            const float nv0 = along(y0, y1, v0, v1, cy0), nv1 = along(y0, y1, v0, v1, cy1);
            // Assigned only now, since each interpolation above reads the uncut edges.
            x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1, u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
        }
        const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
            d{x0, y1, u0, v1, c.r, c.g, c.b, c.a}, e{x1, y1, u1, v1, c.r, c.g, c.b, c.a};
        // Two triangles that share the diagonal from top left to bottom right, six vertices in
        // all.
        out.insert(out.end(), {a, b, e, a, e, d});
    }

    // Closes the vertices appended since before into a batch, or lengthens the last batch if it
    // has the same state. Only the last one is a candidate, which keeps the painting order. Three
    // plain rectangles in a row become one batch of 18 vertices. Every group of vertices must be
    // passed here before the next begins, because a merged batch assumes its range has no gaps.
    // Batches with constants are not merged.
    static void add(std::vector<Batch>& batches, std::vector<Vertex>& vertices, size_t before, int mode, unsigned texture,
                    unsigned program = 0, std::vector<float> constants = {}) {
        const auto count = static_cast<GLsizei>(vertices.size() - before);
        if (count == 0)
            return;
        if (!batches.empty() && batches.back().mode == mode && batches.back().texture == texture &&
            batches.back().program == program && constants.empty() && batches.back().constants.empty()) {
            batches.back().count += count;
            return;
        }
        batches.push_back({mode, texture, program, static_cast<GLsizei>(before), count, std::move(constants)});
    }

    // Draws the outline of all glyphs in pass 0 and their fill in pass 1, so no outline covers a
    // neighbour's fill. Without a visible outline it starts at pass 1, and with a clear fill it
    // stops after pass 0.
    void text(std::vector<Batch>& batches, std::vector<Vertex>& vertices, const DrawCommand& command, float scale,
              Point shift, const Rect* clip) {
        const float k = command.scale;
        // Glyphs are requested at their final pixel size rather than stretched: size 16 at command
        // scale 1 and view scale 1.5 asks for 24. The floor of 1 keeps tiny text from asking for
        // size 0.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(command.text.fontSize * k * scale)));
        // A thickness that rounds to 0 pixels draws no outline.
        const int stroke = static_cast<int>(std::lround(command.strokeThickness * k * scale));
        for (int pass = stroke > 0 && command.strokeColor.a > 0 ? 0 : 1; pass < 2; ++pass) {
            if (pass == 1 && command.color.a <= 0)
                break;
            const size_t before = vertices.size();
            for (const auto& placement : command.text.glyphs) {
                const GlyphAtlas::Glyph* glyph =
                    atlas.Get(placement.face ? *placement.face : *command.text.font, placement.glyph, pixelSize,
                              pass == 0 ? stroke : 0);
                if (!glyph)
                    continue;
                // The pen position is rounded before the whole-number glyph offset is added, so
                // texels fall exactly on pixels and text stays sharp. The vertical offset is
                // subtracted because y grows downwards while top counts up from the baseline.
                const float x = std::round((command.origin.x + placement.x * k - shift.x) * scale) + glyph->left;
                const float y = std::round((command.origin.y + placement.baseline * k - shift.y) * scale) - glyph->top;
                quad(vertices, x, y, x + glyph->width, y + glyph->height, glyph->u0, glyph->v0, glyph->u1, glyph->v1,
                     pass == 0 ? command.strokeColor : command.color, clip);
            }
            // Outline and fill use the same mode and texture, so both passes usually end up in one
            // batch; colour travels with the vertices.
            add(batches, vertices, before, 2, atlas.GetTexture());
        }
    }

    // Null without a context, which makes build draw the effect's contents plainly. The context is
    // asked once per label, whatever the answer.
    Ptr<PixelShader> effectShader(RenderContext* context, const ShaderEffect& effect) {
        if (!context)
            return nullptr;
        auto found = effects.find(effect.GetLabel());
        if (found == effects.end())
            found = effects.emplace(effect.GetLabel(), context->CreatePixelShader(effect.GetLabel().c_str(), effect.GetShaderIndex())).first;
        return found->second;
    }

    // Turns commands [first, last) into vertices and batches, in pixels of a
    // target whose top-left is `shift` (view units).
    void build(const std::vector<DrawCommand>& commands, size_t first, size_t last, float scale, Point shift,
               std::vector<Vertex>& vertices, std::vector<Batch>& batches, RenderContext* context, const Pictures& kept) {
        for (size_t i = first; i < last; ++i) {
            const DrawCommand& c = commands[i];
            // A shape, picture or triangle fan of no opacity blends to nothing.
            if (c.color.a <= 0 && (c.kind == DrawCommand::Kind::Rectangle || c.kind == DrawCommand::Kind::Image ||
                                   c.kind == DrawCommand::Kind::Triangles))
                continue;
            const float x0 = (c.rect.x - shift.x) * scale, y0 = (c.rect.y - shift.y) * scale;
            const float x1 = x0 + c.rect.width * scale, y1 = y0 + c.rect.height * scale;
            // Marks where this command's vertices begin, both for its batch and for the transform
            // at the end of the loop.
            const size_t before = vertices.size();
            const Rect pixelClip{(c.clip.x - shift.x) * scale, (c.clip.y - shift.y) * scale, c.clip.width * scale,
                                 c.clip.height * scale};
            // The clip is not applied to transformed commands: it would be compared here with
            // corners that have yet to be moved.
            const Rect* clip = c.clipped && !c.transformed ? &pixelClip : nullptr;
            switch (c.kind) {
            case DrawCommand::Kind::Rectangle:
                quad(vertices, x0, y0, x1, y1, 0, 0, 0, 0, c.color, clip);
                add(batches, vertices, before, 0, 0);
                break;
            case DrawCommand::Kind::Image:
                if (unsigned texture = upload(*c.image)) {
                    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
                    const float w = static_cast<float>(c.image->GetPixelWidth()),
                                h = static_cast<float>(c.image->GetPixelHeight());
                    if (!c.source.IsEmpty() && w > 0 && h > 0) {
                        // The source rectangle is in image pixels and becomes a fraction of the
                        // size: x 64 and width 128 in an image 256 wide give u from 0.25 to 0.75.
                        u0 = c.source.x / w, v0 = c.source.y / h;
                        u1 = (c.source.x + c.source.width) / w, v1 = (c.source.y + c.source.height) / h;
                    }
                    // Our own uploads run top row first; external GL textures bottom first
                    // unless a wrapped one says otherwise.
                    bool bottomUp = c.image->IsExternal();
                    if (auto* dynamic = dynamic_cast<DynamicTextureSource*>(c.image.GetPtr()))
                        bottomUp = dynamic->GetTexture() && dynamic->GetTexture()->IsInverted();
                    if (bottomUp)
                        v0 = 1 - v0, v1 = 1 - v1;
                    quad(vertices, x0, y0, x1, y1, u0, v0, u1, v1, c.color, clip);
                    add(batches, vertices, before, 1, texture);
                }
                break;
            case DrawCommand::Kind::Text:
                // Text is not caught by the opacity test above, since its outline can be visible
                // when its fill is clear.
                text(batches, vertices, c, scale, shift, clip);
                break;
            case DrawCommand::Kind::BeginEffect: {
                // Found by index, so build must get the whole command list with a range, never a
                // copied part; otherwise the keys in kept would not match.
                const size_t end = matchingEnd(commands, i, last);
                auto picture = kept.find(i);
                Ptr<PixelShader> shader = effectShader(context, *c.effect);
                if (shader && shader->GetProgram() && picture != kept.end()) {
                    // The quad takes the picture's own pixel size, which was rounded up, so one
                    // texel covers one pixel. Its v runs from 1 to 0 because pictures are drawn
                    // unflipped, with their top row at the high end of the texture.
                    quad(vertices, x0, y0, x0 + picture->second.width, y0 + picture->second.height, 0, 1, 1, 0, c.color,
                         clip);
                    auto constants = c.effect->GetConstants();
                    // One value is enough to give the uniform block a buffer that is not empty,
                    // and it keeps the batch from merging.
                    if (constants.empty())
                        constants.push_back(0);
                    add(batches, vertices, before, 1, picture->second.texture, shader->GetProgram(), std::move(constants));
                    // Jumps over the contents, which the picture already shows. When the shader or
                    // picture is missing, i stays put and the following commands are drawn
                    // directly.
                    i = end;
                }
                break;
            }
            case DrawCommand::Kind::EndEffect:
                break;
            case DrawCommand::Kind::Triangles:
                // Rounded shapes are not cut by a clip; one wholly outside it is left out.
                if (clip && (x1 <= clip->x || y1 <= clip->y || x0 >= clip->x + clip->width || y0 >= clip->y + clip->height))
                    break;
                // The points go to GL in order as separate triangles, three to each.
                for (const Point& p : c.triangles)
                    vertices.push_back({(p.x - shift.x) * scale, (p.y - shift.y) * scale, 0, 0, c.color.r, c.color.g,
                                        c.color.b, c.color.a});
                add(batches, vertices, before, 0, 0);
                break;
            }
            if (c.transformed)
                transform(vertices, before, c.transform, scale, shift);
        }
    }

    // The command's vertices (pixels of the target) through its map of view units.
    static void transform(std::vector<Vertex>& vertices, size_t first, const Matrix2D& map, float scale, Point shift) {
        // The map works in view units, so each vertex goes from pixels to view units, through the
        // map and back. At scale 2 without shift, pixel 30 is unit 15; moved by 10 it becomes 25,
        // which is pixel 50.
        for (size_t i = first; i < vertices.size(); ++i) {
            const Point moved = map.Apply({vertices[i].x / scale + shift.x, vertices[i].y / scale + shift.y});
            vertices[i].x = (moved.x - shift.x) * scale;
            vertices[i].y = (moved.y - shift.y) * scale;
        }
    }

    // Counts nested segments to find the EndEffect that closes the one at begin, which must itself
    // be a BeginEffect. For Begin, Begin, End, End from index 0 the depth goes 1, 2, 1, 0 and the
    // answer is 3. An unclosed segment gives last.
    static size_t matchingEnd(const std::vector<DrawCommand>& commands, size_t begin, size_t last) {
        int depth = 0;
        for (size_t i = begin; i < last; ++i) {
            if (commands[i].kind == DrawCommand::Kind::BeginEffect)
                ++depth;
            else if (commands[i].kind == DrawCommand::Kind::EndEffect && --depth == 0)
                return i;
        }
        return last;
    }

    // Width and height are those of the target in pixels; the vertex stage maps them to the full
    // viewport. With flip the result is mirrored top to bottom.
    void draw(const std::vector<Vertex>& vertices, const std::vector<Batch>& batches, float width, float height, bool flip) {
        if (vertices.empty())
            return;
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own source factor of one so that coverage builds up in a transparent
        // picture: 0.5 over 0.5 gives 0.75, where the colour factor would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        // Each change of program, uniform or texture makes the driver check
        // its state again before the next draw: only what differs is set.
        unsigned current = 0, bound = 0;
        int currentMode = -1;
        // The starting values of current and bound say nothing about the real GL state, so the
        // first batch sets program and texture regardless.
        bool first = true;
        for (const Batch& batch : batches) {
            const unsigned used = batch.program ? batch.program : program;
            const Uniforms& at = uniformsOf(used);
            if (first || used != current) {
                glUseProgram(used);
                // Set again in each draw call, since the same program serves targets of different
                // sizes.
                glUniform2f(at.viewSize, width, height);
                glUniform1f(at.flip, flip ? -1.0f : 1.0f);
                glUniform1i(at.pattern, 0);
                current = used;
                // No mode equals -1, so the next built-in batch sends its mode again.
                currentMode = -1;
            }
            if (!batch.program) {
                if (batch.mode != currentMode)
                    glUniform1i(at.mode, batch.mode);
                currentMode = batch.mode;
            } else {
                std::vector<float> block = batch.constants;
                // Rounds the count up to whole groups of four floats, the unit in which uniform
                // blocks are laid out: 5 values become 8, with zeros at the end.
                block.resize((block.size() + 3) / 4 * 4, 0.0f);
                glBindBuffer(GL_UNIFORM_BUFFER, constants);
                glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block.size() * sizeof(float)), block.data(), GL_STREAM_DRAW);
                glBindBufferBase(GL_UNIFORM_BUFFER, 1, constants);
            }
            if (first || batch.texture != bound)
                glBindTexture(GL_TEXTURE_2D, batch.texture);
            bound = batch.texture;
            first = false;
            glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        }
    }
};

RenderDevice::RenderDevice(bool) : impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
RenderDevice::~RenderDevice() = default;

void RenderDevice::RenderOffscreen(const DrawingContext& tree, float scale) {
    const auto& commands = tree.GetCommands();
    bool any = false;
    for (const auto& command : commands)
        any = any || command.kind == DrawCommand::Kind::BeginEffect;
    // With nothing to draw offscreen, pictures from earlier frames are freed at once.
    if (!any || !renderContext) {
        ForgetPictures(tree);
        return;
    }
    // Last frame's pictures are given out again by size; what is not wanted
    // this frame (an effect gone, or one that changed size) is freed below.
    std::vector<Impl::Picture> spare;
    if (auto found = impl->pictures.find(&tree); found != impl->pictures.end()) {
        for (const auto& [index, picture] : found->second)
            spare.push_back(picture);
        // Cleared without deleting, as the GL names now belong to spare.
        found->second.clear();
    }
    Impl::Pictures& kept = impl->pictures[&tree];
    Kit::gl::ScopedDrawState saved;
    // Inner effects first: an outer effect's picture shows them already drawn
    // through their own shaders.
    std::vector<std::pair<int, size_t>> segments;
    int depth = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == DrawCommand::Kind::BeginEffect)
            segments.emplace_back(depth++, i);
        else if (commands[i].kind == DrawCommand::Kind::EndEffect)
            --depth;
    }
    // An outer effect at depth 0 holding one at depth 1 is drawn second, when the inner picture is
    // already in kept for build to find.
    std::stable_sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [level, i] : segments) {
        const size_t end = Impl::matchingEnd(commands, i, commands.size());
        const Rect bounds = commands[i].rect;
        // Rounded up so that no part row or column is lost: 10.2 units at scale 1.5 are 15.3
        // pixels and give 16. At least 1, since a texture of size zero cannot be drawn into.
        const int width = std::max(1, static_cast<int>(std::ceil(bounds.width * scale)));
        const int height = std::max(1, static_cast<int>(std::ceil(bounds.height * scale)));
        // No picture is made above this size, and build then draws the contents without the
        // effect.
        if (width > 8192 || height > 8192)
            continue;
        const Impl::Picture picture = Impl::take(spare, width, height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.framebuffer);
        glViewport(0, 0, picture.width, picture.height);
        // A scissor would limit the clear as well as the drawing and leave old pixels in a reused
        // picture.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;
        // Starts after the BeginEffect, so the segment does not look for its own picture, and
        // shifts by the bounds so that their top-left lands on pixel 0, 0.
        impl->build(commands, i + 1, end, scale, {bounds.x, bounds.y}, vertices, batches, renderContext, kept);
        impl->draw(vertices, batches, static_cast<float>(picture.width), static_cast<float>(picture.height), false);
        kept[i] = picture;
    }
    for (auto& unused : spare)
        Impl::drop(unused);
}

// Contexts are known by address only, so this has to run before one is destroyed; a later one at
// the same address would otherwise inherit its pictures.
void RenderDevice::ForgetPictures(const DrawingContext& tree) {
    if (auto found = impl->pictures.find(&tree); found != impl->pictures.end()) {
        Impl::drop(found->second);
        impl->pictures.erase(found);
    }
}

// In the order of the effects' commands, as the map is sorted by index.
std::vector<std::pair<int, int>> RenderDevice::PictureSizes(const DrawingContext& tree) const {
    std::vector<std::pair<int, int>> sizes;
    if (auto found = impl->pictures.find(&tree); found != impl->pictures.end())
        for (const auto& [index, picture] : found->second)
            sizes.emplace_back(picture.width, picture.height);
    return sizes;
}

void RenderDevice::Render(const DrawingContext& tree, float scale, bool flipY, bool clear) {
    Kit::gl::ScopedDrawState saved;
    GLint viewport[4];
    // The caller's viewport gives the target size: in one 800 wide, pixel 400 lands in the middle.
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    // Stands in for a tree without pictures, so that drawing adds no entry to the map.
    static const Impl::Pictures none;
    const auto found = impl->pictures.find(&tree);
    impl->build(tree.GetCommands(), 0, tree.GetCommands().size(), scale, {0, 0}, vertices, batches, renderContext,
                found == impl->pictures.end() ? none : found->second);
    impl->draw(vertices, batches, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), flipY);
}

Ptr<PixelShader> RenderDevice::CreatePixelShader(const char* label, const char* source) {
    std::string log;
    const unsigned program = link(source, log);
    if (!program) {
        GUI::Log(GUI::Error, std::string("effect shader '") + label + "': " + log);
        return nullptr;
    }
    return MakePtr<PixelShader>(program);
}

// A null name counts as empty and asks for plain "RenderContext".
Ptr<RenderContext> RenderContext::Create(const char* name) {
    return DynamicPtrCast<RenderContext>(CreateComponent(std::string(name ? name : "") + "RenderContext"));
}

namespace GLFactory {
Ptr<RenderDevice> CreateDevice(bool sRGB) { return MakePtr<RenderDevice>(sRGB); }
Ptr<Texture> WrapTexture(unsigned name, int width, int height, int, bool inverted, bool hasAlpha) {
    return MakePtr<Texture>(name, width, height, inverted, hasAlpha);
}
Ptr<PixelShader> CreatePixelShader(RenderDevice* device, const char* label, uint8_t, const char* source) {
    return device ? device->CreatePixelShader(label, source) : nullptr;
}
} // namespace GLFactory

} // namespace Xaml
