#include "platform/backend/sdl_platform.h"
#include "platform/keys.h"

#include <gtest/gtest.h>

// Scancodes are USB usage numbers; keycodes are the characters a layout gives.
TEST(KeyMapping, GivesTheWindowsVirtualKeyOfEachKey) {
    struct Case {
        const char* Key;
        int Scancode;
        int Keycode;
        bool NumLock;
        int Expected;
    };
    const Case cases[] = {
        {"A", 4, 'a', false, 'A'},
        {"Z", 29, 'z', false, 'Z'},
        {"Q on a layout that gives a", 20, 'a', false, 'A'},
        {"1", 30, '1', false, '1'},
        {"0", 39, '0', false, '0'},
        {"Enter", 40, 13, false, vk::Return},
        {"pad Enter", 88, 0, true, vk::Return},
        {"Esc", 41, 27, false, vk::Escape},
        {"Backspace", 42, 8, false, vk::Back},
        {"Space", 44, ' ', false, vk::Space},
        {"F1", 58, 0, false, vk::F1},
        {"F12", 69, 0, false, vk::F1 + 11},
        {"pad 8 with Num Lock", 96, 0, true, vk::Numpad0 + 8},
        {"pad 0 with Num Lock", 98, 0, true, vk::Numpad0},
        {"pad 8 without Num Lock", 96, 0, false, vk::Up},
        {"pad 4 without Num Lock", 92, 0, false, vk::Left},
        {"Up", 82, 0, false, vk::Up},
        {"Down", 81, 0, false, vk::Down},
        {"Left", 80, 0, false, vk::Left},
        {"Right", 79, 0, false, vk::Right},
        {"left Ctrl", 224, 0, false, vk::Control},
        {"right Alt", 230, 0, false, vk::Menu},
        {"left Shift", 225, 0, false, vk::Shift},
        {"P", 19, 'p', false, 'P'},
        {"minus", 45, '-', false, vk::OemMinus},
        {"Delete", 76, 127, false, vk::Delete},
        {"unknown", 0, 0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromScancode(c.Scancode, c.Keycode, c.NumLock), c.Expected) << c.Key;
}
