/*
 * Carries a tutorial's text and picture to the bound notification. The setters store first and
 * notify afterwards, so a binding that reads back gets the new value.
 */
#include "Graphics/GUI/DHNoesis/Elements/TutorialData.h"

namespace Graphics::GUI::DHNoesis::Elements {

TutorialData::TutorialData() : text("_blank", "Text", *this) {
    Xaml::Reflection::RegisterType<TutorialData>("durnholt.TutorialData", [](Xaml::TypeClassBuilder<TutorialData>& type) {
        type.AddProperty("Text", &TutorialData::getText);
        type.AddProperty("image", &TutorialData::getImage, &TutorialData::setImage);
    });
}

void TutorialData::setText(const std::string& key) {
    text.setKey(key);
    OnPropertyChanged("Text");
}

// Keeps its own reference to the picture; null releases the one held.
void TutorialData::setImage(Xaml::ImageSource* picture) {
    if (picture != image.GetPtr())
        image = Xaml::Ptr<Xaml::ImageSource>(picture);
    OnPropertyChanged("image");
}

} // namespace Graphics::GUI::DHNoesis::Elements
