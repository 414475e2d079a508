#include "Display/LevelOfDetail.h"

#include "Display/HeightCache.h"
#include "Platform/Kit/Camera.h"
#include "Util/Assert.h"
#include "Util/PerformanceSettings.h"
#include "Util/Scale.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace Display {

namespace {

using Layers::ChunkNode;

constexpr std::array<int, LevelOfDetail::codeCount> codes{-32, -16, -8, -4, -2, 1, 2, 4, 8, 16, 32, 64};

// From the eye to the nearest point of the box; 0 inside it.
float distanceToBox(const glm::vec3& point, const Kit::AxisAlignedBox& box) {
    const glm::vec3 nearest = glm::clamp(point, box.min, box.max);
    return glm::length(point - nearest);
}

} // namespace

LevelOfDetail::LevelOfDetail(glm::ivec2 chunkSize, glm::ivec2 worldSize, int worldScale, HeightCache& heightCache,
                             const Util::PerformanceSettings& settings)
    : chunkSize(chunkSize), extent(Util::Scale::multiply(worldSize, worldScale)), worldScale(worldScale),
      heightCache(heightCache), settings(settings) {}

float LevelOfDetail::levelOfDetailDistance(int code) const {
    const float tree = settings.biomeTreeBillboardBoundary.start + 32.0f;
    switch (code) {
    case -32: return std::numeric_limits<float>::lowest();
    case -16:
    case -8:
    case -4:
    case -2:
    case 1: return settings.grassBoundary.start + 4.0f;
    case 2: return tree;
    case 4: return std::max(tree, 768.0f);
    case 8: return std::max(tree, 1536.0f);
    case 16: return 3072.0f;
    case 32:
    case 64: return std::numeric_limits<float>::max();
    default: DH_ASSERT(false, "resolution lod not supported"); return 0.0f;
    }
}

void LevelOfDetail::rebuildLevelOfDetailTable() {
    // Every pass asks, and the answer rarely changes: the map is rewritten
    // only when a distance did or its keys are not the twelve it was given.
    std::array<float, codes.size()> distances;
    for (std::size_t i = 0; i < codes.size(); ++i)
        distances[i] = levelOfDetailDistance(codes[i]);
    if (levelOfDetailDistances.size() == codes.size() && distances == writtenDistances)
        return;
    // The keys are the same every pass, so they are filed once and only the
    // values renewed; walking the codes backwards leaves a key met twice
    // with its first code's value.
    if (levelOfDetailDistances.size() != codes.size()) {
        levelOfDetailDistances.clear();
        for (int code : codes)
            levelOfDetailDistances.emplace(Util::Scale::multiply(chunkSize, code), 0.0f);
    }
    for (std::size_t i = codes.size(); i-- > 0;)
        levelOfDetailDistances[Util::Scale::multiply(chunkSize, codes[i])] = distances[i];
    writtenDistances = distances;
}

Kit::AxisAlignedBox LevelOfDetail::boundingBox(const ChunkNode& node, const Level& size, glm::ivec3 origin) const {
    const glm::vec2 low = glm::vec2(node.position) - glm::vec2(origin.x, origin.z);
    const glm::vec2 high = low + glm::vec2(node.size);
    if (size.code >= -4) {
        // Coarse and middle chunks take the range of their block from the
        // reduced grids: one lookup, widened a little for the surface between cells.
        const glm::vec2 range = size.blocks.at(node.position);
        const float pad = 0.4f * float(worldScale);
        return {{low.x - pad, range.x - 4.0f - float(origin.y), low.y - pad},
                {high.x + pad, range.y + 4.0f - float(origin.y), high.y + pad}};
    }
    // The finest chunks are narrower than the smallest block: their corners tell more.
    const int width = int((1.0f / float(-size.code)) * float(chunkSize.x));
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(width, 0), glm::ivec2(0, width), glm::ivec2(width)}) {
        const glm::vec2 at(node.position + corner);
        lowest = std::min(lowest, heightCache.height(at, 0));
        highest = std::max(highest, heightCache.height(at, 2));
    }
    return {{low.x, lowest - float(origin.y), low.y}, {high.x, highest - float(origin.y), high.y}};
}

LevelOfDetail::Level LevelOfDetail::levelOf(glm::ivec2 size) {
    Level level;
    level.code = Util::Scale::ratio(size.x, chunkSize.x);
    level.switchDistance = levelOfDetailDistances[size];
    level.parentSwitchDistance = levelOfDetailDistances[size * 2];
    if (level.code >= -4)
        level.blocks = heightCache.blockRanges(std::max(1, Util::Scale::convert(chunkSize, level.code, rootCode).x));
    return level;
}

void LevelOfDetail::split(ChunkNode& node, std::vector<ChunkNode>& finer) const {
    if (!node.keepChildren) {
        const glm::ivec2 half = node.size / 2;
        const std::array<glm::ivec2, 4> offsets{glm::ivec2(0, 0), glm::ivec2(half.x, 0), glm::ivec2(0, half.y), half};
        // Fresh children, written over last pass's list so its room is kept.
        node.children.resize(offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            ChunkNode& child = node.children[i];
            child.children.clear();
            child.keepChildren = false;
            child.position = node.position + offsets[i];
            child.size = half;
            child.distance = ChunkNode::unmeasured;
            child.split = false;
            child.partial = false;
            child.parentPosition = node.position;
        }
    }
    finer.insert(finer.end(), node.children.begin(), node.children.end());
    node.split = true;
}

void LevelOfDetail::markParentPartial(const ChunkNode& node) {
    ChunkNode parent;
    parent.size = node.size * 2;
    parent.position = Util::Scale::alignDown(node.position, parent.size);
    const auto found = visibleChunks.find(parent);
    if (found == visibleChunks.end()) {
        DH_ASSERT(false, "parent chunk not present");
        return;
    }
    found->partial = true;
}

void LevelOfDetail::updateLevelOfDetail(const Kit::Camera& camera, glm::ivec3 origin) {
    rebuildLevelOfDetailTable();
    const Kit::Frustum frustum = camera.getFrustum();
    const glm::vec3 eye = camera.getEyePoint();

    while (!visibleChunks.empty())
        spare.push_back(visibleChunks.extract(visibleChunks.begin()));
    fineChunksVisible = false;
    level.clear();

    const glm::ivec2 root = Util::Scale::multiply(chunkSize, rootCode);
    for (int x = 0; x < extent.x; x += root.x) {
        for (int y = 0; y < extent.y; y += root.y) {
            ChunkNode node;
            node.position = {x, y};
            node.size = root;
            level.push_back(node);
        }
    }

    // One size at a time, largest first, so a parent is decided (and filed
    // when visible) before any of its children. Within a size no node's
    // outcome depends on another's, and the quadtree's children never
    // coincide, so the nodes need neither sorting nor a set.
    while (!level.empty()) {
        finer.clear();
        // Every node of a round has one size: its code, switch distances and
        // block ranges are looked up once for all of them.
        const glm::ivec2 common = level.front().size;
        const Level size = levelOf(common);
        for (ChunkNode& node : level) {
            if (node.size == common) {
                decide(node, size, frustum, eye, origin);
                continue;
            }
            // A node of another size may be a parent or a child of the
            // round's others: it is filed on its own, as they would look for it.
            fileRound();
            decide(node, levelOf(node.size), frustum, eye, origin);
            fileRound();
        }
        fileRound();
        std::swap(level, finer);
    }
}

void LevelOfDetail::decide(ChunkNode& node, const Level& size, const Kit::Frustum& frustum, const glm::vec3& eye,
                           glm::ivec3 origin) {
    const Kit::AxisAlignedBox box = boundingBox(node, size, origin);
    if (!frustum.intersects(box))
        return;

    const float distance = distanceToBox(eye, box);
    const bool splits = size.switchDistance > distance || size.code > maxUnsplitCode;
    const bool visible = size.parentSwitchDistance > distance || size.code >= maxUnsplitCode;
    if (!visible) {
        if (splits)
            split(node, finer);
        if (size.code != rootCode)
            markParentPartial(node);
        return;
    }
    node.distance = distance;
    if (size.code <= 1)
        fineChunksVisible = true;
    file(node, splits);
}

// Files a visible node, split first when it splits. The set's nodes of the
// last pass are reused, children lists and all, so a steady view makes and
// frees nothing.
void LevelOfDetail::file(ChunkNode& node, bool splits) {
    if (spare.empty()) {
        if (splits)
            split(node, finer);
        visibleChunks.insert(visibleChunks.end(), std::move(node));
        return;
    }
    Layers::ChunkSet::node_type handle = std::move(spare.back());
    spare.pop_back();
    ChunkNode& filed = handle.value();
    if (node.keepChildren)
        filed.children = node.children;
    else if (!splits)
        filed.children.clear();
    filed.keepChildren = node.keepChildren;
    filed.position = node.position;
    filed.size = node.size;
    filed.distance = node.distance;
    filed.split = false;
    filed.partial = node.partial;
    filed.parentPosition = node.parentPosition;
    if (splits)
        split(filed, finer);
    // Filed with the rest of its round: nodes of one size never look for each other.
    round.push_back(std::move(handle));
}

// A round's nodes share one size, smaller than any filed before, so in
// position order each belongs at the set's end (the end is only a hint:
// a node that belongs elsewhere is still filed in its place). Children come out of their
// parents nearly in that order; an insertion sort keeps it cheap and keeps
// equal nodes in the order they were chosen.
void LevelOfDetail::fileRound() {
    for (std::size_t i = 1; i < round.size(); ++i)
        for (std::size_t j = i; j > 0 && round[j].value() < round[j - 1].value(); --j)
            std::swap(round[j], round[j - 1]);
    for (auto& handle : round)
        visibleChunks.insert(visibleChunks.end(), std::move(handle));
    round.clear();
}

} // namespace Display
