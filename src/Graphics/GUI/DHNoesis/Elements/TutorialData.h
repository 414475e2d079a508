#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

#include <string>

namespace Graphics::GUI::DHNoesis::Elements {

// What a tutorial notification shows: a translated text ("Text") and an
// optional picture ("image").
class TutorialData : public Noesis::Data {
public:
    TutorialData();

    // Both raise their property every time, so the notification refreshes.
    void setText(const std::string& key);
    void setImage(Xaml::ImageSource* picture);

    const std::string& getText() const { return text.getValue(); }
    Xaml::ImageSource* getImage() const { return image.GetPtr(); }

private:
    LocalisedString text;
    Xaml::Ptr<Xaml::ImageSource> image;
};

} // namespace Graphics::GUI::DHNoesis::Elements
