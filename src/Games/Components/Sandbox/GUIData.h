#pragma once

#include "Games/Components/Sandbox/CollisionGUIData.h"
#include "Games/Components/Sandbox/HeightmapImport/Data.h"
#include "Games/Components/Serialisation/Load/GUIData.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Graphics/GUI/DHNoesis/TextureSource.h"
#include "Graphics/GUI/Noesis/Data.h"

namespace Games::Components::Sandbox {

// The sandbox page's view model ("SandboxGUIData"): the collision preview and
// its options, the saves and the sample worlds, the import tab and the tab
// shown.
class GUIData : public Noesis::Data {
public:
    explicit GUIData(Util::ObjectRegistry& registry);

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Xaml::DynamicTextureSource* getCollisionRender() const { return collisionRender.source.GetPtr(); }
    void setCollisionRender(Kit::gl::Texture2dRef texture);
    CollisionGUIData* getCollision() const { return collision.GetPtr(); }
    Serialisation::Load::GUIData* getLoadData() const { return loadData.GetPtr(); }
    Serialisation::Load::GUIData* getSampleData() const { return sampleData.GetPtr(); }
    HeightmapImport::Data* getImportData() const { return importData.GetPtr(); }
    void setImportData(HeightmapImport::Data* value);
    int getSelectedTab() const { return selectedTab; }
    void setSelectedTab(int value);

    // The tab the next page opens on: 1, 0, 1, ... in one run.
    static int nextFirstTab();

private:
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Graphics::GUI::DHNoesis::TextureSource collisionRender;
    Xaml::Ptr<CollisionGUIData> collision;
    Xaml::Ptr<Serialisation::Load::GUIData> loadData;
    Xaml::Ptr<Serialisation::Load::GUIData> sampleData;
    Xaml::Ptr<HeightmapImport::Data> importData;
    int selectedTab;
};

} // namespace Games::Components::Sandbox
