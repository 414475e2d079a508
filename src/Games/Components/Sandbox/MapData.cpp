/*
 * Offers the lists for a new map and turns the chosen indices into a grid size and world settings.
 * The size is the only choice read back from its list's text, and an index outside that list
 * yields no size and so no settings. The rock and rainfall choices pass on as plain indices.
 */
#include "Games/Components/Sandbox/MapData.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace Games::Components::Sandbox {

namespace {

// A map of n cells a side is 16 n units wide.
constexpr int unitsPerCell = 16;

// The key names the item's label, and the value is its plain text; for sizes that text is parsed
// as the cell count.
struct Choice {
    const char* key;
    const char* value;
};

constexpr Choice mapSizeChoices[] = {{"map_size_128", "128"},
                                     {"map_size_256", "256"},
                                     {"map_size_512", "512"},
                                     {"map_size_1024", "1024"},
                                     {"map_size_2048", "2048"}};
constexpr Choice geologyChoices[] = {
    {"geology_igneous", "igneous"}, {"geology_sandstone", "sandstone"}, {"geology_alternating_layers", "alternating"}};

template <size_t N>
Xaml::Ptr<Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>> listOf(const Choice (&choices)[N]) {
    // The list gets one item per table entry in the same order, so an index into one is an index
    // into the other.
    auto list = Xaml::MakePtr<Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>>();
    for (const Choice& choice : choices)
        list->Add(Xaml::MakePtr<Graphics::GUI::DHNoesis::ListItem>(choice.key, choice.value));
    return list;
}

} // namespace

MapData::MapData()
    : mapSizes(listOf(mapSizeChoices)), geologies(listOf(geologyChoices)),
      rainfallPresets(GameUI::makeRainfallPresets()) {
    Xaml::Reflection::RegisterType<MapData>("SandboxMapData", [](Xaml::TypeClassBuilder<MapData>& builder) {
        builder.AddProperty("map_sizes", &MapData::getMapSizes);
        builder.AddProperty("geologies", &MapData::getGeologies);
        builder.AddProperty("rainfall_presets", &MapData::getRainfallPresets);
        builder.AddProperty("map_size_index", &MapData::getMapSizeIndex, &MapData::setMapSizeIndex);
        builder.AddProperty("geology_index", &MapData::getGeologyIndex, &MapData::setGeologyIndex);
        builder.AddProperty("rainfall_preset_index", &MapData::getRainfallPresetIndex,
                            &MapData::setRainfallPresetIndex);
    });
}

// Setting the same index again notifies nobody, which ends the round trip of a two-way binding.
void MapData::setIndex(int& index, int value, const char* name) {
    if (index == value)
        return;
    index = value;
    OnPropertyChanged(name);
}

void MapData::setMapSizeIndex(int value) { setIndex(mapSizeIndex, value, "map_size_index"); }
void MapData::setGeologyIndex(int value) { setIndex(geologyIndex, value, "geology_index"); }
void MapData::setRainfallPresetIndex(int value) { setIndex(rainfallPresetIndex, value, "rainfall_preset_index"); }

namespace {

int cellsOf(const std::string& text) {
    int n = 0;
    // Parsing stops at the first character that is not a digit, so "512" and "512x" both give 512.
    // Text without a leading number, a number too large for an int, zero and negatives all give 0,
    // meaning no size.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error != std::errc() || n <= 0 ? 0 : n;
}

} // namespace

std::optional<glm::ivec2> MapData::mapSize() const {
    // A list control may report -1 for no selection, so both ends are checked before the item is
    // read.
    if (mapSizeIndex < 0 || mapSizeIndex >= mapSizes->Count())
        return std::nullopt;
    const int n = cellsOf(mapSizes->Get(mapSizeIndex)->getValue());
    if (n == 0)
        return std::nullopt;
    return glm::ivec2(n, n);
}

// Reads the table directly, so it needs no instance and follows any size added there: 2048 at
// present. The import's image limit is built on it.
int MapData::largestMapSide() {
    int largest = 0;
    for (const Choice& choice : mapSizeChoices)
        largest = std::max(largest, cellsOf(choice.value));
    return largest;
}

std::optional<Simulation::Worlds::Config::Root> MapData::newMapSettings() const {
    const auto size = mapSize();
    if (!size)
        return std::nullopt;
    Simulation::Worlds::Config::Root settings;
    // The setup takes units, not cells: 512 cells a side become 8192.
    settings.setup = Simulation::Worlds::Config::Setup("Slope", *size * unitsPerCell);
    // The index itself is stored, so reordering the rock list would change which rock a choice
    // means. Neither this index nor the rainfall one is checked against its list.
    settings.geology.geology = geologyIndex;
    settings.rainfall.presetKind = rainfallPresetIndex;
    return settings;
}

} // namespace Games::Components::Sandbox
