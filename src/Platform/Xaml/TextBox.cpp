/*
 * Handles typing, caret and selection for an editable line of text, and draws the caret and the
 * highlight. Input events work on a decoded copy of the text, in which caret and selection count
 * characters and not bytes, and edit() writes the result back as UTF-8. Setting the text leads to
 * OnPropertyChanged, which brings caret, selection and the display block into line and then raises
 * TextChanged. Text set from code takes the same path.
 */
#include "Platform/Xaml/TextBox.h"

#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/TextBlock.h"

#include <algorithm>

namespace Xaml {

XAML_IMPLEMENT_TYPE(TextBox, "TextBox", &Control::StaticGetClassType())

const RoutedEvent TextBox::TextChangedEvent{"TextChanged"};

namespace {

// The reverse of DecodeUtf8, one to four bytes by the size of the character: U+20AC gives E2 82
// AC, its top four bits in the first byte and six in each of the others.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Leaves out control characters, Delete (127) and the surrogate range, and stops at the last
// Unicode code point, so that what is inserted can be encoded in at most four bytes.
bool typeable(uint32_t c) { return c >= 32 && c != 127 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

} // namespace

const DependencyProperty& TextBox::TextProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Text", ValueKind::String, {Value(""), nullptr, false, true});
    return p;
}
const DependencyProperty& TextBox::MaxLengthProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "MaxLength", ValueKind::Int, {Value(0)});
    return p;
}
const DependencyProperty& TextBox::IsReadOnlyProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "IsReadOnly", ValueKind::Bool, {Value(false)});
    return p;
}

// The index counts characters, so it is held to the decoded length; "é" counts as one although it
// takes two bytes.
void TextBox::SetCaretIndex(int index) {
    caret = std::clamp(index, 0, static_cast<int>(DecodeUtf8(GetText()).size()));
}

void TextBox::SelectAll() {
    selectionStart = 0;
    selectionLength = static_cast<int>(DecodeUtf8(GetText()).size());
    caret = selectionLength;
}

// Removes the selected characters from the caller's copy only; the caller must store it with
// edit(). With "hello", start 1 and length 3, it leaves "ho" and the caret at 1. The range is
// clamped to the text and read before the selection is dropped, which happens even when there was
// nothing to remove and the result is false.
bool TextBox::takeSelection(std::u32string& text) {
    const int start = std::clamp(selectionStart, 0, static_cast<int>(text.size()));
    const int length = std::clamp(selectionLength, 0, static_cast<int>(text.size()) - start);
    dropSelection();
    if (length == 0)
        return false;
    text.erase(text.begin() + start, text.begin() + start + length);
    caret = start;
    return true;
}

void TextBox::BuildDefaultVisual() {
    display = MakePtr<TextBlock>();
    display->SetText(GetText());
    AddVisualChild(display);
}

// The caret is set first because SetText leads to OnPropertyChanged, which clamps the caret to the
// new text and raises TextChanged; handlers then already see the new position.
void TextBox::edit(const std::u32string& text, int newCaret) {
    caret = newCaret;
    SetText(encodeUtf8(text));
}

void TextBox::OnRoutedEvent(const RoutedEventArgs& args) {
    if (args.handled)
        return;
    std::u32string text = DecodeUtf8(GetText());
    // Makes the caret a valid position in this copy, as the inserts and erases below index with it
    // unchecked.
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    const bool readOnly = Get<bool>(IsReadOnlyProperty());
    if (args.routedEvent == &TextInputEvent) {
        const uint32_t c = static_cast<const TextCompositionEventArgs&>(args).character;
        // Control characters arrive here too (Return, Backspace): keys handle those.
        if (!typeable(c) || readOnly)
            return;
        const int limit = Get<int>(MaxLengthProperty());
        args.handled = true;
        takeSelection(text);
        // Tested after the selection is gone, so a full box can still be typed over: with a limit
        // of 5 and "ell" selected in "hello", typing X gives "hXo". At the limit the character is
        // swallowed, but the removal is still stored. A limit of 0 or less means none.
        if (limit > 0 && static_cast<int>(text.size()) >= limit) {
            edit(text, caret);
            return;
        }
        text.insert(text.begin() + caret, static_cast<char32_t>(c));
        edit(text, caret + 1);
    } else if (args.routedEvent == &KeyUpEvent) {
        const Key key = static_cast<const KeyEventArgs&>(args).key;
        // Left and right Ctrl have a bit each, so letting go of one while the other is down still
        // counts as held.
        if (key == Key_LeftCtrl || key == Key_RightCtrl)
            controlsHeld &= key == Key_LeftCtrl ? ~1u : ~2u;
    } else if (args.routedEvent == &KeyDownEvent) {
        const Key key = static_cast<const KeyEventArgs&>(args).key;
        const int size = static_cast<int>(text.size());
        if (key == Key_LeftCtrl || key == Key_RightCtrl)
            controlsHeld |= key == Key_LeftCtrl ? 1u : 2u;
        if (controlsHeld != 0 && key == Key_A) {
            SelectAll();
            args.handled = true;
            return;
        }
        // Ctrl and the other modifiers alone leave the selection as it is.
        if (key == Key_LeftCtrl || key == Key_RightCtrl || key == Key_LeftShift || key == Key_RightShift)
            return;
        // Removing a selection is the whole effect of the key; returning here keeps the switch
        // below from erasing one more character.
        if ((key == Key_Back || key == Key_Delete) && !readOnly && takeSelection(text)) {
            edit(text, caret);
            args.handled = true;
            return;
        }
        // A letter's key comes before the character it types, which replaces
        // the selection; only a key that moves the caret drops it here.
        if (key == Key_Back || key == Key_Delete || key == Key_Left || key == Key_Right || key == Key_Home ||
            key == Key_End)
            dropSelection();
        // Back, Delete and the caret keys count as handled even when they change nothing, as at
        // either end of the text or when read-only. Other keys return unhandled.
        switch (key) {
        case Key_Back:
            if (!readOnly && caret > 0) {
                text.erase(text.begin() + caret - 1);
                edit(text, caret - 1);
            }
            break;
        case Key_Delete:
            if (!readOnly && caret < size) {
                text.erase(text.begin() + caret);
                edit(text, caret);
            }
            break;
        case Key_Left: caret = std::max(0, caret - 1); break;
        case Key_Right: caret = std::min(size, caret + 1); break;
        case Key_Home: caret = 0; break;
        case Key_End: caret = size; break;
        default: return;
        }
        args.handled = true;
    } else if (args.routedEvent == &MouseLeftButtonDownEvent) {
        dropSelection();
        caret = static_cast<int>(text.size());
        args.handled = true;
    }
}

// Shortened text can leave the caret or the selection past its end: the caret is pulled back,
// while a selection that no longer fits is dropped whole. The display block is updated before the
// event, so handlers find it showing the new text.
void TextBox::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &TextProperty())
        return;
    const int size = static_cast<int>(DecodeUtf8(GetText()).size());
    caret = std::clamp(caret, 0, size);
    if (selectionStart + selectionLength > size)
        dropSelection();
    if (display)
        display->SetText(GetText());
    // A handler may release the last reference to this box, so one is held until the event has
    // been raised.
    auto keepAlive = KeepAlive(this);
    RaiseEvent(RoutedEventArgs(TextChangedEvent, this));
}

void TextBox::Render(DrawingContext& context) {
    Control::Render(context);
    // Caret and highlight are drawn here only for the default visual and only while the box has
    // focus.
    if (templated || !display || !GetIsFocused())
        return;
    // The caret: a thin bar before the character at the caret.
    const TextLayout& layout = display->GetLayout();
    float x = 0;
    if (caret < static_cast<int>(layout.glyphs.size()))
        x = layout.glyphs[static_cast<size_t>(caret)].x;
    else
        x = layout.lineWidths.empty() ? 0 : layout.lineWidths.front();
    // The bar and the highlight are 1.2 times the font size high, 24 pixels for a size of 20, with
    // the size taken as at least 8.
    const float size = std::max(8.0f, display->Get<float>(TextElement::FontSizeProperty()));
    Color colour{1, 1, 1, 1};
    brushColor(display->GetValue(TextElement::ForegroundProperty()), colour);
    // Layout positions are relative to the display block, so its offset is added to what is drawn.
    const Point at = display->GetVisualOffset();
    if (selectionLength > 0) {
        const auto edge = [&](int index) {
            return index < static_cast<int>(layout.glyphs.size())
                       ? layout.glyphs[static_cast<size_t>(index)].x
                       : (layout.lineWidths.empty() ? 0 : layout.lineWidths.front());
        };
        const float left = edge(selectionStart), right = edge(selectionStart + selectionLength);
        context.FillRectangle({at.x + left, at.y, right - left, size * 1.2f}, {colour.r, colour.g, colour.b, 0.3f});
    }
    context.FillRectangle({at.x + x, at.y, 1, size * 1.2f}, colour);
}

} // namespace Xaml
