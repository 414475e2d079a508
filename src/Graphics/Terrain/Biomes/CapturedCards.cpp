#include "Graphics/Terrain/Biomes/CapturedCards.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain::Biomes {

namespace {

// The corner's values as captured_cards.glsl reads them: location, offset,
// components and whether they are integers. The geometry programs' capture
// layouts put them there.
struct Attribute {
    GLuint location;
    GLuint offset;
    GLint components;
    bool integer;
};

constexpr Attribute oneView[] = {
    {0, 0, 4, false},   // the corner in clip space
    {1, 16, 3, false},  // atlas
    {2, 28, 4, false},  // corner, turn
    {3, 44, 4, false},  // tint, opacity
    {4, 60, 1, true},   // view
    {5, 64, 3, false},  // level, texels
};

constexpr Attribute blendedViewsOnly[] = {
    {6, 76, 4, false},  {7, 92, 4, false},  {8, 108, 4, false}, {9, 124, 4, false}, // rectangles
    {10, 140, 4, true},                                                            // layers
    {11, 156, 4, false},                                                           // weights
    {12, 172, 4, true},                                                            // views
    {13, 188, 1, false},                                                           // the plant's turn
};

} // namespace

CapturedCards::CapturedCards(bool blendedViews)
    : blendedViews(blendedViews), bytesACorner(blendedViews ? blendedViewsBytes : oneViewBytes) {
    glCreateBuffers(1, &buffer);
    glCreateTransformFeedbacks(1, &feedback);
    glCreateVertexArrays(1, &vertexArray);
}

CapturedCards::~CapturedCards() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTransformFeedbacks(1, &feedback);
    glDeleteBuffers(1, &buffer);
}

void CapturedCards::reserve(std::size_t bytes) {
    // A chunk that drew all its points near and few far off gives back the
    // store its near cards took.
    if (bytes <= bufferBytes && bytes * 4 >= bufferBytes)
        return;
    // Room for a few more points than asked, so a chunk whose list grows by
    // a point does not make its store anew each time.
    bufferBytes = bytes + bytes / 4;
    glNamedBufferData(buffer, GLsizeiptr(bufferBytes), nullptr, GL_DYNAMIC_COPY);
    glTransformFeedbackBufferBase(feedback, 0, buffer);
    describeCorners();
}

void CapturedCards::describeCorners() const {
    glVertexArrayVertexBuffer(vertexArray, 0, buffer, 0, GLsizei(bytesACorner));
    auto describe = [&](const Attribute& a) {
        glEnableVertexArrayAttrib(vertexArray, a.location);
        if (a.integer)
            glVertexArrayAttribIFormat(vertexArray, a.location, a.components, GL_INT, a.offset);
        else
            glVertexArrayAttribFormat(vertexArray, a.location, a.components, GL_FLOAT, GL_FALSE, a.offset);
        glVertexArrayAttribBinding(vertexArray, a.location, 0);
    };
    for (const Attribute& a : oneView)
        describe(a);
    if (blendedViews)
        for (const Attribute& a : blendedViewsOnly)
            describe(a);
}

void CapturedCards::capture(const std::vector<float>& made, int32_t points, const std::function<void()>& drawPoints) {
    kept = true;
    ++madeCount;
    ++madeEverywhere;
    madeFrom = made;
    empty = points <= 0;
    if (empty)
        return;
    reserve(std::size_t(points) * cornersACard * bytesACorner);
    GLint previous = 0;
    glGetIntegerv(GL_TRANSFORM_FEEDBACK_BINDING, &previous);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedback);
    glBeginTransformFeedback(GL_TRIANGLES);
    drawPoints();
    glEndTransformFeedback();
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, GLuint(previous));
}

void CapturedCards::draw(const Kit::gl::GlslProg& program) const {
    if (!kept || empty)
        return;
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    Kit::gl::setDefaultShaderVars(program);
    Kit::gl::ScopedGlslProg bound(&program);
    glBindVertexArray(vertexArray);
    // As many corners as the capture wrote, counted where it wrote them.
    glDrawTransformFeedback(GL_TRIANGLES, feedback);
    glBindVertexArray(GLuint(previousArray));
}

} // namespace Graphics::Terrain::Biomes
