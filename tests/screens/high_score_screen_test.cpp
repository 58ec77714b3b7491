#include "tests/screens/screen_fixture.h"

#include "scores/high_scores.h"

#include <gtest/gtest.h>

using screen_test::ColumnAndBackground;
using screen_test::Concat;
using screen_test::Layout;
using screen_test::ScreenShell;

TEST(HighScoreScreen, BuildsPanelHeadButtonsTenRowsColumnAndBackground) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    std::vector<std::string> expected = {
        "menuPodmenu 17,117 z0", "HighScore_head 42,168 z1", "HighScore_Clear_n 38,523 z2",
        "HighScore_View_n 336,523 z2", "HighScore_Back_n 187,523 z2"};
    for (int y = 198; y <= 468; y += 30)
        expected.push_back("HighScore_Table_row 42," + std::to_string(y) + " z1");
    EXPECT_EQ(Layout(s), Concat(expected, ColumnAndBackground()));
}

TEST(HighScoreScreen, RowsShowTheTableInRankOrderUnderTheTitle) {
    ScreenShell s;
    HighScores = DefaultHighScores;
    HighScores[0] = {"ZED", 99999};
    HighScores[9] = {"", -5};
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    const std::vector<std::string> lines = s.FrameLines();
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], "170,120 20 white HIGH SCORE");
    for (int i = 0; i < 10; ++i) {
        const std::string y = std::to_string(198 + 30 * i);
        EXPECT_EQ(lines[std::size_t(1 + 3 * i)], "85," + y + " 19 black " + std::to_string(i + 1));
        EXPECT_EQ(lines[std::size_t(2 + 3 * i)],
                  "160," + y + " 19 black " + HighScores[std::size_t(i)].Name);
        EXPECT_EQ(lines[std::size_t(3 + 3 * i)],
                  "362," + y + " 19 black " + std::to_string(HighScores[std::size_t(i)].Score));
    }
    EXPECT_EQ(lines[2], "160,198 19 black ZED");
    EXPECT_EQ(lines[3], "362,198 19 black 99999");
    EXPECT_EQ(lines[6], "362,228 19 black 2500");
    EXPECT_EQ(lines[30], "362,468 19 black -5");
    HighScores = DefaultHighScores;
}

TEST(HighScoreScreen, ClearDialogHidesEveryTextAndTheExitDialogOnlyTheRows) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    s.F().GameClearHighScoreClick();
    EXPECT_TRUE(s.FrameLines().empty());
    s.F().GameClearHighScoreClick();
    EXPECT_EQ(s.FrameLines().size(), 31u);
    s.F().GameMainExitClick();
    EXPECT_EQ(s.FrameLines(), std::vector<std::string>{"170,120 20 white HIGH SCORE"});
}

TEST(HighScoreScreen, RestartsTheMenuMusicOnlyAfterAGame) {
    ScreenShell s;
    s.Music.Log.clear();
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    EXPECT_TRUE(s.Music.Log.empty());
    s.F().RestartMenuMusic = true; // as leaving the game leaves it
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    ASSERT_EQ(s.Music.Log.size(), 3u);
    EXPECT_EQ(s.Music.Log[1].rfind("load Music/1.xm", 0), 0u) << s.Music.Log[1];
    EXPECT_FALSE(s.F().RestartMenuMusic);
}
