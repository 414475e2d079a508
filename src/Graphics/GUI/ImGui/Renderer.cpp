/*
 * Turns Dear ImGui's draw lists into OpenGL calls and keeps the font atlas they sample. The
 * constructor needs a current GL context, since it builds the program and the buffers at once.
 * Fonts go in through addFont, then initFontTexture bakes the atlas, uploads it and hands its
 * texture name to the atlas, from where it comes back in the draw commands. A render sets its own
 * state, then streams and draws one list after another through the same two buffers, so a list
 * must be drawn before the next is uploaded.
 */
#include "Graphics/GUI/ImGui/Renderer.h"

#include "Platform/Kit/Font.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Assert.h"

#include <SDL2/SDL_video.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace ImGui {

namespace {

// Both headrooms are in bytes: with the default 20-byte ImDrawVert, 40000 leaves room for 2000
// more vertices.
constexpr long long vertexHeadroom = 40000;
constexpr long long indexHeadroom = 8000;
constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

const char* vertexSource = R"(#version 150
uniform mat4 uModelViewProjection;
in vec2 iPosition;
in vec2 iUv;
in vec4 iColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = iUv;
    vColor = iColor;
    gl_Position = uModelViewProjection * vec4(iPosition, 0.0, 1.0);
}
)";

const char* fragmentSource = R"(#version 150
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    oColor = texture(uTex, vUv) * vColor;
}
)";

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(std::max(length, 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

GLuint compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
        error += shaderLog(shader);
    return shader;
}

// Grows a streamed buffer when the list outgrows it, then copies the data in;
// false when the buffer cannot be mapped.
bool stream(GLenum target, long long& capacity, long long bytes, long long headroom, const void* data) {
    // A 1000-byte vertex buffer given 2000 bytes grows to 42000, so somewhat larger lists in later
    // frames need no new allocation.
    if (capacity < bytes) {
        capacity = bytes + headroom;
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    // Mapping a range of zero bytes is a GL error, so an empty list stops here as a success.
    if (bytes == 0)
        return true;
    // The old contents are given up, so the driver need not wait for earlier draws that still read
    // them.
    void* mapped = glMapBufferRange(target, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (!mapped)
        return false;
    std::memcpy(mapped, data, size_t(bytes));
    return glUnmapBuffer(target) == GL_TRUE;
}

bool hasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr || eglGetCurrentContext() != EGL_NO_CONTEXT; }

} // namespace

Renderer::Renderer() {
    initGlslProg();
    initBuffers();
}

Renderer::~Renderer() {
    // Without a current context (the process is ending) the names die with it.
    if (!hasCurrentContext())
        return;
    glDeleteTextures(1, &fontTexture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void Renderer::initGlslProg() {
    std::string error;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    // Locations take effect only at link time, and must match the attribute numbers that
    // initBuffers sets up.
    glBindAttribLocation(linked, 0, "iPosition");
    glBindAttribLocation(linked, 1, "iUv");
    glBindAttribLocation(linked, 2, "iColor");
    glLinkProgram(linked);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok || !error.empty()) {
        GLint length = 0;
        glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &length);
        std::string text(std::max(length, 1), '\0');
        glGetProgramInfoLog(linked, length, nullptr, text.data());
        std::cerr << "ImGui::Renderer::initGlslProg: Problem Compiling ImGui::Renderer shader " << error << text
                  << '\n';
        glDeleteProgram(linked);
        program = 0;
        return;
    }
    program = linked;
    mvpLocation = glGetUniformLocation(program, "uModelViewProjection");
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // glUniform1i writes to the program in use, so this one is bound briefly and the caller's put
    // back.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), textureUnit);
    glUseProgram(GLuint(current));
}

void Renderer::initBuffers() {
    GLint boundVao = 0, boundBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    vboBytes = 1000;
    glBufferData(GL_ARRAY_BUFFER, vboBytes, nullptr, GL_STREAM_DRAW);
    // The element buffer binding is part of the vertex array's state, unlike the GL_ARRAY_BUFFER
    // one, so only the latter is saved and restored by itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    iboBytes = 10;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboBytes, nullptr, GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ImDrawVert, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ImDrawVert, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(ImDrawVert, col));
    glBindVertexArray(GLuint(boundVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(boundBuffer));
}

unsigned Renderer::getVao() {
    if (!vao)
        initBuffers();
    return vao;
}

unsigned Renderer::getVbo() {
    if (!vbo)
        initBuffers();
    return vbo;
}

unsigned Renderer::getGlslProg() {
    if (!program)
        initGlslProg();
    return program;
}

void Renderer::uploadList(const ImDrawList& list, bool& skip) {
    const long long vertexBytes = (long long)list.VtxBuffer.Size * (long long)sizeof(ImDrawVert);
    const long long indexBytes = (long long)list.IdxBuffer.Size * (long long)sizeof(ImDrawIdx);
    // The data goes into whichever buffers are bound, so render binds both first. One failed
    // buffer skips the whole list, as its vertices and indices belong together.
    skip = !stream(GL_ARRAY_BUFFER, vboBytes, vertexBytes, vertexHeadroom, list.VtxBuffer.Data) ||
           !stream(GL_ELEMENT_ARRAY_BUFFER, iboBytes, indexBytes, indexHeadroom, list.IdxBuffer.Data);
}

void Renderer::drawCommands(const ImDrawList& list, int height, unsigned& lastTexture) {
    // Commands share one index buffer back to back: after a command of 6 two-byte indices the next
    // starts at byte 12.
    size_t offset = 0;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback) {
            command.UserCallback(&list, &command);
        } else {
            const auto texture = unsigned(reinterpret_cast<intptr_t>(command.GetTexID()));
            if (texture != lastTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                lastTexture = texture;
            }
            const ImVec4& clip = command.ClipRect;
            // Clip rectangles count from the top, GL scissors from the bottom: at height 600, a
            // clip from y 100 to 150 starts at 450 and is 50 high.
            glScissor(int(clip.x), int(height - clip.w), int(clip.z - clip.x), int(clip.w - clip.y));
            glDrawElements(GL_TRIANGLES, GLsizei(command.ElemCount), indexType, (void*)offset);
        }
        offset += command.ElemCount * sizeof(ImDrawIdx);
    }
}

void Renderer::render(ImDrawData* drawData) {
    if (!drawData)
        return;
    const int width = int(drawData->DisplaySize.x), height = int(drawData->DisplaySize.y);
    // An empty display would also make the projection below divide by zero.
    if (width <= 0 || height <= 0)
        return;
    Kit::gl::ScopedDrawState saved(textureUnit);
    glViewport(0, 0, width, height);
    // The vertex array comes first because the index buffer binding is stored in it.
    glBindVertexArray(getVao());
    glBindBuffer(GL_ARRAY_BUFFER, getVbo());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glUseProgram(getGlslProg());
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0 + textureUnit);

    const float w = float(width), h = float(height);
    // Column by column, this maps pixels to clip space with y turned over: at 800 by 600, (0, 0)
    // becomes (-1, 1) and (800, 600) becomes (1, -1).
    const float projection[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, projection);

    unsigned lastTexture = ~0u;
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        const ImDrawList& list = *drawData->CmdLists[n];
        bool skip = false;
        uploadList(list, skip);
        if (!skip)
            drawCommands(list, height, lastTexture);
    }
}

std::vector<ImWchar> Renderer::rangesOf(std::vector<uint32_t> codePoints) {
    // The atlas indexes 16-bit code points; the rest cannot be drawn.
    std::erase_if(codePoints, [](uint32_t code) { return code > 0xFFFF; });
    // Sorted, unique points let each run be found in one pass: 67, 65, 66, 97 give the pairs 65-67
    // and 97-97, then the zero.
    std::sort(codePoints.begin(), codePoints.end());
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    std::vector<ImWchar> ranges;
    for (size_t i = 0; i < codePoints.size();) {
        size_t j = i;
        while (j + 1 < codePoints.size() && codePoints[j + 1] == codePoints[j] + 1)
            ++j;
        // A zero would close the list early.
        const uint32_t first = ranges.empty() && codePoints[i] == 0 ? 48 : codePoints[i];
        // A first run from 0 to 126 becomes 48 to 126; one from 0 that ends below 48 is dropped.
        if (first <= codePoints[j]) {
            ranges.push_back(ImWchar(first));
            ranges.push_back(ImWchar(codePoints[j]));
        }
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

ImFont* Renderer::addFont(const std::filesystem::path& path, float size, const ImWchar* ranges, bool merge) {
    std::ifstream in(path, std::ios::binary);
    DH_REQUIRE(bool(in), ("font file missing: " + path.string()).c_str());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const ImWchar* atlasRanges = nullptr;
    if (ranges && ranges[0] != 0) {
        std::vector<ImWchar> copy;
        for (const ImWchar* r = ranges; r[0] != 0 && r[1] != 0; r += 2) {
            copy.push_back(r[0]);
            copy.push_back(r[1]);
        }
        copy.push_back(0);
        // The atlas keeps the pointer instead of copying the ranges, and a std::list never moves
        // its elements, so earlier pointers survive later additions.
        atlasRanges = glyphRanges.emplace_back(std::move(copy)).data();
    } else {
        // Without ranges the font's own code points are taken; if it reports none, the null leaves
        // Dear ImGui to its default ranges.
        const auto points = Kit::Font::fromFile(path, size).getCodePoints();
        if (!points.empty())
            atlasRanges = glyphRanges.emplace_back(rangesOf(points)).data();
    }

    const std::string stem = path.stem().string();
    ImFontConfig config;
    std::snprintf(config.Name, sizeof(config.Name), "%s", stem.c_str());
    // Merging adds glyphs to the font before it, so the first font after a clear is added on its
    // own.
    if (merge && !fontsByName.empty()) {
        config.MergeMode = true;
        config.PixelSnapH = true;
    }
    // The atlas takes over this memory and frees it with Dear ImGui's allocator, so it must come
    // from IM_ALLOC.
    void* owned = IM_ALLOC(bytes.size());
    std::memcpy(owned, bytes.data(), bytes.size());
    ImFont* font = GetIO().Fonts->AddFontFromMemoryTTF(owned, int(bytes.size()), size, &config, atlasRanges);
    // The first font of a stem keeps the name: one file loaded at 14 and then at 20 is found by
    // name as the 14.
    fontsByName.emplace(stem, font);
    return font;
}

ImFont* Renderer::getFontByName(const std::string& name) const {
    const auto found = fontsByName.find(name);
    return found == fontsByName.end() ? nullptr : found->second;
}

void Renderer::clearFonts() {
    // Clear destroys the ImFont objects, so pointers handed out earlier die here. The ranges go
    // last, once no atlas entry refers to them.
    GetIO().Fonts->Clear();
    fontsByName.clear();
    glyphRanges.clear();
}

void Renderer::initFontTexture() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImFontAtlas& atlas = *GetIO().Fonts;
    // This builds the atlas if needed, which is when the stored ranges are read, so the fonts must
    // be added by then.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!fontTexture)
        glGenTextures(1, &fontTexture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // pixels points into the data freed here, so this has to wait until the upload is done.
    atlas.ClearTexData();
    atlas.SetTexID(reinterpret_cast<ImTextureID>(intptr_t(fontTexture)));
}

} // namespace ImGui
