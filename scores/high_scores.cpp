#include "scores/high_scores.h"

#include <algorithm>

THighScoreTable HighScores;

const THighScoreTable DefaultHighScores = {{
    {"ANONYMOUS", 3000},
    {"ANONYMOUS", 2500},
    {"ANONYMOUS", 2000},
    {"ANONYMOUS", 1500},
    {"ANONYMOUS", 1000},
    {"ANONYMOUS", 500},
    {"ANONYMOUS", 400},
    {"ANONYMOUS", 300},
    {"ANONYMOUS", 200},
    {"ANONYMOUS", 100},
}};

void ResetHighScores(const std::function<void(TGameScreen)>& switchScreen) {
    HighScores = DefaultHighScores;
    switchScreen(TGameScreen::gsHighScore);
}

std::int32_t HighScoreThreshold() {
    return HighScores[HighScoreCount - 1].Score;
}

bool QualifiesForHighScores(std::int32_t score) {
    return score > HighScoreThreshold();
}

bool InsertHighScore(const std::string& playerName, std::int32_t score, bool altHeld) {
    if (altHeld || playerName.empty() || !QualifiesForHighScores(score)) return false;
    // The rank counts the beaten entries among ranks 1 to 9, an equal score
    // counting as beaten; a table edited out of order still gets a rank from it.
    int rank = HighScoreCount;
    for (int k = 0; k < HighScoreCount - 1; ++k)
        if (HighScores[k].Score <= score) --rank;
    auto at = HighScores.begin() + (rank - 1);
    std::move_backward(at, HighScores.end() - 1, HighScores.end());
    *at = {playerName, score};
    return true;
}
