// Writes gui/logo.png, the picture of the logo mode: the game's name in plain
// block letters, white on transparent, 1536 × 256 RGBA (the size the mode
// stretches it to, so nothing is resampled at 1920 × 1080).
//
// Usage: generate_logo_image <output folder>
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int width = 1536, height = 256;
constexpr int glyphColumns = 5, glyphRows = 7;
// Each cell of a glyph is a square of this many pixels.
constexpr int cell = 22;
// The blank columns between letters and the width of a space, in cells.
constexpr int letterGap = 2, spaceWidth = 3;

using Glyph = std::array<const char*, glyphRows>;

const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> table{
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    };
    return table;
}

int textCells(const std::string& text) {
    int cells = 0;
    for (char c : text)
        cells += (c == ' ' ? spaceWidth : glyphColumns) + letterGap;
    return cells - letterGap;
}

void fillCell(Kit::Surface8u& image, int x0, int y0) {
    for (int y = y0; y < y0 + cell; ++y)
        for (int x = x0; x < x0 + cell; ++x) {
            uint8_t* p = image.getData(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = 255;
        }
}

Kit::Surface8u logo(const std::string& text) {
    Kit::Surface8u image(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.getData(x, y);
            p[0] = p[1] = p[2] = p[3] = 0;
        }
    int x = (width - textCells(text) * cell) / 2;
    const int top = (height - glyphRows * cell) / 2;
    for (char c : text) {
        if (c == ' ') {
            x += (spaceWidth + letterGap) * cell;
            continue;
        }
        const Glyph& glyph = glyphs().at(c);
        for (int row = 0; row < glyphRows; ++row)
            for (int column = 0; column < glyphColumns; ++column)
                if (glyph[size_t(row)][column] == '#')
                    fillCell(image, x + column * cell, top + row * cell);
        x += (glyphColumns + letterGap) * cell;
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "gui";
        std::filesystem::create_directories(folder);
        Kit::writeImage(folder / "logo.png", logo("DURNHOLT 2"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
