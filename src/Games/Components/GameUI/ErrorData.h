#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>
#include <string>

namespace Graphics {
class Window;
}

namespace Games::Components::GameUI {

// The HUD's error pop-up ("ErrorData"): one message at a time, closed by its
// button or by Escape, which it takes while a message is shown.
class ErrorData : public Noesis::Data {
public:
    explicit ErrorData(Util::ObjectRegistry& registry);

    // Shows the text as given (it is not a key) and takes Escape. A second
    // message replaces the first on the open pop-up.
    void showMessage(const std::string& text);
    void setVisible(bool value);

    const std::string& getMessage() const { return message.getValue(); }
    bool isVisible() const { return visible; }
    bool hasEscapeConnection() const { return escapeConnection != nullptr; }
    Xaml::DelegateCommand* getCloseCommand() const { return closeCommand.GetPtr(); }

private:
    Graphics::Window& window;
    Graphics::GUI::DHNoesis::LocalisedString message;
    bool visible = false;
    Xaml::Ptr<Xaml::DelegateCommand> closeCommand;
    // Exists only while a message is shown.
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Games::Components::GameUI
