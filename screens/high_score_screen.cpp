// The high-score screen: the local table of ten, with the clear, back and view
// buttons.

#include "app/main_form.h"
#include "scores/high_scores.h"
#include "screens/screen_text.h"

#include <string>

namespace {
constexpr int FirstRowY = 198;
constexpr int RowPitch = 30;
} // namespace

void TMainForm::BuildHighScoreScreen() {
    ParkPointer();
    if (RestartMenuMusic) PlayMusic("1");
    RestartMenuMusic = false;
    AddStaticSprite("menuPodmenu", 17, 117, 0);
    AddStaticSprite("HighScore_head", 42, 168, 1);
    AddStaticSprite("HighScore_Clear_n", 38, 523, 2);
    AddStaticSprite("HighScore_View_n", 336, 523, 2);
    AddStaticSprite("HighScore_Back_n", 187, 523, 2);
    for (int row = 0; row < HighScoreCount; ++row)
        AddStaticSprite("HighScore_Table_row", 42, FirstRowY + RowPitch * row, 1);
    AddMainMenuColumn();
    AddMenuBackground();
}

// The clear dialog hides every text; the exit dialog hides the rows only.
void TMainForm::DrawHighScoreFrame() {
    DrawFrontEndSprites(true);
    if (GameClearHighScore.Checked) return;
    TCanvas& canvas = TextCanvas();
    WriteText(canvas, clWhite, 20, 170, 120, "HIGH SCORE");
    if (!GameMainExit.Checked) {
        for (int row = 0; row < HighScoreCount; ++row) {
            const int y = FirstRowY + RowPitch * row;
            const TLocal_HighScores& entry = HighScores[std::size_t(row)];
            WriteText(canvas, clBlack, 19, 85, y, std::to_string(row + 1));
            WriteText(canvas, clBlack, 19, 160, y, entry.Name);
            WriteText(canvas, clBlack, 19, 362, y, std::to_string(entry.Score));
        }
    }
    DXDraw.ReleaseCanvas();
}
