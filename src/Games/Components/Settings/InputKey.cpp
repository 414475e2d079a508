/*
 * Maps key codes to key-cap pictures and wraps one such picture as an object the interface can
 * bind to. An InputKey passes its code to keyImagePath, which looks it up in one shared table, and
 * then asks the image cache for the picture at that path. A code without an entry still gets a
 * path, so the lookup has no failure case for callers to handle.
 */
#include "Games/Components/Settings/InputKey.h"

#include "Graphics/GUI/DHNoesis/ImageCache.h"

#include <fmt/format.h>

#include <array>
#include <map>

namespace Games::Components::Settings {

namespace {

// The lambda builds the table on the first call and it is kept from then on, so the returned
// reference stays valid and later calls only search. Several codes may share one picture, as 13
// and 271 do for Enter.
const std::map<int, std::string>& keyFiles() {
    static const std::map<int, std::string> files = [] {
        std::map<int, std::string> table = {
            {8, "Backspace_flat_3.png"}, {9, "Tab_flat_3.png"}, {13, "Enter_flat_3.png"}, {271, "Enter_flat_3.png"},
            {27, "Esc_Flat_3.png"}, {32, "Space_flat_3.png"}, {33, "ExclamationMark_Flat_3.png"},
            {34, "Quote_Flat_3.png"}, {35, "Hashtag_Flat_3.png"}, {36, "Dollar_Flat_3.png"},
            {38, "Ampersand_Flat_3.png"}, {39, "Apostrophe_Flat_3.png"}, {40, "OpenParenthesis_Flat_3.png"},
            {41, "CloseParenthesis_Flat_3.png"}, {42, "Asterisk_Flat_3.png"}, {268, "Asterisk_Flat_3.png"},
            {43, "Plus_Flat_3.png"}, {270, "Plus_Flat_3.png"}, {44, "Comma_Flat_3.png"},
            {45, "Minus_Flat_43.png"}, {269, "Minus_Flat_43.png"}, {46, "FullStop_Flat_3.png"},
            {266, "FullStop_Flat_3.png"}, {47, "ForwardSlash_Flat_3.png"}, {267, "ForwardSlash_Flat_3.png"},
            {58, "Colon_Flat_3.png"}, {59, "Semicolon_Flat_3.png"}, {60, "LessThan_Flat_3.png"},
            {61, "Equals_Flat_3.png"}, {272, "Equals_Flat_3.png"}, {62, "GreaterThan_Flat_3.png"},
            {63, "Question_Flat_3.png"}, {64, "Ampersat_Flat_3.png"}, {91, "OpenBracket_Flat_3.png"},
            {92, "BackSlash_Flat_3.png"}, {93, "ClosedBracket_Flat_3.png"}, {94, "Caret_Flat_3.png"},
            {95, "Underscore_Flat_3.png"}, {96, "Tilde_Flat_3.png"}, {127, "Del_flat_3.png"},
            {273, "Up_Flat_3.png"}, {274, "Down_Flat_3.png"}, {275, "Right_Flat_3.png"}, {276, "Left_Flat_3.png"},
            {277, "Ins_flat_3.png"}, {278, "Home_flat_3.png"}, {279, "End_Flat_3.png"}, {280, "PgUp_Flat_3.png"},
            {281, "PgDn_Flat_3.png"}, {301, "Caps_flat_3.png"}, {303, "Shift_flat_3.png"},
            {304, "Shift_flat_3.png"}, {305, "Ctrl_flat_3.png"}, {306, "Ctrl_flat_3.png"},
            {307, "Alt_flat_3.png"}, {308, "Alt_flat_3.png"},
        };
        constexpr std::array<const char*, 10> digits = {"Zero", "One", "Two",   "Three", "Four",
                                                        "Five", "Six", "Seven", "Eight", "Nine"};
        // Each digit goes in under two codes: for d = 3, both 51 and 259 give "Three_Flat_3.png".
        for (int d = 0; d < 10; ++d) {
            table[48 + d] = std::string(digits[static_cast<size_t>(d)]) + "_Flat_3.png";
            table[256 + d] = table[48 + d];
        }
        // The codes are those of the small letters while the file names use capitals: 'c' (99) is
        // stored as "C_Flat_3.png".
        for (char letter = 'a'; letter <= 'z'; ++letter)
            table[letter] = std::string(1, static_cast<char>(letter - 'a' + 'A')) + "_Flat_3.png";
        // F1 lands on 282, just past the PgDn entry at 281, and F12 on 293.
        for (int f = 1; f <= 12; ++f)
            table[281 + f] = fmt::format("F{}_Flat_3.png", f);
        return table;
    }();
    return files;
}

} // namespace

std::string keyImagePath(int keyCode) {
    const auto found = keyFiles().find(keyCode);
    // The end of the table must be ruled out before the entry is read. Code 0, for one, ends up as
    // "images/settings/input/unknown.png".
    return "images/settings/input/" + (found == keyFiles().end() ? std::string("unknown.png") : found->second);
}

InputKey::InputKey(int keyCode)
    : keyCode(keyCode), image(Graphics::GUI::DHNoesis::ImageCache::instance().get(keyImagePath(keyCode))) {
    Xaml::Reflection::RegisterType<InputKey>("InputKey", [](Xaml::TypeClassBuilder<InputKey>& type) {
        type.AddProperty("image", &InputKey::getImage);
    });
}

} // namespace Games::Components::Settings
