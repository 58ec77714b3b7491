#pragma once
#include <cstdint>

// The screens, as kept in CurrentScreen. 1 and 7 are not used.
enum class TGameScreen : std::uint8_t {
    gsNone = 0,
    gsMainMenu = 2,
    gsGame = 3,
    gsHelp = 4,
    gsOptions = 5,
    gsHighScore = 6,
    gsGameOver = 8,
};
