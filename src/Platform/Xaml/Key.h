/*
 * Numbers for keys and mouse buttons, in two separate series that both start at 0. For digits,
 * letters, number pad and function keys just some ends of each run are named.
 */
#pragma once

namespace Xaml {

// The kit's key numbers.
enum Key : int {
    Key_None = 0, Key_Cancel = 1, Key_Back = 2, Key_Tab = 3, Key_LineFeed = 4, Key_Clear = 5, Key_Return = 6,
    Key_Pause = 7, Key_Capital = 8, Key_Escape = 13, Key_Space = 18, Key_PageUp = 19, Key_PageDown = 20,
    Key_End = 21, Key_Home = 22, Key_Left = 23, Key_Up = 24, Key_Right = 25, Key_Down = 26, Key_Select = 27,
    Key_Print = 28, Key_Execute = 29, Key_PrintScreen = 30, Key_Insert = 31, Key_Delete = 32, Key_Help = 33,
    // Keys between two named ends are reached by adding: Key_D0 + 5 is 39, the digit 5, and Key_A
    // + 2 is 46, the letter C.
    Key_D0 = 34, Key_D9 = 43, Key_A = 44, Key_Z = 69, Key_LWin = 70, Key_RWin = 71, Key_Apps = 72, Key_Sleep = 73,
    Key_NumPad0 = 74, Key_NumPad9 = 83, Key_Multiply = 84, Key_Add = 85, Key_Separator = 86, Key_Subtract = 87,
    Key_Decimal = 88, Key_Divide = 89, Key_F1 = 90, Key_F12 = 101, Key_F24 = 113, Key_NumLock = 114,
    Key_Scroll = 115, Key_LeftShift = 116, Key_RightShift = 117, Key_LeftCtrl = 118, Key_RightCtrl = 119,
    Key_LeftAlt = 120, Key_RightAlt = 121,
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

} // namespace Xaml
