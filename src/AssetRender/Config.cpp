/*
 * Loads and saves the list of meshes to draw as an NBT tree whose root compound holds "meshes",
 * "size" and "subImageSize". Reading matches children by name, so their order is free and unknown
 * ones are skipped. The groups in files are derived from the meshes after a read and are not
 * written.
 */
#include "AssetRender/Config.h"

#include "Util/Exception.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

namespace AssetRender {

namespace NBT = Util::Serialisation::NBT;

// Rebuilds the groups as copies of the meshes, so an edit to meshes reaches them only after
// another call. Eight meshes give groups of 6 and 2, and an empty list gives no group at all.
void Config::regroup() {
    files.clear();
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (i % meshesPerFile == 0)
            files.emplace_back();
        files.back().push_back(meshes[i]);
    }
}

Config readConfig(const std::filesystem::path& path) {
    Util::Serialisation::FileStream stream(path);
    auto tags = NBT::Parser().readTags(stream);
    // front() below needs at least one tag; top-level tags after the first are ignored.
    if (tags.empty())
        throw FileNotLoadable(path, "Parsing failed - no tags");
    Config config;
    for (const auto& child : NBT::cast<NBT::TagCompound>(*tags.front()).children) {
        if (child->name == "size")
            config.size = NBT::toIvec2(NBT::cast<NBT::TagList>(*child));
        else if (child->name == "subImageSize")
            config.subImageSize = NBT::toIvec2(NBT::cast<NBT::TagList>(*child));
        else if (child->name == "meshes")
            for (const auto& mesh : NBT::cast<NBT::TagList>(*child).children)
                config.meshes.push_back(readMeshInput(path, *mesh));
    }
    // Has to follow the loop, because the groups copy meshes that are complete only now.
    config.regroup();
    return config;
}

void writeConfig(const std::filesystem::path& path, const Config& config) {
    std::vector<NBT::TagPtr> meshes;
    for (const auto& mesh : config.meshes)
        meshes.push_back(writeMeshInput(mesh));
    NBT::TagCompound root("root");
    root.children.push_back(std::make_unique<NBT::TagList>(std::move(meshes), "meshes", NBT::TagCompoundId));
    root.children.push_back(NBT::fromIvec2(config.size, "size"));
    root.children.push_back(NBT::fromIvec2(config.subImageSize, "subImageSize"));
    Util::Serialisation::Buffer buffer(0x100000);
    root.write(buffer);
    buffer.save(path);
}

} // namespace AssetRender
