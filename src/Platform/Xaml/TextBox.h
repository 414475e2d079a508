#pragma once

#include "Platform/Xaml/Controls.h"

namespace Xaml {

class TextBlock;

// One line of editable text: typed characters go in at the caret; Backspace,
// Delete, Left, Right, Home and End edit and move it. Ctrl+A selects all of
// it: what is typed next replaces the selection, Backspace and Delete remove
// it, and a caret key or a click drops it.
class TextBox : public Control {
    XAML_DECLARE_TYPE(TextBox)
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& MaxLengthProperty();
    static const DependencyProperty& IsReadOnlyProperty();
    static const RoutedEvent TextChangedEvent;

    std::string GetText() const { return asString(GetValue(TextProperty())); }
    void SetText(const std::string& text) { SetValue(TextProperty(), text); }
    // In characters (code points) from the start.
    int GetCaretIndex() const { return caret; }
    void SetCaretIndex(int index);
    void SelectAll();
    // In characters; 0 when nothing is selected.
    int GetSelectionStart() const { return selectionStart; }
    int GetSelectionLength() const { return selectionLength; }

    bool IsFocusableByDefault() const override { return true; }
    bool HitTestCore(Point) const override { return true; }
    void Render(DrawingContext& context) override;

protected:
    void BuildDefaultVisual() override;
    void OnRoutedEvent(const RoutedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    void edit(const std::u32string& text, int newCaret);
    // Removes the selected characters from text (and the selection); false
    // when nothing was selected.
    bool takeSelection(std::u32string& text);
    void dropSelection() { selectionStart = selectionLength = 0; }
    Ptr<TextBlock> display;
    int caret = 0;
    int selectionStart = 0, selectionLength = 0;
    // The Ctrl keys held (left 1, right 2), as the box has been given them.
    uint32_t controlsHeld = 0;
};

} // namespace Xaml
