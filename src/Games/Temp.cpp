/*
 * Reads a Minecraft region file, takes one chunk's tag tree from it and writes that tree out again
 * through the NBT writer. The whole round trip is repeated on each update and keeps nothing in
 * between, so a changed input file is picked up on the next one. Drawing is independent of it and
 * shows only a cube on a plain background.
 */
#include "Games/Temp.h"

#include "Platform/Kit/App.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Games {

std::filesystem::path Temp::regionFolder() {
    // A setting that is present but empty counts as unset and falls through to the default folder.
    if (auto folder = Util::Config::instance().getString(folderKey); folder && !folder->empty())
        return *folder;
    return Util::Config::userDataPath() / "region_test";
}

void Temp::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {}

void Temp::update() {
    namespace Minecraft = Simulation::Export::Minecraft;
    const auto folder = regionFolder();
    Util::Serialisation::Buffer file(folder / "r.0.0.mca");
    Minecraft::BlockRegistry registry;
    const auto region = Minecraft::Region::read(registry, file);
    const auto found = region.chunkTags.find({0, 0});
    // The map may lack the key or hold a null tag for it; either way no output is written.
    if (found == region.chunkTags.end() || !found->second) {
        DH_ASSERT(false, "region tag not found");
        return;
    }
    Util::Serialisation::Buffer chunk(chunkBufferBytes);
    found->second->write(chunk);
    chunk.save(folder / "chunk0-0-fixed.nbt");
}

void Temp::draw() {
    const glm::ivec2 size = Kit::App::get()->getWindow()->getSize();
    // Each side is raised to at least 1, so a window of 0 x 0 still gives a valid aspect ratio
    // instead of a division by zero.
    Kit::CameraPersp camera(std::max(size.x, 1), std::max(size.y, 1), 60.0f, 0.1f, 100.0f);
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(camera);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    Kit::gl::drawCube(glm::vec3(0, 0, -4), glm::vec3(0.01f));
}

} // namespace Games
