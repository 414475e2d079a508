#pragma once

#include "Platform/Kit/Surface.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace Simulation::Biomes {

// Decodes image files on a thread of its own ahead of their use, so that
// the first world does not wait for the large plant atlases while the menu
// is shown. What is decoded waits here until it is taken, once; the GL
// upload stays with whoever takes it, on the main thread.
class ImagePreload {
public:
    // Starts decoding the files, in order, after any already asked for. A
    // file asked for twice is decoded once.
    static void start(const std::vector<std::filesystem::path>& files);
    // The file's pixels: from the preload when it was asked for (waiting for
    // its decode if need be, and raising the decode's error), else read now.
    static Kit::Surface8u take(const std::filesystem::path& file);
    // Stops the thread after the file it is decoding and forgets the rest.
    static void stop();
    // Forgets the files: their pixels decoded and not taken, and the ones
    // still waiting. One being decoded is dropped when done. A take of them
    // later reads the file itself.
    static void discard(const std::vector<std::filesystem::path>& files);

    using Decoder = std::function<Kit::Surface8u(const std::filesystem::path&)>;
    // What the thread decodes with (the image reader unless a test stands
    // in for it); set before the thread starts.
    static void setDecoderForTests(Decoder decoder);
    // Whether files were asked for and every one not yet taken is decoded:
    // a take now waits for nothing.
    static bool finished();
    // Whether the thread decodes nothing now and nothing waits for it: a
    // discarded file's decode, which runs to its end, holds its pixels till then.
    static bool idle();
};

// Starts decoding the images the biome manager's first load reads (the plant
// positions, the palette), so that its first use later only uploads them.
// Nothing when the manager is already made.
void preloadBiomeImages();

// Starts decoding the plant atlases, unless they are uploaded already: for a
// game about to draw its plants.
void preloadPlantAtlases();

// Makes the biome manager (its GL uploads on the calling thread) once the
// preload has decoded its images, so that the first world does not wait for
// them. True once the manager exists; false while the decoding goes on or
// when no preload was asked for (the manager is then made on first use). A
// failed load is reported and left to the first use to raise.
bool makeBiomeManagerWhenDecoded();

} // namespace Simulation::Biomes
