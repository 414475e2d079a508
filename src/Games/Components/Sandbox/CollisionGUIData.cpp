/*
 * Publishes the preview's button flags, map options and error text to XAML by property name and
 * tells bound elements of changes. The names the setters raise must match those registered in the
 * constructor, or a binding would keep showing the old value.
 */
#include "Games/Components/Sandbox/CollisionGUIData.h"

namespace Games::Components::Sandbox {

CollisionGUIData::CollisionGUIData() : mapData(Xaml::MakePtr<MapData>()) {
    Xaml::Reflection::RegisterType<CollisionGUIData>(
        "CollisionGUIData", [](Xaml::TypeClassBuilder<CollisionGUIData>& builder) {
            builder.AddProperty("options_visible", &CollisionGUIData::getOptionsVisible,
                                &CollisionGUIData::setOptionsVisible);
            builder.AddProperty("start_enabled", &CollisionGUIData::getStartEnabled,
                                &CollisionGUIData::setStartEnabled);
            builder.AddProperty("reset_enabled", &CollisionGUIData::getResetEnabled,
                                &CollisionGUIData::setResetEnabled);
            builder.AddProperty("pause_enabled", &CollisionGUIData::getPauseEnabled,
                                &CollisionGUIData::setPauseEnabled);
            // Registered without a setter, like the error text below, so a binding can read it but
            // not replace it.
            builder.AddProperty("map_data", &CollisionGUIData::getMapData);
            builder.AddProperty("error_message", &CollisionGUIData::getErrorMessage);
        });
}

void CollisionGUIData::setFlag(bool& flag, bool value, const char* name) {
    // Stored before the notice, because a binding reads the value back through its getter when
    // told.
    flag = value;
    OnPropertyChanged(name);
}

void CollisionGUIData::setErrorMessage(const std::string& value) {
    errorMessage = value;
    OnPropertyChanged("error_message");
}

} // namespace Games::Components::Sandbox
