#pragma once

// The kit's classic key numbering: printable keys are their lower-case ASCII
// code, the rest follow the long-standing numbering that the game's key
// tables were written against.
namespace Kit::Key {

enum Code : int {
    UNKNOWN = 0,
    BACKSPACE = 8,
    TAB = 9,
    CLEAR = 12,
    RETURN = 13,
    PAUSE = 19,
    ESCAPE = 27,
    SPACE = 32,
    DELETE = 127,

    KP0 = 256,
    KP1, KP2, KP3, KP4, KP5, KP6, KP7, KP8, KP9,
    KP_PERIOD = 266,
    KP_DIVIDE = 267,
    KP_MULTIPLY = 268,
    KP_MINUS = 269,
    KP_PLUS = 270,
    KP_ENTER = 271,
    KP_EQUALS = 272,

    UP = 273,
    DOWN = 274,
    RIGHT = 275,
    LEFT = 276,
    INSERT = 277,
    HOME = 278,
    END = 279,
    PAGEUP = 280,
    PAGEDOWN = 281,

    F1 = 282,
    F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14,
    F15 = 296,

    NUMLOCK = 300,
    CAPSLOCK = 301,
    SCROLLOCK = 302,
    RSHIFT = 303,
    LSHIFT = 304,
    RCTRL = 305,
    LCTRL = 306,
    RALT = 307,
    LALT = 308,
    RMETA = 309,
    LMETA = 310,
    LSUPER = 311,
    RSUPER = 312,
    MODE = 313,
    COMPOSE = 314,
    HELP = 315,
    PRINT = 316,
    SYSREQ = 317,
    BREAK = 318,
    MENU = 319,
    POWER = 320,
    EURO = 321,
    UNDO = 322,
};

} // namespace Kit::Key
