#include "Display/LevelOfDetail.h"

#include "Display/HeightCache.h"
#include "Platform/Kit/Camera.h"
#include "Platform/Kit/Frustum.h"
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
      largestBlock(1), heightCache(heightCache), settings(settings) {
    for (const int block : HeightCache::blockSizes)
        if (block <= std::min(worldSize.x, worldSize.y))
            largestBlock = std::max(largestBlock, block);
}

namespace {

// Where chunks of code 2 split, so that the tree billboards' code-1 chunks
// stand out to the trees' transition.
float treeSwitchDistance(const Util::Transition& trees) { return trees.start + 32.0f; }

} // namespace

float LevelOfDetail::levelOfDetailDistance(int code) const {
    const float tree = treeSwitchDistance(settings.biomeTreeBillboardBoundary);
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

float LevelOfDetail::closeUpDistance() const {
    return treeSwitchDistance(settings.atSingleConfig(settings.biomeTreeBillboardBoundary));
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

Kit::AxisAlignedBox LevelOfDetail::boundingBox(glm::ivec2 position, const Level& size, glm::ivec3 origin) const {
    const glm::vec2 low = glm::vec2(position) - glm::vec2(origin.x, origin.z);
    const glm::vec2 high = low + glm::vec2(size.size);
    if (size.code >= -4) {
        // Coarse and middle chunks take the range of their block from the
        // reduced grids: one lookup, widened a little for the surface between cells.
        glm::vec2 range = size.blocks.at(position);
        if (size.gathers) {
            const glm::ivec2 end = glm::min(position + size.size, extent);
            for (int x = position.x; x < end.x; x += size.blockStep)
                for (int y = position.y; y < end.y; y += size.blockStep) {
                    const glm::vec2 block = size.blocks.at({x, y});
                    range = {std::min(range.x, block.x), std::max(range.y, block.y)};
                }
        }
        const float pad = 0.4f * float(worldScale);
        return {{low.x - pad, range.x - 4.0f - float(origin.y), low.y - pad},
                {high.x + pad, range.y + 4.0f - float(origin.y), high.y + pad}};
    }
    // The finest chunks are narrower than the smallest block: their corners tell more.
    const int width = int((1.0f / float(-size.code)) * float(chunkSize.x));
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(width, 0), glm::ivec2(0, width), glm::ivec2(width)}) {
        const glm::vec2 at(position + corner);
        lowest = std::min(lowest, heightCache.height(at, 0));
        highest = std::max(highest, heightCache.height(at, 2));
    }
    return {{low.x, lowest - float(origin.y), low.y}, {high.x, highest - float(origin.y), high.y}};
}

LevelOfDetail::Level LevelOfDetail::levelOf(glm::ivec2 size) {
    Level level;
    level.size = size;
    level.code = Util::Scale::ratio(size.x, chunkSize.x);
    level.switchDistance = levelOfDetailDistances[size];
    level.parentSwitchDistance = levelOfDetailDistances[size * 2];
    if (level.code >= -4) {
        const int block = std::max(1, Util::Scale::convert(chunkSize, level.code, rootCode).x);
        level.gathers = block > largestBlock;
        level.blockStep = largestBlock * worldScale;
        level.blocks = heightCache.blockRanges(std::min(block, largestBlock));
    }
    return level;
}

void LevelOfDetail::updateLevelOfDetail(const Kit::Camera& camera, glm::ivec3 origin) {
    rebuildLevelOfDetailTable();
    // Read before the pass: ranges the cache's worker brings during it move
    // the version after this, so the next frame walks again.
    Inputs inputs;
    inputs.view = camera.getViewMatrix();
    inputs.projection = camera.getProjectionMatrix();
    inputs.zeroToOneDepth = camera.isZeroToOneDepth();
    inputs.eye = camera.getEyePoint();
    inputs.origin = origin;
    inputs.distances = writtenDistances;
    inputs.maxUnsplitCode = maxUnsplitCode;
    inputs.closeUpDistance = closeUpDistance();
    inputs.heights = heightCache.version();
    if (walked && inputs == lastInputs)
        return;
    lastInputs = inputs;
    walked = true;
    ++passes;

    const Kit::Frustum frustum(inputs.projection * inputs.view, inputs.zeroToOneDepth);
    const glm::vec3 eye = inputs.eye;

    fineChunksVisible = false;
    closeUpChunksVisible = false;
    cursor = visibleChunks.begin();
    level.clear();
    glm::ivec2 size = Util::Scale::multiply(chunkSize, rootCode);
    for (int x = 0; x < extent.x; x += size.x)
        for (int y = 0; y < extent.y; y += size.y)
            level.push_back({{x, y}, {0, 0}, visibleChunks.end()});

    // One size at a time, largest first, each in position order: the order
    // of the set, so a parent is decided (and filed when visible) before any
    // of its children, and every filed node belongs where the walk stands.
    // Within a size no node's outcome depends on another's.
    while (!level.empty()) {
        finer.clear();
        const Level common = levelOf(size);
        for (const Candidate& node : level)
            decide(node, common, frustum, eye, origin);
        endRound(size);
        std::swap(level, finer);
        size /= 2;
    }
    visibleChunks.erase(cursor, visibleChunks.end());
}

void LevelOfDetail::decide(const Candidate& node, const Level& size, const Kit::Frustum& frustum,
                           const glm::vec3& eye, glm::ivec3 origin) {
    const Kit::AxisAlignedBox box = boundingBox(node.position, size, origin);
    if (!frustum.intersects(box))
        return;

    const float distance = distanceToBox(eye, box);
    const bool splits = size.switchDistance > distance || size.code > maxUnsplitCode;
    const bool visible = size.parentSwitchDistance > distance || size.code >= maxUnsplitCode;
    if (!visible) {
        if (splits)
            queueSplit(node.position, visibleChunks.end());
        if (size.code != rootCode)
            markParentPartial(node, size);
        return;
    }
    if (size.code <= 1) {
        fineChunksVisible = true;
        closeUpChunksVisible = closeUpChunksVisible || distance < lastInputs.closeUpDistance;
    }
    const auto filed = file(node, size, distance, splits);
    if (splits)
        queueSplit(node.position, filed);
}

Layers::ChunkSet::const_iterator LevelOfDetail::file(const Candidate& node, const Level& size, float distance,
                                                     bool splits) {
    ChunkNode key;
    key.position = node.position;
    key.size = size.size;
    while (cursor != visibleChunks.end() && *cursor < key)
        cursor = visibleChunks.erase(cursor);
    Layers::ChunkSet::const_iterator filed;
    if (cursor != visibleChunks.end() && *cursor == key)
        filed = cursor++;
    else
        filed = visibleChunks.insert(cursor, std::move(key));
    // Only fields outside the set's order are written, so the node keeps its place.
    ChunkNode& chunk = const_cast<ChunkNode&>(*filed);
    chunk.keepChildren = false;
    chunk.distance = distance;
    chunk.split = splits;
    chunk.partial = false;
    chunk.parentPosition = node.parentPosition;
    if (splits)
        rebuildChildren(chunk);
    else
        chunk.children.clear();
    return filed;
}

// Fresh children, written over the last list so its room is kept. Every node
// of a pass is made by the pass, with keepChildren unset, so none keeps its own.
void LevelOfDetail::rebuildChildren(ChunkNode& node) {
    const glm::ivec2 half = node.size / 2;
    const std::array<glm::ivec2, 4> offsets{glm::ivec2(0, 0), glm::ivec2(half.x, 0), glm::ivec2(0, half.y), half};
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

void LevelOfDetail::queueSplit(glm::ivec2 position, Layers::ChunkSet::const_iterator filed) {
    Candidate& split = splitNodes.emplace_back();
    split.position = position;
    split.parent = filed;
}

// Split nodes come in position order, x first. Their left children share
// the parent's column and their right children the next one over; the
// parents' next column lies past both. Children written column by column
// therefore come out in position order too, with no sorting. A child
// wholly past the map's far edges (under a root larger than the map) is
// left out: there is no land to draw or to take a range from.
void LevelOfDetail::queueChildren(glm::ivec2 size) {
    const glm::ivec2 half = size / 2;
    // Only where the map's sides are no multiple of the split size can a child fall past them.
    const bool clips = extent.x % size.x != 0 || extent.y % size.y != 0;
    finer.resize(splitNodes.size() * 4);
    Candidate* child = finer.data();
    for (std::size_t first = 0, end = 0; first < splitNodes.size(); first = end) {
        while (end < splitNodes.size() && splitNodes[end].position.x == splitNodes[first].position.x)
            ++end;
        for (const int column : {0, half.x})
            for (std::size_t i = first; i < end; ++i)
                for (const int row : {0, half.y}) {
                    if (clips && (splitNodes[i].position.x + column >= extent.x ||
                                  splitNodes[i].position.y + row >= extent.y))
                        continue;
                    // Field by field: a whole record built aside and copied in stalls the stores.
                    child->position.x = splitNodes[i].position.x + column;
                    child->position.y = splitNodes[i].position.y + row;
                    child->parentPosition = splitNodes[i].position;
                    child->parent = splitNodes[i].parent;
                    ++child;
                }
    }
    finer.resize(std::size_t(child - finer.data()));
    splitNodes.clear();
}

void LevelOfDetail::endRound(glm::ivec2 size) {
    queueChildren(size);
    // The walk through the set needs each round in order and each node once.
    // Only a node one unit wide breaks the column rule (its children all
    // stand at its own place); the guard costs one look along the list.
    const auto before = [](const Candidate& a, const Candidate& b) {
        return a.position.x != b.position.x ? a.position.x < b.position.x : a.position.y < b.position.y;
    };
    const auto notAfter = [&before](const Candidate& a, const Candidate& b) { return !before(a, b); };
    if (std::adjacent_find(finer.begin(), finer.end(), notAfter) != finer.end()) {
        std::stable_sort(finer.begin(), finer.end(), before);
        finer.erase(std::unique(finer.begin(), finer.end(),
                                [](const Candidate& a, const Candidate& b) { return a.position == b.position; }),
                    finer.end());
    }
    // Last pass's nodes of this size or larger that were not filed again go
    // now, so that looking for a parent finds only this pass's.
    const auto smaller = [size](glm::ivec2 other) {
        return other.x != size.x ? other.x < size.x : other.y < size.y;
    };
    while (cursor != visibleChunks.end() && !smaller(cursor->size))
        cursor = visibleChunks.erase(cursor);
}

void LevelOfDetail::markParentPartial(const Candidate& node, const Level& size) {
    const glm::ivec2 parentSize = size.size * 2;
    const glm::ivec2 parentPosition = Util::Scale::alignDown(node.position, parentSize);
    // Nearly always the node it was split from; any other is looked up.
    auto found = node.parent;
    if (found == visibleChunks.end() || found->size != parentSize || found->position != parentPosition) {
        ChunkNode parent;
        parent.size = parentSize;
        parent.position = parentPosition;
        found = visibleChunks.find(parent);
    }
    if (found == visibleChunks.end()) {
        DH_ASSERT(false, "parent chunk not present");
        return;
    }
    found->partial = true;
}

} // namespace Display
