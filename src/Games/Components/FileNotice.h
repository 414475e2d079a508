#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"

#include <string>
#include <vector>

namespace Games::Components {

// What a page tells the player about one of their own files (settings,
// campaign progress): the texts, one paragraph each, and a button that puts
// the notice away. Hidden while there is nothing to tell.
class FileNotice : public Noesis::Data {
public:
    explicit FileNotice(const std::vector<std::string>& paragraphs);

    const std::string& getText() const { return text; }
    bool isVisible() const { return !text.empty(); }
    const std::string& getCloseText() const { return closeText.getValue(); }
    Xaml::DelegateCommand* getCloseCommand() const { return closeCommand.GetPtr(); }
    void close();

private:
    std::string text;
    Graphics::GUI::DHNoesis::LocalisedString closeText;
    Xaml::Ptr<Xaml::DelegateCommand> closeCommand;
};

} // namespace Games::Components
