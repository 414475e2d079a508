/*
 * Holds the import tab's state and tells two audiences of changes: the page through property
 * notifications, and the import component through signals. Commands from the page become signals
 * as well, so this class does no loading or importing itself.
 */
#include "Games/Components/Sandbox/HeightmapImport/Data.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

namespace Games::Components::Sandbox::HeightmapImport {

// Until a file is picked, the filename holds a translated phrase instead of a path.
Data::Data(Kit::gl::Texture2dRef noImage)
    : filename(Graphics::GUI::DHNoesis::Localisation::instance().translate("no_file_chosen")),
      heightmap(std::move(noImage)), changeImageCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      importCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), mapData(Xaml::MakePtr<MapData>()) {
    Xaml::Reflection::RegisterType<Data>("HeightmapImportData", [](Xaml::TypeClassBuilder<Data>& builder) {
        // The page binds by these names, and the setters below must notify with the same spelling
        // or the page keeps its old value. Properties given without a setter are read-only to the
        // page.
        builder.AddProperty("filename", &Data::getFilename, &Data::setFilename);
        builder.AddProperty("heightmap", &Data::getHeightmap);
        builder.AddProperty("change_image", &Data::getChangeImage);
        builder.AddProperty("water_level", &Data::getWaterLevel, &Data::setWaterLevel);
        builder.AddProperty("import_command", &Data::getImportCommand);
        builder.AddProperty("lower_limit", &Data::getLowerLimit, &Data::setLowerLimit);
        builder.AddProperty("upper_limit", &Data::getUpperLimit, &Data::setUpperLimit);
        builder.AddProperty("map_data", &Data::getMapData);
        builder.AddProperty("error_message", &Data::getErrorMessage);
    });
    // The emitted true carries no information; the signal itself is the request.
    changeImageCommand->SetExecuteFunc([this](const Xaml::Value&) { changeImage.emit(true); });
    importCommand->SetExecuteFunc([this](const Xaml::Value&) { importRequested.emit(true); });
}

void Data::setFilename(const std::string& value) {
    filename = value;
    OnPropertyChanged("filename");
}

void Data::setHeightmap(Kit::gl::Texture2dRef texture) {
    heightmap.setTexture(std::move(texture));
    OnPropertyChanged("heightmap");
}

void Data::setErrorMessage(const std::string& value) {
    errorMessage = value;
    OnPropertyChanged("error_message");
}

void Data::setLimit(float& field, float value, const char* name, Util::Signal<float>& changed) {
    // An unchanged value stops here, so a binding that writes back what it was just told causes no
    // further notification or render.
    if (field == value)
        return;
    // The field is stored before anyone is told, because listeners read it back through the
    // getter.
    field = value;
    OnPropertyChanged(name);
    changed.emit(value);
}

} // namespace Games::Components::Sandbox::HeightmapImport
