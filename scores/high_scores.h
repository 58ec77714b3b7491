#pragma once
// The local table of the ten best scores, best first, with its built-in
// defaults, the reset and the insert of a new score.

#include "app/game_screen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct TLocal_HighScores {
    std::string Name;
    std::int32_t Score = 0;

    bool operator==(const TLocal_HighScores&) const = default;
};

inline constexpr int HighScoreCount = 10;
using THighScoreTable = std::array<TLocal_HighScores, HighScoreCount>;

// The live table; HighScores[0] is rank 1.
extern THighScoreTable HighScores;

// Ten "ANONYMOUS" entries with 3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200, 100.
extern const THighScoreTable DefaultHighScores;

// Puts the built-in table back and switches to the high-score screen through
// switchScreen (the main window's SwitchScreen), which when the high-score
// screen is already shown writes Config.cfg with the reset table.
void ResetHighScores(const std::function<void(TGameScreen)>& switchScreen);

// The tenth score: a score enters the table only when it is above it.
std::int32_t HighScoreThreshold();
bool QualifiesForHighScores(std::int32_t score);

// The game-over screen's Enter: with Alt not held, a name that is not empty and a
// qualifying score, the score takes its rank and the entries from that rank down
// move one place down (the tenth leaves the table). Returns whether the score
// went in; the caller then submits it when asked to and switches to the
// high-score screen.
bool InsertHighScore(const std::string& playerName, std::int32_t score, bool altHeld);
