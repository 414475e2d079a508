/*
 * Builds the entries a save list and its details show, and tells the page when an entry's error
 * text changes. The remaining values are fixed at construction, so they need no announcements. The
 * two factories make placeholders with no path and valid off, which keeps the load command from
 * acting on them.
 */
#include "Games/Components/Serialisation/Load/SavefileGUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::Serialisation::Load {

SavefileGUIData::SavefileGUIData(std::string title, std::string timestamp, std::string size, std::string description,
                                 Xaml::Ptr<Xaml::ImageSource> image, std::filesystem::path path, bool valid)
    : title(std::move(title)), timestamp(std::move(timestamp)), size(std::move(size)),
      description(std::move(description)), image(std::move(image)), path(std::move(path)), valid(valid) {
    // The names given here are the ones the page's bindings use, so renaming one means changing
    // the page too.
    Xaml::Reflection::RegisterType<SavefileGUIData>(
        "LoadSavefileData", [](Xaml::TypeClassBuilder<SavefileGUIData>& builder) {
            builder.AddProperty("title", &SavefileGUIData::getTitle);
            builder.AddProperty("timestamp", &SavefileGUIData::getTimestamp);
            builder.AddProperty("description", &SavefileGUIData::getDescription);
            builder.AddProperty("image", &SavefileGUIData::getImage);
            builder.AddProperty("size", &SavefileGUIData::getSize);
            builder.AddProperty("valid", &SavefileGUIData::isValid);
            builder.AddProperty("error_message", &SavefileGUIData::getErrorMessage);
            builder.AddProperty("error_shown", &SavefileGUIData::hasErrorMessage);
        });
}

Xaml::Ptr<Xaml::ImageSource> SavefileGUIData::noImage() {
    return Graphics::GUI::DHNoesis::loadImage("images/load_no_image.png");
}

Xaml::Ptr<SavefileGUIData> SavefileGUIData::makeEmpty() {
    return Xaml::MakePtr<SavefileGUIData>(Graphics::GUI::DHNoesis::Localisation::instance().translate("load_empty_title"),
                                          "", "", "", noImage(), std::filesystem::path(), false);
}

// The reason goes into the description, not the error message, so error_shown stays false for such
// an entry.
Xaml::Ptr<SavefileGUIData> SavefileGUIData::makeError(const std::string& description) {
    return Xaml::MakePtr<SavefileGUIData>(Graphics::GUI::DHNoesis::Localisation::instance().translate("load_error_title"),
                                          "", "", description, noImage(), std::filesystem::path(), false);
}

// error_shown is worked out from the same text, so both properties are announced. An empty text
// takes the line away again.
void SavefileGUIData::setErrorMessage(const std::string& text) {
    errorMessage = text;
    OnPropertyChanged("error_message");
    OnPropertyChanged("error_shown");
}

} // namespace Games::Components::Serialisation::Load
