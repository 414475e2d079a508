#pragma once

#include "Games/Components/GameUI/RainfallPreset.h"
#include "Graphics/GUI/DHNoesis/ListItem.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"

#include <glm/vec2.hpp>

#include <optional>

#include "Simulation/Worlds/Config/Root.h"

namespace Games::Components::Sandbox {

// The options of a new map ("SandboxMapData"): its size, its rock and its
// rainfall, each a list and the index chosen in it.
class MapData : public Noesis::Data {
public:
    MapData();

    // n by n cells of the chosen size; nothing when the index names no item.
    std::optional<glm::ivec2> mapSize() const;
    // Cells a side of the largest map the size list offers.
    static int largestMapSide();
    // Settings of a new map of the choice: 16 units a cell, the chosen rock
    // and rainfall; nothing when the size index names no item.
    std::optional<Simulation::Worlds::Config::Root> newMapSettings() const;

    // Each choice is kept as given; a size outside its list makes no map.
    void setMapSizeIndex(int value);
    void setGeologyIndex(int value);
    void setRainfallPresetIndex(int value);
    int getMapSizeIndex() const { return mapSizeIndex; }
    int getGeologyIndex() const { return geologyIndex; }
    int getRainfallPresetIndex() const { return rainfallPresetIndex; }

    Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>* getMapSizes() const { return mapSizes.GetPtr(); }
    Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>* getGeologies() const { return geologies.GetPtr(); }
    Xaml::ObservableCollection<GameUI::RainfallPreset>* getRainfallPresets() const { return rainfallPresets.GetPtr(); }

private:
    void setIndex(int& index, int value, const char* name);

    Xaml::Ptr<Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>> mapSizes;
    Xaml::Ptr<Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>> geologies;
    Xaml::Ptr<Xaml::ObservableCollection<GameUI::RainfallPreset>> rainfallPresets;
    int mapSizeIndex = 2;
    int geologyIndex = 0;
    int rainfallPresetIndex = 0;
};

} // namespace Games::Components::Sandbox
