/*
 * Turns a model name into a DrawableModel. choose() picks between a converted .dhm and its .gltf
 * source, loadChoice() reads the pick through loadFile(), which remembers loaded data by path, and
 * keep() writes an imported model to the cache folder for later requests. A cached file that fails
 * to load is dropped and the source read instead.
 */
#include "Graphics/Models/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"

#include <unistd.h>

#include <iostream>

namespace Graphics::Models {

namespace {

namespace fs = std::filesystem;

// A name is a file of the models folder, never a way out of it.
bool isPlainName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

Manager::Manager() : Manager(Kit::Assets::primaryDirectory() / "models", Util::Config::userDataPath() / "models") {}

Manager::Manager(fs::path modelFolder, fs::path cacheFolder)
    : assimpLoader(std::make_unique<AssimpLoader>()),
      dhmLoader(std::make_unique<DhmLoader>()),
      modelFolder(std::move(modelFolder)),
      cacheFolder(std::move(cacheFolder)) {}

Manager::Choice Manager::choose(const std::string& name, bool withCache) const {
    // A name with a dot already carries its extension: "tree.gltf" is taken as it stands, with no
    // comparison of times and no import to keep.
    if (!name.empty() && name.find('.') != std::string::npos) {
        const fs::path cached = cacheFolder / name;
        if (withCache && fs::exists(cached))
            return {cached, false, true};
        return {modelFolder / name, false, false};
    }
    const fs::path cachedDhm = cacheFolder / (name + ".dhm");
    const bool inCache = withCache && fs::exists(cachedDhm);
    const fs::path dhm = inCache ? cachedDhm : modelFolder / (name + ".dhm");
    const fs::path gltf = modelFolder / (name + ".gltf");
    // A cached .dhm goes before one in the models folder, and either loses to a newer .gltf:
    // written at 10 and 12, the .gltf is imported; at 12 and 12, the .dhm is read.
    bool useGltf = !inCache && !fs::exists(dhm);
    // Equal times keep the converted file.
    if (!useGltf && fs::exists(gltf))
        useGltf = fs::last_write_time(gltf) > fs::last_write_time(dhm);
    if (useGltf)
        return {gltf, true, false};
    return {dhm, false, inCache};
}

DrawableModel Manager::getModel(const std::string& name) {
    const bool plain = isPlainName(name);
    Choice choice = plain ? choose(name) : Choice{};
    const bool found = plain && fs::exists(choice.path);
    DH_ASSERT(found, "could not find model" + name);
    // A name that is not plain gets import false here, so it never reaches keep() to form a path
    // in the cache folder.
    if (!found)
        choice = {modelFolder / fallbackModel, plain && choice.import, false};
    // This may replace the choice, so import is tested only afterwards: a damaged cache file that
    // gives way to its .gltf is then written anew.
    const ModelData& model = loadChoice(name, choice);
    if (choice.import)
        keep(name, model);
    return DrawableModel(model);
}

ModelData& Manager::loadChoice(const std::string& name, Choice& choice) {
    try {
        return loadFile(choice.path);
    } catch (const std::exception& error) {
        // Only a cached file has a source to fall back on; any other failure goes to the caller.
        if (!choice.fromCache)
            throw;
        // A torn or outdated converted file is no fault of the game's: the
        // source is still there to import again, and the cache is made anew
        // from it. Whatever is in the cache's place does not stop that.
        std::error_code ignored;
        fs::remove(choice.path, ignored);
        std::cerr << "the model cache file " << choice.path.string() << " is damaged (" << error.what()
                  << "); the model is read from " << modelFolder.string() << " again and the cache made anew"
                  << std::endl;
    }
    // Passing false leaves the cache out, so a damaged file that could not be removed is not
    // picked again.
    choice = choose(name, false);
    if (!fs::exists(choice.path))
        choice = {modelFolder / fallbackModel, choice.import, false};
    return loadFile(choice.path);
}

void Manager::keep(const std::string& name, const ModelData& model) {
    const fs::path target = cacheFolder / (name + ".dhm");
    fs::path temporary = target;
    // The process id keeps two processes importing the same model from writing to one temporary
    // file.
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    try {
        fs::create_directories(cacheFolder);
        dhmLoader->save(model, temporary);
        // Renaming within one folder replaces the target in a single step, so a reader finds the
        // old file or the complete new one.
        fs::rename(temporary, target);
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // The model is drawn all the same; it is only imported again next time.
        std::cerr << "Model cache file " << target << " could not be written: " << error.what() << std::endl;
        DH_ASSERT(false, "could not write the model cache");
    }
}

// Skips choose(), so there is no fallback model and no cache write, but the loaded data is shared
// with named requests for the same path.
DrawableModel Manager::getModelByPath(const fs::path& path) { return DrawableModel(loadFile(path)); }

ModelData& Manager::loadFile(const fs::path& path) {
    auto found = models.find(path);
    if (found == models.end())
        return load(path);
    if (!found->second.loaded)
        throw FileNotLoadable(path, "Return loaded: false.  Previous call probably failed");
    return found->second;
}

ModelData& Manager::load(const fs::path& path) {
    ModelData model = path.extension() == ".dhm" ? dhmLoader->load(path, 0) : assimpLoader->load(path, 0);
    // The entry is made only after the loader returns; one that throws leaves nothing behind, and
    // the next request reads the file again.
    ModelData& entry = models[path];
    entry = std::move(model);
    return entry;
}

} // namespace Graphics::Models
