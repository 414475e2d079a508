#pragma once

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace ImGui {

// Draws Dear ImGui's draw data with its own program and streamed buffers,
// leaving the caller's GL state as it found it.
class Renderer {
public:
    // The texture unit the font and image textures are bound to.
    static constexpr int textureUnit = 8;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(ImDrawData* drawData);

    // Adds a font to the atlas; ranges are pairs closed by a zero, or null for
    // every code point the font has.
    ImFont* addFont(const std::filesystem::path& path, float size, const ImWchar* ranges, bool merge);
    void clearFonts();
    void initFontTexture();
    void initGlslProg();
    void initBuffers();

    unsigned getVao();
    unsigned getVbo();
    unsigned getGlslProg();
    unsigned getFontTexture() const { return fontTexture; }
    ImFont* getFontByName(const std::string& name) const;

    // Runs of consecutive code points (start, end pairs), closed by a zero.
    static std::vector<ImWchar> rangesOf(std::vector<uint32_t> codePoints);

private:
    void uploadList(const ImDrawList& list, bool& skip);
    void drawCommands(const ImDrawList& list, int height, unsigned& lastTexture);

    unsigned fontTexture = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    long long vboBytes = 0, iboBytes = 0;
    unsigned program = 0;
    int mvpLocation = -1;
    std::map<std::string, ImFont*> fontsByName;
    // The atlas reads these until it is rebuilt, so they live as long as it may.
    std::list<std::vector<ImWchar>> glyphRanges;
};

} // namespace ImGui
