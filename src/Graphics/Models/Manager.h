#pragma once

#include "Graphics/Models/AssimpLoader.h"
#include "Graphics/Models/DhmLoader.h"
#include "Graphics/Models/DrawableModel.h"

#include "Util/Singleton.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Graphics::Models {

// Turns a model name into something drawable. Models come from the asset
// folder's "models"; an imported glTF file is kept as a ".dhm" in the cache
// folder of the user folder (the asset folder is read-only), which later
// requests read while it is not older than the glTF file. Loaded models stay
// for the process. Main thread only.
class Manager : public Util::Singleton<Manager> {
public:
    static constexpr const char* fallbackModel = "cube_new.gltf";

    // Our own folders: the asset folder's "models" and the user folder's "models".
    Manager(std::filesystem::path modelFolder, std::filesystem::path cacheFolder);
    virtual ~Manager() = default;

    // `name` without folder or extension, or a file name with its extension.
    DrawableModel getModel(const std::string& name);
    DrawableModel getModelByPath(const std::filesystem::path& path);
    // Cached per path; throws FileNotLoadable for a path whose load came back not loaded.
    ModelData& loadFile(const std::filesystem::path& path);
    // Leaves no entry when the loader throws.
    ModelData& load(const std::filesystem::path& path);

    const std::filesystem::path& getModelFolder() const { return modelFolder; }
    const std::filesystem::path& getCacheFolder() const { return cacheFolder; }

private:
    friend class Util::Singleton<Manager>;
    Manager();

    struct Choice {
        std::filesystem::path path;
        bool import = false;     // a glTF file (or the fallback) whose ".dhm" is to be kept
        bool fromCache = false;  // a ".dhm" of the cache folder
    };
    // Without the cache: the model's own files only.
    Choice choose(const std::string& name, bool withCache = true) const;
    ModelData& loadChoice(const std::string& name, Choice& choice);
    void keep(const std::string& name, const ModelData& model);

    std::unique_ptr<AssimpLoader> assimpLoader;
    std::unique_ptr<DhmLoader> dhmLoader;
    std::map<std::filesystem::path, ModelData> models;
    std::filesystem::path modelFolder;
    std::filesystem::path cacheFolder;
};

} // namespace Graphics::Models
