#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

#include <string>

namespace Games::Components::Settings {

// The key-cap picture of a key code, below the UI folder; "unknown.png" for
// keys that have none.
std::string keyImagePath(int keyCode);

// One key of a combination, as its key-cap picture.
class InputKey : public Noesis::Data {
public:
    explicit InputKey(int keyCode);

    Xaml::BitmapImage* getImage() const { return image.GetPtr(); }
    int getKeyCode() const { return keyCode; }

private:
    int keyCode;
    Xaml::Ptr<Xaml::BitmapImage> image;
};

} // namespace Games::Components::Settings
