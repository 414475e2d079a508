/*
 * Joins the paragraphs into one text, offers it to the page as properties and clears it when the
 * close command runs. The text alone decides the visibility, so an empty list gives a notice that
 * is hidden from the start.
 */
#include "Games/Components/FileNotice.h"

namespace Games::Components {

FileNotice::FileNotice(const std::vector<std::string>& paragraphs)
    : closeText("notice_understood", "close_text", *this), closeCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<FileNotice>("durnholt.FileNotice", [](Xaml::TypeClassBuilder<FileNotice>& builder) {
        builder.AddProperty("text", &FileNotice::getText);
        builder.AddProperty("visible", &FileNotice::isVisible);
        builder.AddProperty("close_text", &FileNotice::getCloseText);
        builder.AddProperty("close_command", &FileNotice::getCloseCommand);
    });
    for (const auto& paragraph : paragraphs)
        text += (text.empty() ? "" : "\n\n") + paragraph;
    closeCommand->SetExecuteFunc([this](const Xaml::Value&) { close(); });
}

void FileNotice::close() {
    // Closing again announces nothing.
    if (text.empty())
        return;
    text.clear();
    OnPropertyChanged("text");
    // Derived from the text, so it needs its own announcement.
    OnPropertyChanged("visible");
}

} // namespace Games::Components
