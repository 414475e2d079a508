/*
 * Draws the memory page as a set of ImGui tree nodes, whose figures are gathered anew on each
 * frame and only while their node is open. Stores, tracked buffers and objects share one line
 * format in mebibytes, while the closing totals are printed in gigabytes.
 */
#include "Games/DebugPages/Memory.h"

#include "Graphics/GUI/Interfaces/Debug/TestOperations.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Worlds/World.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

void memoryLine(const std::string& name, std::uint64_t bytes) {
    ImGui::Text("%s Memory: %s", name.c_str(), Memory::formatMegabytes(bytes).c_str());
}

} // namespace

Memory::Memory(Debug::Interface& debugInterface, Simulation::Worlds::World* world,
               Simulation::Objects::Manager* objects)
    : SubInterface("memory", debugInterface), world(world), objects(objects) {}

std::string Memory::formatMegabytes(std::uint64_t bytes) {
    char text[32];
    // 2621440 bytes are 2.5 mebibytes; round takes halves away from zero and gives "3Mb", where
    // "%.0f" alone would usually round to the even 2. The largest 64-bit count needs 14 digits, so
    // the text fits the buffer.
    std::snprintf(text, sizeof(text), "%.0fMb", std::round(double(bytes) / 1048576.0));
    return text;
}

void Memory::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    drawStores();
    const TrackedMemory& tracked = trackedMemory();
    if (ImGui::TreeNode("Data Buffers")) {
        // Tracked counts are signed. A negative one is raised to 0 first, as casting -1 to
        // unsigned would show an enormous figure.
        for (const auto& [name, bytes] : tracked.bytes)
            memoryLine(name, std::uint64_t(std::max<std::int64_t>(bytes, 0)));
        ImGui::TreePop();
    }
    drawObjects();
    if (ImGui::TreeNode("All Memory usage")) {
        const MemoryUsage usage = memoryUsage(tracked);
        ImGui::Text("Global Physical Memory: %.2f gb", usage.globalPhysical);
        ImGui::Text("Tracked Used Memory: %.2f gb", usage.tracked);
        ImGui::Text("Total Used Memory: %.2f gb", usage.totalUsed);
        ImGui::TreePop();
    }
}

void Memory::drawStores() const {
    // The world is tested first, so without one no node is opened that would need a TreePop.
    if (!world || !ImGui::TreeNode("Stores"))
        return;
    for (const auto& [name, store] : world->getStores())
        memoryLine(name, store->memoryUsage());
    ImGui::TreePop();
}

void Memory::drawObjects() const {
    if (!objects || !ImGui::TreeNode("Objects"))
        return;
    // No object kind reports its memory yet; a kind that does adds its line
    // here, in the stores' form.
    const std::map<std::string, std::uint64_t> objectMemory;
    for (const auto& [name, bytes] : objectMemory)
        memoryLine(name, bytes);
    ImGui::TreePop();
}

} // namespace Graphics::GUI::Interfaces::Debug
