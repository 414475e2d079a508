/*
 * Holds what the sandbox page binds to: texts, preview picture, map options, two load lists and
 * the selected tab. The options and lists are made once in the constructor, while the importer's
 * data arrives later through setImportData(). Of the properties registered here, only selected_tab
 * can be written by the page.
 */
#include "Games/Components/Sandbox/GUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/Textures/Manager.h"

namespace Games::Components::Sandbox {

// Alternates for the life of the process, as the static is shared by all instances: the first
// GUIData starts on tab 1, the second on 0, the third on 1.
int GUIData::nextFirstTab() {
    static bool first = true;
    const int tab = first ? 1 : 0;
    first = !first;
    return tab;
}

GUIData::GUIData(Util::ObjectRegistry& registry)
    : localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      collisionRender(Graphics::Textures::Manager::instance().loadTexture("building_farm.png",
                                                                          Kit::gl::TextureFormat(), true)),
      collision(Xaml::MakePtr<CollisionGUIData>()),
      loadData(Xaml::MakePtr<Serialisation::Load::GUIData>(registry)),
      sampleData(Xaml::MakePtr<Serialisation::Load::GUIData>(registry)),
      selectedTab(nextFirstTab()) {
    Xaml::Reflection::RegisterType<GUIData>("SandboxGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("collision_render", &GUIData::getCollisionRender);
        builder.AddProperty("collision", &GUIData::getCollision);
        builder.AddProperty("load_data", &GUIData::getLoadData);
        builder.AddProperty("sample_data", &GUIData::getSampleData);
        builder.AddProperty("import_data", &GUIData::getImportData);
        builder.AddProperty("selected_tab", &GUIData::getSelectedTab, &GUIData::setSelectedTab);
    });
}

void GUIData::setCollisionRender(Kit::gl::Texture2dRef texture) {
    collisionRender.setTexture(std::move(texture));
    OnPropertyChanged("collision_render");
}

void GUIData::setImportData(HeightmapImport::Data* value) {
    importData = Xaml::Ptr<HeightmapImport::Data>(value);
    OnPropertyChanged("import_data");
}

void GUIData::setSelectedTab(int value) {
    // Writing back the tab already selected ends here and raises no further notice.
    if (selectedTab == value)
        return;
    selectedTab = value;
    OnPropertyChanged("selected_tab");
}

} // namespace Games::Components::Sandbox
