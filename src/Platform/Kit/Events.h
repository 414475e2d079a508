/*
 * Defines the key and mouse events that a window's signals carry to their slots. Both build on
 * Event, whose handled flag EventSignal::emitEvent checks after each slot to decide whether to go
 * on. Modifier keys and held mouse buttons share one bit mask, which the is...Down methods test.
 */
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace Kit {

class Window;

// Modifier bits carried by key and mouse events.
enum Modifier : unsigned {
    // One bit each, so states combine with |: shift and control together are 1 | 4 = 5.
    SHIFT_DOWN = 1u << 0,
    ALT_DOWN = 1u << 1,
    CTRL_DOWN = 1u << 2,
    META_DOWN = 1u << 3,
    // Which mouse buttons are held during a drag or move.
    LEFT_DOWN = 1u << 4,
    RIGHT_DOWN = 1u << 5,
    MIDDLE_DOWN = 1u << 6,
};

// Base of every window event: the window it came from and the flag a handler
// sets to stop the event going to handlers of lower priority.
class Event {
public:
    // The pointer is only stored, never deleted here, and is null for a default event.
    explicit Event(Window* window = nullptr) : window(window) {}

    Window* getWindow() const { return window; }
    bool isHandled() const { return handled; }
    // The flag lives in this object, so a slot that takes the event by value marks just its own
    // copy.
    void setHandled(bool value = true) { handled = value; }

private:
    Window* window = nullptr;
    bool handled = false;
};

class KeyEvent : public Event {
public:
    KeyEvent() = default;
    KeyEvent(Window* window, int code, char32_t character, unsigned modifiers, int32_t nativeCode)
        : Event(window), code(code), character(character), modifiers(modifiers), nativeCode(nativeCode) {}

    int getCode() const { return code; }
    // The typed character, 0 for keys that type nothing.
    char32_t getCharUtf32() const { return character; }
    // Only ASCII fits: a typed é is 233 and gives 0, so other text must be read with getCharUtf32.
    char getChar() const { return character < 128 ? static_cast<char>(character) : 0; }
    unsigned getModifiers() const { return modifiers; }
    int32_t getNativeKeyCode() const { return nativeCode; }
    bool isShiftDown() const { return modifiers & SHIFT_DOWN; }
    bool isAltDown() const { return modifiers & ALT_DOWN; }
    bool isControlDown() const { return modifiers & CTRL_DOWN; }
    bool isMetaDown() const { return modifiers & META_DOWN; }

    // Replaces the typed character after construction; getChar follows it, while the key code
    // stays the same.
    void setCharUtf32(char32_t value) { character = value; }

private:
    int code = 0;
    char32_t character = 0;
    unsigned modifiers = 0;
    int32_t nativeCode = 0;
};

class MouseEvent : public Event {
public:
    // The order differs from the held-button bits, so one cannot be shifted into the other:
    // LEFT_DOWN << (RIGHT - 1) is 1 << 6, which is MIDDLE_DOWN.
    enum Button : int { NONE = 0, LEFT = 1, MIDDLE = 2, RIGHT = 3 };

    MouseEvent() = default;
    MouseEvent(Window* window, int button, glm::ivec2 pos, unsigned modifiers, float wheelIncrement,
               uint32_t nativeModifiers)
        : Event(window), button(button), pos(pos), modifiers(modifiers), wheelIncrement(wheelIncrement),
          nativeModifiers(nativeModifiers) {}

    int getButton() const { return button; }
    bool isLeft() const { return button == LEFT; }
    bool isRight() const { return button == RIGHT; }
    bool isMiddle() const { return button == MIDDLE; }
    // Reads the held state from the mask, whereas isLeft compares the event's own button; during a
    // move the two can differ.
    bool isLeftDown() const { return modifiers & LEFT_DOWN; }
    bool isRightDown() const { return modifiers & RIGHT_DOWN; }
    bool isMiddleDown() const { return modifiers & MIDDLE_DOWN; }
    bool isShiftDown() const { return modifiers & SHIFT_DOWN; }
    bool isAltDown() const { return modifiers & ALT_DOWN; }
    bool isControlDown() const { return modifiers & CTRL_DOWN; }
    bool isMetaDown() const { return modifiers & META_DOWN; }

    glm::ivec2 getPos() const { return pos; }
    int getX() const { return pos.x; }
    int getY() const { return pos.y; }
    void setPos(glm::ivec2 value) { pos = value; }
    unsigned getModifiers() const { return modifiers; }
    float getWheelIncrement() const { return wheelIncrement; }
    uint32_t getNativeModifiers() const { return nativeModifiers; }

private:
    int button = NONE;
    glm::ivec2 pos{0};
    unsigned modifiers = 0;
    float wheelIncrement = 0.0f;
    uint32_t nativeModifiers = 0;
};

} // namespace Kit
