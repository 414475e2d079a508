/*
 * Converts one mesh entry between MeshInput and an NBT compound and supplies the values a new
 * entry starts with. The reader and the writer share no table of fields, so a tag's name and type
 * must be changed in both. Views are a list of lists of points, and a wrong count is refused
 * rather than padded or cut.
 */
#include "AssetRender/MeshInput.h"

#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <fmt/format.h>

namespace AssetRender {

namespace NBT = Util::Serialisation::NBT;

const Views& defaultViewVertices() {
    // Built on the first call and shared by later ones; callers get a reference that stays valid.
    static const Views views = [] {
        Views all;
        // Three pairs of points at y = 0, 0.5 and 1, each with x = 1 before x = 0, so together
        // they span the unit square. Each view starts with this same outline.
        all.fill({glm::vec2(1, 0), glm::vec2(0, 0), glm::vec2(1, 0.5f), glm::vec2(0, 0.5f), glm::vec2(1, 1),
                  glm::vec2(0, 1)});
        return all;
    }();
    return views;
}

MeshInput MeshInput::added() {
    MeshInput mesh;
    // A scale of zero would be saved but refused by readMeshInput() at the next load.
    mesh.scale = 1.0f;
    mesh.trunkColour = {0.0f, 0.5f, 1.0f, 0.0f};
    return mesh;
}

namespace {

// Both counts are checked before the loops index the tags, because Views has a fixed size and the
// loops always read viewCount views of vertexCount points.
Views readViews(const std::filesystem::path& path, const NBT::TagList& list) {
    if (list.children.size() != viewCount)
        throw FileNotLoadable(path, fmt::format("Parsing failed- mesh should have {} views but had {} instead",
                                                viewCount, list.children.size()));
    Views views;
    for (int i = 0; i < viewCount; ++i) {
        const auto& view = NBT::cast<NBT::TagList>(*list.children[i]);
        if (view.children.size() != vertexCount)
            throw FileNotLoadable(path,
                                  fmt::format("Parsing failed- mesh view should have {} vertices but had {} instead",
                                              vertexCount, view.children.size()));
        for (int j = 0; j < vertexCount; ++j)
            views[i][j] = NBT::toVec2(NBT::cast<NBT::TagList>(*view.children[j]));
    }
    return views;
}

// The names "view_0", "vertex_0" and so on are labels only: readViews() goes by position, so the
// order of the lists is what matters.
std::unique_ptr<NBT::TagList> writeViews(const Views& views) {
    std::vector<NBT::TagPtr> viewTags;
    for (int i = 0; i < viewCount; ++i) {
        std::vector<NBT::TagPtr> vertices;
        for (int j = 0; j < vertexCount; ++j)
            vertices.push_back(NBT::fromVec2(views[i][j], fmt::format("vertex_{}", j)));
        viewTags.push_back(std::make_unique<NBT::TagList>(std::move(vertices), fmt::format("view_{}", i),
                                                          NBT::TagListId));
    }
    return std::make_unique<NBT::TagList>(std::move(viewTags), "views", NBT::TagListId);
}

} // namespace

// Fields without a tag keep the defaults of MeshInput, unknown tags are skipped, and a repeated
// tag overwrites the earlier value. Only the name and the scale are required, which is checked
// after the loop because tags may come in any order.
MeshInput readMeshInput(const std::filesystem::path& path, const NBT::Tag& tag) {
    MeshInput mesh;
    for (const auto& child : NBT::cast<NBT::TagCompound>(tag).children) {
        const std::string& name = child->name;
        if (name == "name")
            mesh.name = NBT::cast<NBT::TagString>(*child).value;
        else if (name == "scale")
            mesh.scale = NBT::cast<NBT::TagFloat>(*child).value;
        else if (name == "yOffset")
            mesh.offset.y = NBT::cast<NBT::TagFloat>(*child).value;
        else if (name == "objectScale")
            mesh.objectScale = NBT::cast<NBT::TagFloat>(*child).value;
        else if (name == "maxWaterDepth")
            mesh.maxWaterDepth = NBT::cast<NBT::TagFloat>(*child).value;
        else if (name == "trunkColour")
            mesh.trunkColour = NBT::toVec4(NBT::cast<NBT::TagList>(*child));
        else if (name == "views")
            mesh.views = readViews(path, NBT::cast<NBT::TagList>(*child));
    }
    // A NaN scale is let through: only a missing one is refused.
    if (mesh.name.empty() || mesh.scale == 0.0f)
        throw FileNotLoadable(path, "Parsing failed- mesh does not have all attributes");
    return mesh;
}

std::unique_ptr<NBT::TagCompound> writeMeshInput(const MeshInput& mesh) {
    // The compound carries the mesh's name too, but the reader takes it from the "name" child.
    auto compound = std::make_unique<NBT::TagCompound>(mesh.name);
    auto& children = compound->children;
    children.push_back(std::make_unique<NBT::TagString>("name", mesh.name));
    children.push_back(std::make_unique<NBT::TagFloat>("scale", mesh.scale));
    // Only y of the offset is stored, so x and z are back at their defaults after a load.
    children.push_back(std::make_unique<NBT::TagFloat>("yOffset", mesh.offset.y));
    children.push_back(std::make_unique<NBT::TagFloat>("objectScale", mesh.objectScale));
    children.push_back(std::make_unique<NBT::TagFloat>("maxWaterDepth", mesh.maxWaterDepth));
    children.push_back(writeViews(mesh.views));
    children.push_back(NBT::fromVec4(mesh.trunkColour, "trunkColour"));
    return compound;
}

} // namespace AssetRender
