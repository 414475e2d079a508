#include "Games/Components/GameUI/ErrorData.h"

#include "Graphics/Window.h"

namespace Games::Components::GameUI {

ErrorData::ErrorData(Util::ObjectRegistry& registry)
    : window(registry.get<Graphics::Window>()), message("_blank", "message", *this),
      closeCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<ErrorData>("ErrorData", [](Xaml::TypeClassBuilder<ErrorData>& builder) {
        builder.AddProperty("message", &ErrorData::getMessage);
        builder.AddProperty("visible", &ErrorData::visible);
        builder.AddProperty("close_command", &ErrorData::getCloseCommand);
    });
    closeCommand->SetExecuteFunc([this](const Xaml::Value&) { setVisible(false); });
}

void ErrorData::showMessage(const std::string& text) {
    // A literal: a change of language keeps the message on show. Raising
    // "message" lets a second error reach a pop-up that is already open.
    message.setLiteral(text);
    OnPropertyChanged("message");
    setVisible(true);
    auto connection = std::make_unique<Util::Listener>();
    window.getInput().escape.connect(*connection, [this](const bool&) {
        setVisible(false);
        return true;
    });
    escapeConnection = std::move(connection);
}

void ErrorData::setVisible(bool value) {
    if (!value)
        escapeConnection.reset();
    if (value == visible)
        return;
    visible = value;
    OnPropertyChanged("visible");
}

} // namespace Games::Components::GameUI
