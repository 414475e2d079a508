/*
 * Loads the biome and plant definitions with their images, turns them into textures and shader
 * storage buffers, and keeps the one manager the process shares behind a mutex. Constructing a
 * manager runs loadAll, which reads the definitions first because the biome images and the GPU
 * records are made from them. The plant atlases stay out of that load: they are read at the first
 * request and dropped when the last hold on them ends. Images come through ImagePreload, so the
 * preload functions only shorten the wait and are not required before a load.
 */
#include "Simulation/Biomes/Manager.h"

#include "Simulation/Biomes/ImagePreload.h"

#include "Graphics/Terrain/Biomes/AtlasLevels.h"
#include "Graphics/Textures/Manager.h"
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Objects/CurrencyYieldTable.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/FileNotWritable.h"
#include "Util/Serialisation/Buffer.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/ImageIo.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

namespace Simulation::Biomes {

namespace {

using Kit::gl::TextureFormat;

constexpr const char* plantFileName = "plants_processed.nbt";
constexpr const char* biomeFileName = "biomes.nbt";
constexpr const char* plantPositionsName = "plant_positions.png";
constexpr const char* paletteName = "biomes/palette.png";
// The plant atlases, three layers each: colours and normals.
const std::vector<std::string> plantColourImages{"plants_colours_0.png", "plants_colours_1.png", "plants_colours_2.png"};
const std::vector<std::string> plantNormalImages{"plants_normals_0.png", "plants_normals_1.png", "plants_normals_2.png"};

// Used for both starting and discarding the preload. ImagePreload finds its entries by path, so
// these must be the same paths loadArray takes.
std::vector<std::filesystem::path> plantAtlasFiles(const Manager::Sources& sources) {
    std::vector<std::filesystem::path> files;
    for (const auto* list : {&plantColourImages, &plantNormalImages})
        for (const auto& name : *list)
            files.push_back(sources.image(name));
    return files;
}

// The image's pixels as RGBA8 at `out`, opaque where the image has no alpha.
void copyRgba(const Kit::Surface8u& image, std::uint8_t* out) {
    for (int y = 0; y < image.getHeight(); ++y) {
        const std::uint8_t* in = image.getRow(y);
        if (image.hasAlpha()) {
            // Copied row by row, since the source rows may have gaps between them while the output
            // has none. An image with alpha is taken to have four bytes per pixel in RGBA order.
            std::memcpy(out, in, std::size_t(image.getWidth()) * 4);
            out += std::size_t(image.getWidth()) * 4;
            continue;
        }
        // The source advances by its own pixel size and the output by four, so three-byte and
        // padded four-byte pixels both come out right.
        for (int x = 0; x < image.getWidth(); ++x, in += image.getPixelInc(), out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
}

std::vector<std::uint8_t> rgbaPixels(const Kit::Surface8u& image) {
    std::vector<std::uint8_t> pixels(std::size_t(image.getWidth()) * std::size_t(image.getHeight()) * 4);
    copyRgba(image, pixels.data());
    return pixels;
}

// The image's pixels as RGBA8 rows without gaps: the image's own when it
// has them so, else converted into `converted`.
const std::uint8_t* rgbaRows(const Kit::Surface8u& image, std::vector<std::uint8_t>& converted) {
    // Both conditions matter: an RGBA image 100 pixels wide with 416 bytes per row has 16 bytes of
    // gap and must be converted, as the upload expects 400.
    if (image.hasAlpha() && image.getRowBytes() == std::size_t(image.getWidth()) * 4)
        return image.getData();
    converted.resize(std::size_t(image.getWidth()) * std::size_t(image.getHeight()) * 4);
    copyRgba(image, converted.data());
    return converted.data();
}

// Equal-sized images as the layers of one array texture, in order; each
// image's pixels are also handed to `eachImage`. Each image is uploaded as
// it is taken, so no copy of the whole array is made beside the texture
// (for a plant atlas, 192 MB less at a game's start).
Kit::gl::Texture3dRef loadArray(const Manager::Sources& sources, const std::vector<std::string>& names,
                                const TextureFormat& format,
                                const std::function<void(const std::uint8_t*, glm::ivec2)>& eachImage = {}) {
    // Stays null when `names` is empty, which the mipmap step below allows for.
    Kit::gl::Texture3dRef array;
    glm::ivec2 size{0, 0};
    // One scratch vector serves all layers. The pointer rgbaRows returns may point into it or into
    // the image, so it is good only within its own pass of the loop, and `eachImage` must not keep
    // it.
    std::vector<std::uint8_t> converted;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Kit::Surface8u image = ImagePreload::take(sources.image(names[i]));
        const glm::ivec2 own{image.getWidth(), image.getHeight()};
        // The first image fixes the size of the array, and every later one has to match it,
        // because all layers of an array texture share one size.
        if (i == 0) {
            size = own;
            array = Kit::gl::Texture3d::create(size.x, size.y, int(names.size()), format);
        } else if (own != size) {
            throw FileNotLoadable(sources.image(names[i]),
                                  fmt::format("{}x{} pixels, unlike the {}x{} of {}", own.x, own.y, size.x, size.y,
                                              names.front()));
        }
        const std::uint8_t* pixels = rgbaRows(image, converted);
        // Fills a single layer: depth 1, placed at layer i.
        array->update(pixels, GL_RGBA, GL_UNSIGNED_BYTE, 0, size.x, size.y, 1, 0, 0, int(i));
        if (eachImage)
            eachImage(pixels, own);
    }
    // The smaller levels weight each texel by its cover: the driver's would
    // average the pictures' clear black texels into their edges. Without
    // that pass the driver's levels still make the texture whole.
    if (array && array->getMipLevels() > 1 && !Graphics::Terrain::Biomes::AtlasLevels::make(*array))
        array->generateMipmaps();
    return array;
}

Kit::gl::Texture2dRef loadTexture(const Manager::Sources& sources, const std::string& name,
                                  const TextureFormat& format) {
    const Kit::Surface8u image = ImagePreload::take(sources.image(name));
    const auto pixels = rgbaPixels(image);
    return Kit::gl::Texture2d::create(pixels.data(), GL_RGBA, image.getWidth(), image.getHeight(), format);
}

// Uploads the records' memory as it stands, so T must already have the shader's layout. Sixteen
// biome records, for example, make 16 * 1184 = 18944 bytes.
template <typename T>
Kit::gl::VboRef storageBuffer(const std::vector<T>& records) {
    return Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, records.size() * sizeof(T), records.data(), GL_STATIC_DRAW);
}

PlantBufferEntry plantRecord(const PlantDefinition& plant, glm::vec2 size) {
    PlantBufferEntry entry;
    entry.height = plant.height;
    entry.width = plant.width;
    for (int i = 0; i < 3; ++i)
        entry.trunkColour[i] = plant.trunkColour[i];
    entry.renderBillboards = plant.renderBillboards;
    entry.floatsOnWater = plant.floatsOnWater;
    entry.maxWaterDepth = plant.maxWaterDepth;
    for (std::size_t v = 0; v < entry.views.size(); ++v) {
        const BitmapPosition& view = plant.bitmapPositions[v];
        PlantViewEntry& out = entry.views[v];
        // Texture coordinates run between pixel centres, so that sampling stays inside the view.
        // With a size of 100, a view at 10 that is 20 wide starts at 10.5 / 100 = 0.105 and
        // extends 19 / 100 = 0.19, ending at 0.295, the centre of pixel 29.
        out.textureCoordinate = (view.topLeft + 0.5f) / size;
        out.extent = (view.size - 1.0f) / size;
        out.layer = view.layer;
        out.vertexPositions = view.vertexPositions;
    }
    return entry;
}

// Cumulative slots over the listed plants. A name no plant has is skipped,
// but its weight stays in the sum: the shader then finds no plant for the
// rest of the range and draws none there.
void fillSlots(std::array<PlantSlot, BiomeBufferEntry::slotCount>& slots, const std::vector<BiomePlantInstance>& listed,
               const std::map<std::string, std::int32_t>& indices, bool trees) {
    float sum = 0.0f;
    for (const auto& plant : listed)
        sum += plant.probability;
    // When all weights are zero, this avoids a division by zero; the listed plants then all get a
    // cumulative value of 0.
    if (sum == 0.0f && !listed.empty())
        sum = 1.0f;
    float running = 0.0f;
    // Advances only for plants that were found. Slots never filled keep their default, plant 0
    // with cumulative 1, and plant 0 is the `nothing` plant that readDefinitions puts first.
    std::size_t slot = 0;
    for (const auto& plant : listed) {
        // Plants past the sixteenth slot are left out, but their weight is already in the sum: of
        // twenty equal plants the last slot ends at 16 / 20 = 0.8.
        if (slot == slots.size()) {
            if (trees)
                DH_ASSERT(false, "Too many trees in biome");
            else
                DH_ASSERT(false, "Too many shrubs in biome");
            continue;
        }
        const auto found = indices.find(plant.name);
        if (found == indices.end()) {
            DH_ASSERT(false, "could not find plant defined in biome");
            continue;
        }
        // Weights 1, 1 and 2 give 0.25, 0.5 and 1. Were the second plant unknown, the slots would
        // hold 0.25 and 0.75, with the last quarter left over.
        running += plant.probability / sum;
        slots[slot++] = {found->second, running};
    }
}

// The loops index the definition with the buffer entry's own hour and direction counts, so these
// must stay equal to hourCount and directionCount in BiomeDefinition.h.
BiomeBufferEntry biomeRecord(const BiomeDefinition& biome, const std::map<std::string, std::int32_t>& indices) {
    BiomeBufferEntry entry;
    fillSlots(entry.trees, biome.trees, indices, true);
    fillSlots(entry.shrubs, biome.shrubs, indices, false);
    for (int hour = 0; hour < BiomeBufferEntry::hourCount; ++hour)
        for (int direction = 0; direction < BiomeBufferEntry::directionCount; ++direction) {
            const LightingInfo& from = biome.lightingHours[std::size_t(hour)].lightingDirections[std::size_t(direction)];
            LightingEntry& to = entry.lightingHours[std::size_t(hour)][std::size_t(direction)];
            to.treeLitPercent = from.treeLitPercent;
            to.diffuseForLit = from.diffuseForLit;
            to.underlayLitPercent = from.underlayLitPercent;
        }
    entry.normalTreeCoverage = biome.normalTreeCoverage;
    entry.winterTreeCoverage = biome.winterTreeCoverage;
    entry.treeUnderlayNoiseDivisor = biome.treeUnderlayNoiseDivisor;
    entry.treeLitNoiseDivisor = biome.treeLitNoiseDivisor;
    entry.underlayIndex = biome.underlayIndex;
    return entry;
}

// Sets neither the index nor the bitmap positions; readDefinitions numbers the plants that go at
// the end of the list.
PlantDefinition builtInPlant(const std::string& name, const std::string& model, glm::vec3 trunk, float billboards,
                             float floats, float maxWaterDepth) {
    PlantDefinition plant;
    plant.name = name;
    plant.model = model;
    plant.height = 1.0f;
    plant.width = 1.0f;
    plant.trunkColour = trunk;
    plant.renderBillboards = billboards;
    plant.floatsOnWater = floats;
    plant.maxWaterDepth = maxWaterDepth;
    return plant;
}

// The error code overload does not throw, so a user path that is missing or cannot be examined
// falls back to the asset. The asset itself is not checked here; reading it reports a missing
// file.
std::filesystem::path preferUserCopy(const std::filesystem::path& user, const std::filesystem::path& asset) {
    std::error_code error;
    return std::filesystem::is_regular_file(user, error) ? user : asset;
}

} // namespace

Manager::Sources Manager::Sources::standard() {
    return {Util::Config::assetsPath() / "config", Util::Config::assetsPath() / "images",
            Util::Config::userDataPath() / "config"};
}

std::filesystem::path Manager::Sources::plantFile() const {
    return preferUserCopy(userFolder / plantFileName, configFolder / plantFileName);
}

std::filesystem::path Manager::Sources::biomeFile() const {
    return preferUserCopy(userFolder / biomeFileName, configFolder / biomeFileName);
}

std::filesystem::path Manager::Sources::biomeSavePath() const { return userFolder / biomeFileName; }

std::filesystem::path Manager::Sources::image(const std::string& name) const { return imageFolder / name; }

namespace {

// The manager is shared rather than owned outright, so someone who got it from loaded() keeps it
// alive even when replaceInstance puts another in its place.
struct Instance {
    std::mutex mutex;
    std::shared_ptr<Manager> manager;
};

// A function-local static is made on the first call, and its construction is thread-safe.
Instance& theInstance() {
    static Instance instance;
    return instance;
}

} // namespace

void preloadBiomeImages() {
    {
        Instance& one = theInstance();
        std::lock_guard lock(one.mutex);
        if (one.manager)
            return;
    }
    const Manager::Sources sources = Manager::Sources::standard();
    // These are the two images loadAtlases takes. Once both are decoded, ImagePreload::finished()
    // lets makeBiomeManagerWhenDecoded go ahead.
    ImagePreload::start({sources.image(plantPositionsName), sources.image(paletteName)});
}

void preloadPlantAtlases() {
    const auto manager = Manager::loaded();
    if (manager && manager->plantAtlasesLoaded())
        return;
    // An existing manager may read from other folders than the standard ones, so its own sources
    // decide the paths; otherwise its later takes would miss the preloaded entries.
    ImagePreload::start(plantAtlasFiles(manager ? manager->sources : Manager::Sources::standard()));
}

bool makeBiomeManagerWhenDecoded() {
    {
        Instance& one = theInstance();
        std::lock_guard lock(one.mutex);
        if (one.manager)
            return true;
    }
    // Tried once: a load that failed would fail again, every frame.
    static bool tried = false;
    // finished() is also false when no file was ever asked for, so without a preload this function
    // makes no manager.
    if (tried || !ImagePreload::finished())
        return false;
    tried = true;
    try {
        // instance() locks the same mutex, which is not recursive, so the lock above is confined
        // to its own block.
        Manager::instance();
    } catch (const std::exception& error) {
        // The first world asks again, and shows the player what failed.
        Util::reportError(std::string("the biome definitions and plant atlases could not be loaded: ") +
                          error.what());
        return false;
    }
    return true;
}

Manager& Manager::instance() {
    Instance& one = theInstance();
    // Held during the whole load, so a second caller waits for the finished manager instead of
    // making another. Nothing the constructor runs may call instance() or loaded(), as that would
    // lock the mutex twice.
    std::lock_guard lock(one.mutex);
    if (!one.manager) {
        // A load that throws leaves no manager behind.
        one.manager = std::make_shared<Manager>(Sources::standard());
        Graphics::Terrain::BiomeTextures::install(one.manager);
        Graphics::Terrain::Biomes::PlantAtlases::install(one.manager);
    }
    return *one.manager;
}

// Never starts a load: the result is null until a manager exists.
std::shared_ptr<const Manager> Manager::loaded() {
    Instance& one = theInstance();
    std::lock_guard lock(one.mutex);
    return one.manager;
}

std::shared_ptr<Manager> Manager::replaceInstance(std::shared_ptr<Manager> manager) {
    Instance& one = theInstance();
    std::lock_guard lock(one.mutex);
    Graphics::Terrain::BiomeTextures::install(manager);
    Graphics::Terrain::Biomes::PlantAtlases::install(manager);
    // After the swap the parameter holds the former manager, or null if there was none. Returning
    // it lets the caller put it back later, and lets it be destroyed outside the lock.
    std::swap(one.manager, manager);
    return manager;
}

// The parameter is moved into the member of the same name before loadAll runs, and the methods
// that loadAll calls read the member.
Manager::Manager(Sources sources) : sources(std::move(sources)) { loadAll(); }

Manager::~Manager() = default;

PlantDefinition Manager::nothingPlant() { return builtInPlant("nothing", "cube", glm::vec3(0.0f), 1.0f, 0.0f, 0.0f); }

// Name and model are the same text. A biome file can list this plant by that name, because
// placeRecords looks up built-in plants and file plants alike.
PlantDefinition Manager::lilyPlant() {
    const std::string name = "waterplant_lily_water_giant_mature_a";
    return builtInPlant(name, name, glm::vec3(1.0f), 0.0f, 1.0f, 100.0f);
}

PlantDefinition Manager::hyacinthPlant() {
    const std::string name = "waterplant_hyacinth_water_sprig_a";
    return builtInPlant(name, name, glm::vec3(1.0f), 0.0f, 0.0f, 4.0f);
}

// The order matters: loadBiomeImages needs the biome names, and rebuild needs the definitions and
// the yield table. The write-back comes last, so a load that fails earlier leaves the user's file
// untouched.
void Manager::loadAll() {
    readDefinitions();
    loadAtlases();
    // Emptied first, so that running the load again does not append the rows a second time.
    yieldTable.clear();
    for (const auto& row : Objects::makeCurrencyYieldTable())
        yieldTable.push_back(row);
    loadBiomeImages();
    // Eight default entries have presence 0, so their buffer exists from the start and holds no
    // building.
    setExistingBuildings(std::vector<ExistingBuilding>(8));
    rebuild();
    // A read-only user folder must not stop the game from loading.
    try {
        writeBackBiomes();
    } catch (const Exception& error) {
        Util::reportError(error.what());
    }
}

// Keeps each plant's index equal to its position in the list. With three plants in the file,
// `nothing` stands at 0, the file's plants at 1 to 3, the lily at 4 and the hyacinth at 5.
void Manager::readDefinitions() {
    plants = readPlantConfig(sources.plantFile());
    plants.insert(plants.begin(), nothingPlant());
    for (PlantDefinition plant : {lilyPlant(), hyacinthPlant()}) {
        plant.index = std::int32_t(plants.size());
        plants.push_back(std::move(plant));
    }
    const std::filesystem::path biomeFile = sources.biomeFile();
    // Read and checked in a local list first, so a bad file or a wrong order throws before
    // `biomes` is changed.
    std::vector<BiomeDefinition> read = readBiomeConfig(biomeFile);
    checkBiomeOrder(read, biomeFile);
    biomes = std::move(read);
    DH_ASSERT(biomes.size() == std::size_t(expectedBiomes),
              "Should be exactly 16 biomes.  The compute shader expects this");
}

// Every reader of the biome layer (the passes, the yields, the export) knows
// a biome by its place in the list: a file whose biomes stand in another
// order would give each cell another biome's plants and look. A biome
// without a name says nothing of its place and is taken where it stands.
void Manager::checkBiomeOrder(const std::vector<BiomeDefinition>& read, const std::filesystem::path& path) {
    namespace BiomeIds = Data::Layers::BiomeIds;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Positions count from 0 here and from 1 in the message, so a wrong first entry is
        // reported as biome 1.
        const std::string_view expected = BiomeIds::nameOf(int(i));
        if (!read[i].name.empty() && read[i].name != expected)
            throw FileNotLoadable(path, fmt::format("biome {} is \"{}\" where the game has \"{}\"; the biomes must "
                                                    "stand in the game's order",
                                                    i + 1, read[i].name, expected));
    }
}

void Manager::loadAtlases() {
    // Read again at their next draw.
    plantColoursTexture.reset();
    plantNormalsTexture.reset();
    // The positions come from the same pixels, the first time only.
    const Kit::Surface8u positionPixels = ImagePreload::take(sources.image(plantPositionsName));
    // The surface is taken once and used for both the texture and the grid below, since
    // ImagePreload gives its pixels away and a second take would read the file again.
    const auto rgba = rgbaPixels(positionPixels);
    plantPositionsTexture = Kit::gl::Texture2d::create(
        rgba.data(), GL_RGBA, positionPixels.getWidth(), positionPixels.getHeight(),
        TextureFormat().wrap(GL_REPEAT).minFilter(GL_LINEAR).magFilter(GL_NEAREST).internalFormat(GL_RGB8));
    if (!positions.hasData)
        buildPlantPositions(positionPixels);
    palette = loadTexture(sources, paletteName,
                          TextureFormat().wrap(GL_CLAMP_TO_EDGE).minFilter(GL_NEAREST).magFilter(GL_LINEAR)
                              .internalFormat(GL_RGBA8));
}

// Makes GL textures, so it must run on the thread that has the GL context. Pixels already decoded
// by preloadPlantAtlases are used; otherwise the files are read now, while the caller waits.
void Manager::loadPlantAtlases() {
    if (plantAtlasesLoaded())
        return;
    const auto atlas = Graphics::Textures::Manager::tiledSurface(GL_TEXTURE_2D_ARRAY);
    plantColoursTexture = loadArray(sources, plantColourImages, atlas);
    plantNormalsTexture = loadArray(sources, plantNormalImages, atlas);
}

// Whichever of the two getters is called first loads both atlases.
Kit::gl::Texture3dRef Manager::plantColours() {
    loadPlantAtlases();
    return plantColoursTexture;
}

Kit::gl::Texture3dRef Manager::plantNormals() {
    loadPlantAtlases();
    return plantNormalsTexture;
}

// Discarding matters when the preload ran but nothing was drawn: the decoded pixels would
// otherwise stay in memory. A later getter call loads the atlases again.
void Manager::dropPlantAtlases() {
    plantColoursTexture.reset();
    plantNormalsTexture.reset();
    ImagePreload::discard(plantAtlasFiles(sources));
}

namespace {

// Weak, so that remembering the hold does not itself keep the atlases loaded. It has no lock of
// its own, so holds must be asked for from one thread.
std::weak_ptr<void>& currentAtlasHold() {
    static std::weak_ptr<void> hold;
    return hold;
}

} // namespace

// All current holders share one token. The first holder starts the decoding, later ones get a
// copy, and the atlases go when the last copy is released.
Manager::AtlasHold Manager::holdPlantAtlases() {
    if (auto held = currentAtlasHold().lock())
        return held;
    preloadPlantAtlases();
    // The single char carries no data; it exists so that the shared pointer has something to own
    // and runs this deleter at the end.
    AtlasHold hold(new char(0), [](char* token) {
        delete token;
        std::shared_ptr<Manager> manager;
        {
            std::lock_guard lock(theInstance().mutex);
            // Only the pointer is copied under the lock; the dropping happens after it is
            // released.
            manager = theInstance().manager;
        }
        // This is the manager at the time of release, which may have been made or replaced since
        // the hold began. With none, the preload used the standard sources, so the same paths are
        // discarded.
        if (manager)
            manager->dropPlantAtlases();
        else
            ImagePreload::discard(plantAtlasFiles(Sources::standard()));
    });
    currentAtlasHold() = hold;
    return hold;
}

void Manager::loadBiomeImages() {
    std::vector<std::string> names;
    // Layer i belongs to biome i. A biome without a name still takes a layer, with the `missing`
    // picture, so the later layers keep their places.
    for (const auto& biome : biomes)
        names.push_back("gui/biomes/" + (biome.name.empty() ? std::string("missing") : biome.name) + "_fill.png");
    // Comes after the biomes, so with sixteen of them it is layer 16.
    names.push_back("gui/biomes/intensity.png");
    const auto own = TextureFormat().wrap(GL_REPEAT).minFilter(GL_NEAREST).magFilter(GL_NEAREST)
                         .internalFormat(GL_RGBA8);
    biomeImageTextures.clear();
    // The same pixels also become separate 2D textures in the same order. The array gets a copy of
    // the format with its own target, leaving `own` fit for those.
    biomeImages = loadArray(sources, names, TextureFormat(own).target(GL_TEXTURE_2D_ARRAY),
                            [&](const std::uint8_t* pixels, glm::ivec2 size) {
                                biomeImageTextures.push_back(
                                    Kit::gl::Texture2d::create(pixels, GL_RGBA, size.x, size.y, own));
                            });
}

void Manager::buildPlantPositions() { buildPlantPositions(ImagePreload::take(sources.image(plantPositionsName))); }

void Manager::buildPlantPositions(const Kit::Surface8u& pixels) {
    Data::Array2D<glm::vec2> built({pixels.getWidth(), pixels.getHeight()}, 0);
    for (int y = 0; y < pixels.getHeight(); ++y)
        for (int x = 0; x < pixels.getWidth(); ++x) {
            const std::uint8_t* pixel = pixels.getData(x, y);
            // Red becomes x and green becomes y, scaled from bytes to 0 through 1: a byte of 51
            // gives 0.2 and 255 gives 1.
            built.at({x, y}) = glm::vec2(pixel[0], pixel[1]) / 255.0f;
        }
    positions = std::move(built);
}

const Data::Array2D<glm::vec2>& Manager::plantPositions() {
    if (!positions.hasData)
        buildPlantPositions();
    return positions;
}

// The result points into the stored grid rather than copying it, so it must not be used after the
// grid is rebuilt or the manager is gone.
Graphics::Terrain::Biomes::PlantOffsets Manager::plantOffsets() {
    const auto& grid = plantPositions();
    return {grid.size, grid.hasData ? grid.data() : nullptr};
}

Manager::Records Manager::placeRecords(const Definitions& definitions, glm::vec2 size) {
    Records records;
    records.plants.reserve(definitions.plants.size());
    records.biomes.reserve(definitions.biomes.size());
    std::map<std::string, std::int32_t> indices;
    // A plant's number is its place in the list, which is also its place in the plant buffer. When
    // two plants share a name, the later one is found.
    for (std::size_t i = 0; i < definitions.plants.size(); ++i)
        indices[definitions.plants[i].name] = std::int32_t(i);
    for (const auto& plant : definitions.plants)
        records.plants.push_back(plantRecord(plant, size));
    for (const auto& biome : definitions.biomes)
        records.biomes.push_back(biomeRecord(biome, indices));
    return records;
}

// Changes only the records in memory; the shaders see them once rebuild has uploaded them.
void Manager::placePlants(glm::vec2 size) {
    Records records = placeRecords(definitions, size);
    plantEntries = std::move(records.plants);
    biomeEntries = std::move(records.biomes);
}

// Makes new buffers instead of updating the old ones, so bindBuffers has to run again before the
// shaders read the new data.
void Manager::rebuild() {
    placePlants(glm::vec2(atlasSide));
    plantBuffer = storageBuffer(plantEntries);
    biomeBuffer = storageBuffer(biomeEntries);
    yieldBuffer = storageBuffer(yieldTable);
}

// The array order gives the binding points: plants 0, biomes 1, yields 2, buildings 3. The shaders
// must declare the same numbers. A buffer that does not exist clears its point instead of leaving
// an earlier binding there.
void Manager::bindBuffers() {
    const Kit::gl::VboRef buffers[] = {plantBuffer, biomeBuffer, yieldBuffer, existingBuildingsBuffer};
    for (GLuint point = 0; point < 4; ++point)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, point, buffers[point] ? buffers[point]->getId() : 0);
}

void Manager::setExistingBuildings(const std::vector<ExistingBuilding>& buildings) {
    const bool eight = buildings.size() == 8;
    DH_ASSERT(eight, "wrong number of existing buildings");
    // Any other count leaves the previous buildings and their buffer in place.
    if (!eight)
        return;
    existingBuildings = buildings;
    existingBuildingsBuffer = storageBuffer(existingBuildings);
}

std::filesystem::path Manager::saveBiomes() {
    const std::filesystem::path path = sources.biomeSavePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    if (error)
        throw FileNotWritable(path, "could not make its folder: " + error.message());
    writeBiomeConfig(biomes, path);
    return path;
}

// Writing back only renumbers the ids. A user copy the same as the game's
// own file would still be read in its place, and would hide every later
// correction of that file from the player: such a copy is not written, and
// one left by an earlier build is removed.
void Manager::writeBackBiomes() {
    const std::string ours = biomeConfigBytes(biomes);
    const auto gameFile = sources.configFolder / biomeFileName;
    const auto userFile = sources.biomeSavePath();
    std::error_code error;
    // The game's file is read and serialised again rather than compared raw. Reading renumbers its
    // ids just as it did for `ours`, so a file that counts from 1 still compares equal to biomes
    // that count from 0.
    if (std::filesystem::is_regular_file(gameFile, error) && biomeConfigBytes(readBiomeConfig(gameFile)) == ours) {
        // remove also returns false for a file that is not there, so existence is tested first and
        // only a real failure throws.
        if (std::filesystem::exists(userFile, error) && !std::filesystem::remove(userFile, error))
            throw FileNotWritable(userFile, "could not remove file: " + error.message());
        return;
    }
    if (std::filesystem::is_regular_file(userFile, error)) {
        const Util::Serialisation::Buffer kept(userFile);
        // A user copy that already holds these bytes is left alone, which spares a write at every
        // start.
        if (std::string_view(reinterpret_cast<const char*>(kept.data()), kept.getSize()) == ours)
            return;
    }
    // Reached when the biomes differ from the game's file, or that file is absent, and the user
    // copy is missing or out of date.
    saveBiomes();
}

} // namespace Simulation::Biomes
