/*
 * Builds small vertex lists on the CPU and draws them at once through one streaming buffer per
 * thread. Each shape function fills in positions, texture coordinates and normals, picks the kit's
 * bound program or a stock one through programOr, and passes both to Streamer::draw. That method
 * uploads the vertices, points the program's attributes at them, sets the kit uniforms and
 * restores the previous program and vertex array. A GL context must be current from the first draw
 * on a thread, which creates the buffer and array.
 */
#include "Platform/Kit/gl/Draw.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cmath>
#include <vector>

namespace Kit::gl {

namespace {

// Position (3), texture coordinate (2) and normal (3) of one vertex.
struct Vertex {
    glm::vec3 position;
    // The defaults let a caller give a position alone, as drawLine does; such a vertex gets
    // texture coordinate (0, 0) and a normal along +z.
    glm::vec2 texCoord{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
};

// One streaming buffer and vertex array per thread for every immediate draw.
class Streamer {
public:
    Streamer() {
        glCreateVertexArrays(1, &vertexArray);
        glCreateBuffers(1, &buffer);
    }
    ~Streamer() {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
    }

    void draw(GLenum primitive, const std::vector<Vertex>& vertices, const GlslProg& program) {
        // Respecifying the whole store lets the driver hand out fresh memory while the GPU still
        // reads the vertices of an earlier draw.
        glNamedBufferData(buffer, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        GLint previousArray = 0, previousProgram = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The vertex array is shared by all programs drawn here, and their attribute locations
        // differ. Without this reset, a location enabled for an earlier program would stay enabled
        // for this one.
        for (GLuint i = 0; i < 16; ++i)
            glDisableVertexAttribArray(i);
        enable(program.getAttribSemanticLocation(geom::Attrib::POSITION), 3, offsetof(Vertex, position));
        enable(program.getAttribSemanticLocation(geom::Attrib::TEX_COORD_0), 2, offsetof(Vertex, texCoord));
        enable(program.getAttribSemanticLocation(geom::Attrib::NORMAL), 3, offsetof(Vertex, normal));
        // glVertexAttribPointer has already recorded the buffer in the vertex array, so unbinding
        // it here does not detach the attributes.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        setDefaultShaderVars(program);
        program.bind();
        glDrawArrays(primitive, 0, GLsizei(vertices.size()));
        glUseProgram(GLuint(previousProgram));
        glBindVertexArray(GLuint(previousArray));
    }

private:
    static void enable(int location, int dims, size_t offset) {
        // A negative location means the program does not use this attribute, so it is skipped.
        if (location < 0)
            return;
        glEnableVertexAttribArray(GLuint(location));
        // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is read as a byte offset
        // into that buffer, hence the cast.
        glVertexAttribPointer(GLuint(location), dims, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    }

    GLuint vertexArray = 0;
    GLuint buffer = 0;
};

Streamer& streamer() {
    thread_local Streamer instance;
    return instance;
}

// Returns a plain reference, so the stock pointer must live through the draw. A temporary passed
// as the argument does, as long as the draw is part of the same full expression.
const GlslProg& programOr(const GlslProgRef& stock) {
    const GlslProg* bound = getBoundGlslProg();
    return bound ? *bound : *stock;
}

// The corners run upper right, upper left, lower right, lower left, the order a triangle strip
// needs to cover the rectangle with two triangles.
std::vector<Vertex> rectVertices(const Rectf& rect, const glm::vec2& upperLeft, const glm::vec2& lowerRight) {
    return {
        {{rect.x2, rect.y1, 0.0f}, {lowerRight.x, upperLeft.y}},
        {{rect.x1, rect.y1, 0.0f}, {upperLeft.x, upperLeft.y}},
        {{rect.x2, rect.y2, 0.0f}, {lowerRight.x, lowerRight.y}},
        {{rect.x1, rect.y2, 0.0f}, {upperLeft.x, lowerRight.y}},
    };
}

} // namespace

void drawSolidRect(const Rectf& rect, const glm::vec2& upperLeftTexCoord, const glm::vec2& lowerRightTexCoord) {
    streamer().draw(GL_TRIANGLE_STRIP, rectVertices(rect, upperLeftTexCoord, lowerRightTexCoord),
                    programOr(getStockColorShader()));
}

void drawSolidRect(const Rectf& rect) { drawSolidRect(rect, {0.0f, 1.0f}, {1.0f, 0.0f}); }

void draw(const Texture2dRef& texture, const Rectf& rect) {
    // The named object lives until the function returns, so the binding covers the draw.
    ScopedTextureBind bind(*texture, 0);
    const bool rectangle = texture->getTarget() == GL_TEXTURE_RECTANGLE;
    // Rectangle textures are sampled in texels rather than from 0 to 1. A 256 x 128 one gets (0,
    // 128) at (x1, y1) and (256, 0) at (x2, y2).
    const glm::vec2 extent = rectangle ? glm::vec2(texture->getSize()) : glm::vec2(1.0f);
    streamer().draw(GL_TRIANGLE_STRIP, rectVertices(rect, {0.0f, extent.y}, {extent.x, 0.0f}),
                    programOr(rectangle ? getStockTextureRectShader() : getStockTextureShader()));
}

void drawLine(const glm::vec3& start, const glm::vec3& end) {
    streamer().draw(GL_LINES, {{start}, {end}}, programOr(getStockColorShader()));
}

void drawLine(const glm::vec2& start, const glm::vec2& end) {
    drawLine(glm::vec3(start, 0.0f), glm::vec3(end, 0.0f));
}

void drawCube(const glm::vec3& center, const glm::vec3& size) {
    static const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vertex> vertices;
    vertices.reserve(36);
    for (const glm::vec3& normal : normals) {
        // Two axes spanning the face, ordered so the face winds counter-clockwise seen from outside.
        const glm::vec3 u = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // Since u is perpendicular to the normal, u x v gives the normal back, which makes the
        // corner order below counter-clockwise from outside. For the +x face, u is +y and v is +z.
        const glm::vec3 v = glm::cross(normal, u);
        // Takes a and b as -1 or 1. With the centre at the origin and size 2, corner(1, -1) on the
        // +x face is (1, 1, -1) with texture coordinate (1, 0).
        auto corner = [&](float a, float b) {
            return Vertex{center + size * 0.5f * (normal + u * a + v * b), {(a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f}, normal};
        };
        const Vertex quad[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        // Two triangles share the diagonal from corner 0 to corner 2; six faces of six vertices
        // make the 36 reserved above.
        for (int index : {0, 1, 2, 0, 2, 3})
            vertices.push_back(quad[index]);
    }
    streamer().draw(GL_TRIANGLES, vertices, programOr(getStockColorShader()));
}

void drawBillboard(const glm::vec3& position, const glm::vec2& scale, float rotationRadians, const glm::vec3& right,
                   const glm::vec3& up) {
    const float c = std::cos(rotationRadians), s = std::sin(rotationRadians);
    // Turns the right vector towards up, and the next line turns up by the same angle: at a
    // quarter turn, across points along up and along points against right. The halves make scale
    // the full width and height when right and up are unit vectors.
    const glm::vec3 across = (right * c + up * s) * scale.x * 0.5f;
    const glm::vec3 along = (up * c - right * s) * scale.y * 0.5f;
    // Turning within the plane leaves the normal unchanged, so the unrotated vectors serve. They
    // must not be zero or parallel, or there is no direction to normalise.
    const glm::vec3 normal = glm::normalize(glm::cross(right, up));
    std::vector<Vertex> vertices = {
        {position + across + along, {1, 1}, normal},
        {position - across + along, {0, 1}, normal},
        {position + across - along, {1, 0}, normal},
        {position - across - along, {0, 0}, normal},
    };
    streamer().draw(GL_TRIANGLE_STRIP, vertices, programOr(getStockColorShader()));
}

} // namespace Kit::gl
