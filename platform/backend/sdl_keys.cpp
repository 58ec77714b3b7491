#include "platform/backend/sdl_platform.h"
#include "platform/keys.h"

#include <SDL.h>

int VirtualKeyFromScancode(int scancode, int keycode, bool numLock) {
    // Letters follow the layout, as on the original system.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return scancode - SDL_SCANCODE_A + 'A';
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return scancode - SDL_SCANCODE_1 + '1';
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return scancode - SDL_SCANCODE_F1 + vk::F1;

    // The numeric pad gives digits with Num Lock on and the movement keys without.
    struct PadKey {
        SDL_Scancode Code;
        int Digit;
        int Movement;
    };
    static constexpr PadKey pad[] = {
        {SDL_SCANCODE_KP_0, vk::Numpad0 + 0, vk::Insert},
        {SDL_SCANCODE_KP_1, vk::Numpad0 + 1, vk::End},
        {SDL_SCANCODE_KP_2, vk::Numpad0 + 2, vk::Down},
        {SDL_SCANCODE_KP_3, vk::Numpad0 + 3, vk::Next},
        {SDL_SCANCODE_KP_4, vk::Numpad0 + 4, vk::Left},
        {SDL_SCANCODE_KP_5, vk::Numpad0 + 5, vk::Clear},
        {SDL_SCANCODE_KP_6, vk::Numpad0 + 6, vk::Right},
        {SDL_SCANCODE_KP_7, vk::Numpad0 + 7, vk::Home},
        {SDL_SCANCODE_KP_8, vk::Numpad0 + 8, vk::Up},
        {SDL_SCANCODE_KP_9, vk::Numpad0 + 9, vk::Prior},
        {SDL_SCANCODE_KP_PERIOD, vk::Decimal, vk::Delete},
    };
    for (const PadKey& p : pad)
        if (scancode == p.Code) return numLock ? p.Digit : p.Movement;

    struct Key {
        SDL_Scancode Code;
        int Vk;
    };
    static constexpr Key keys[] = {
        {SDL_SCANCODE_BACKSPACE, vk::Back},
        {SDL_SCANCODE_TAB, vk::Tab},
        {SDL_SCANCODE_RETURN, vk::Return},
        {SDL_SCANCODE_RETURN2, vk::Return},
        {SDL_SCANCODE_KP_ENTER, vk::Return},
        {SDL_SCANCODE_LSHIFT, vk::Shift},
        {SDL_SCANCODE_RSHIFT, vk::Shift},
        {SDL_SCANCODE_LCTRL, vk::Control},
        {SDL_SCANCODE_RCTRL, vk::Control},
        {SDL_SCANCODE_LALT, vk::Menu},
        {SDL_SCANCODE_RALT, vk::Menu},
        {SDL_SCANCODE_PAUSE, vk::Pause},
        {SDL_SCANCODE_CAPSLOCK, vk::Capital},
        {SDL_SCANCODE_ESCAPE, vk::Escape},
        {SDL_SCANCODE_SPACE, vk::Space},
        {SDL_SCANCODE_PAGEUP, vk::Prior},
        {SDL_SCANCODE_PAGEDOWN, vk::Next},
        {SDL_SCANCODE_END, vk::End},
        {SDL_SCANCODE_HOME, vk::Home},
        {SDL_SCANCODE_LEFT, vk::Left},
        {SDL_SCANCODE_UP, vk::Up},
        {SDL_SCANCODE_RIGHT, vk::Right},
        {SDL_SCANCODE_DOWN, vk::Down},
        {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot},
        {SDL_SCANCODE_INSERT, vk::Insert},
        {SDL_SCANCODE_DELETE, vk::Delete},
        {SDL_SCANCODE_LGUI, vk::LWin},
        {SDL_SCANCODE_RGUI, vk::RWin},
        {SDL_SCANCODE_APPLICATION, vk::Apps},
        {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
        {SDL_SCANCODE_KP_PLUS, vk::Add},
        {SDL_SCANCODE_KP_MINUS, vk::Subtract},
        {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
        {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
        {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
        {SDL_SCANCODE_SEMICOLON, vk::OemSemicolon},
        {SDL_SCANCODE_EQUALS, vk::OemPlus},
        {SDL_SCANCODE_COMMA, vk::OemComma},
        {SDL_SCANCODE_MINUS, vk::OemMinus},
        {SDL_SCANCODE_PERIOD, vk::OemPeriod},
        {SDL_SCANCODE_SLASH, vk::OemSlash},
        {SDL_SCANCODE_GRAVE, vk::OemTilde},
        {SDL_SCANCODE_LEFTBRACKET, vk::OemOpenBracket},
        {SDL_SCANCODE_BACKSLASH, vk::OemBackslash},
        {SDL_SCANCODE_RIGHTBRACKET, vk::OemCloseBracket},
        {SDL_SCANCODE_APOSTROPHE, vk::OemQuote},
        {SDL_SCANCODE_NONUSBACKSLASH, vk::OemLessGreater},
    };
    for (const Key& k : keys)
        if (scancode == k.Code) return k.Vk;
    return 0;
}
