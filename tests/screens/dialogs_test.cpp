// The exit dialog (also the game's pause-and-quit dialog), the clear dialog of
// the high-score screen, the sound and music flags, and closing the window.

#include "tests/screens/input_fixture.h"

#include "scores/high_scores.h"
#include "screens/menu_sprites.h"

#include <gtest/gtest.h>

#include <filesystem>

using input_test::InputShell;
using S = TGameScreen;

namespace {

constexpr int YesX = 300, NoX = 500, AnswerY = 360;

} // namespace

TEST(ExitDialog, OpensAndClosesWithCaptionPointerSoundAndItsSpritesOnEveryScreenThatHasIt) {
    InputShell s;
    for (S screen : {S::gsMainMenu, S::gsGame, S::gsHelp, S::gsOptions, S::gsHighScore}) {
        SCOPED_TRACE(input_test::ScreenName(screen));
        s.Show(screen);
        s.F().GameMainExitClick();
        EXPECT_TRUE(s.F().GameMainExit.Checked);
        EXPECT_EQ(s.Video.Caption, "Halvorne [Pause]");
        EXPECT_EQ(s.Video.Cursor, TCursor::crHandPoint);
        EXPECT_EQ(s.Sounds(), std::vector<std::string>{"pause"});
        ASSERT_EQ(s.SpritesOf<TMainExit>().size(), 1u);
        ASSERT_EQ(s.SpritesOf<TMainExit_Word>().size(), 1u);
        EXPECT_EQ(int(s.SpritesOf<TMainExit>()[0]->Z), 901);
        EXPECT_EQ(int(s.SpritesOf<TMainExit_Word>()[0]->Z), 902);

        s.Move(YesX, AnswerY); // a highlight that closing takes along
        EXPECT_EQ(s.Highlights(), "Exit_Main_Yes_d");
        s.Sounds();
        s.F().GameMainExitClick();
        EXPECT_FALSE(s.F().GameMainExit.Checked);
        EXPECT_EQ(s.Video.Caption, "Halvorne");
        EXPECT_EQ(s.Video.Cursor, TCursor::crHidden);
        EXPECT_EQ(s.Sounds(), std::vector<std::string>{"after_pause"});
        EXPECT_TRUE(s.SpritesOf<TMenu>().empty());
        EXPECT_TRUE(s.SpritesOf<TMenuGame>().empty());
        EXPECT_EQ(s.F().CurrentScreen, screen) << "the screen stays";
    }
}

TEST(ExitDialog, StaysShutOnTheGameOverScreenAndWhilePaused) {
    InputShell s;
    s.Show(S::gsGameOver);
    s.F().GameMainExitClick();
    EXPECT_FALSE(s.F().GameMainExit.Checked);
    s.Show(S::gsGame);
    s.F().Game.Paused = true;
    s.F().GameMainExitClick();
    EXPECT_FALSE(s.F().GameMainExit.Checked);
    EXPECT_TRUE(s.SpritesOf<TMainExit>().empty());
    EXPECT_TRUE(s.Sounds().empty());
}

TEST(ExitDialog, ClosingHidesThePointerAndTheNextMoveShowsTheArrow) {
    InputShell s;
    s.Show(S::gsHelp, true);
    s.F().GameMainExitClick();
    EXPECT_EQ(s.Video.Cursor, TCursor::crHidden);
    s.Move(200, 300);
    EXPECT_EQ(s.Video.Cursor, TCursor::crDefault);
}

TEST(ClearDialog, OpensSilentlyAndClosingRemovesItsSprites) {
    InputShell s;
    s.Show(S::gsHighScore);
    const std::string caption = s.Video.Caption;
    const TCursor cursor = s.Video.Cursor;
    s.F().GameClearHighScoreClick();
    EXPECT_TRUE(s.F().GameClearHighScore.Checked);
    ASSERT_EQ(s.SpritesOf<TClearHighScore>().size(), 1u);
    ASSERT_EQ(s.SpritesOf<TClearHighScore_Word>().size(), 1u);
    EXPECT_EQ(int(s.SpritesOf<TClearHighScore>()[0]->Z), 801);
    EXPECT_EQ(s.Video.Caption, caption);
    EXPECT_EQ(s.Video.Cursor, cursor);
    EXPECT_TRUE(s.Sounds().empty());
    s.Move(NoX, AnswerY);
    s.F().GameClearHighScoreClick();
    EXPECT_FALSE(s.F().GameClearHighScore.Checked);
    EXPECT_TRUE(s.SpritesOf<TMenu>().empty());
    EXPECT_TRUE(s.SpritesOf<TMenuGame>().empty());
    EXPECT_TRUE(s.Sounds().empty());
}

// Yes on a menu screen quits without writing Config.cfg; No goes to the main
// menu. In the game Yes ends the game, No lets play go on.
TEST(Dialogs, YesAndNoOnEachScreen) {
    struct Case {
        S Screen;
        bool ClearOpen;
        int X;
        std::int32_t Score;
        bool Quits;
        S Then;
        bool InPlay;
    };
    // The built-in table's tenth score is 100.
    const Case cases[] = {
        {S::gsMainMenu, false, YesX, 0, true, S::gsMainMenu, false},
        {S::gsHelp, false, YesX, 0, true, S::gsHelp, false},
        {S::gsOptions, false, YesX, 0, true, S::gsOptions, false},
        {S::gsHighScore, false, YesX, 0, true, S::gsHighScore, false},
        {S::gsHighScore, true, YesX, 0, true, S::gsHighScore, false},
        {S::gsMainMenu, false, NoX, 0, false, S::gsMainMenu, false},
        {S::gsHelp, false, NoX, 0, false, S::gsMainMenu, false},
        {S::gsOptions, false, NoX, 0, false, S::gsMainMenu, false},
        {S::gsHighScore, false, NoX, 0, false, S::gsMainMenu, false},
        {S::gsHighScore, true, NoX, 0, false, S::gsMainMenu, false},
        {S::gsGame, false, YesX, 101, false, S::gsGameOver, false},
        {S::gsGame, false, YesX, 100, false, S::gsMainMenu, false},
        {S::gsGame, false, NoX, 5000, false, S::gsGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(input_test::ScreenName(c.Screen)) +
                     (c.ClearOpen ? " with the clear dialog" : "") +
                     (c.X == YesX ? " yes" : " no") + " score " + std::to_string(c.Score));
        InputShell s;
        s.Show(c.Screen, true, c.ClearOpen);
        s.F().Score = c.Score; // a new game starts from 0
        s.F().Game.InPlay = false;
        std::filesystem::remove("Config.cfg");
        s.Click(c.X, AnswerY);
        EXPECT_EQ(s.App.Terminated(), c.Quits);
        EXPECT_EQ(s.F().CurrentScreen, c.Then);
        EXPECT_FALSE(s.F().GameMainExit.Checked);
        EXPECT_EQ(s.F().GameClearHighScore.Checked, c.Quits && c.ClearOpen);
        EXPECT_EQ(s.F().Game.InPlay, c.InPlay);
        const auto sounds = s.Sounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds[0], "button_down");
        if (c.Quits) {
            EXPECT_FALSE(std::filesystem::exists("Config.cfg"));
        }
        s.Ticks(1);
        EXPECT_TRUE(s.SpritesOf<TMenu>().empty());
    }
}

TEST(ClearDialog, YesWritesTheBuiltInTableAtOnceAndNoKeepsTheTable) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        InputShell s;
        HighScores[0] = {"ZED", 9999};
        s.Show(S::gsHighScore, false, true);
        std::filesystem::remove("Config.cfg");
        s.Click(yes ? YesX : NoX, AnswerY);
        EXPECT_EQ(HighScores == DefaultHighScores, yes);
        EXPECT_EQ(std::filesystem::exists("Config.cfg"), yes);
        EXPECT_EQ(s.F().CurrentScreen, S::gsHighScore);
        EXPECT_FALSE(s.F().GameClearHighScore.Checked);
        EXPECT_EQ(s.Sounds(), std::vector<std::string>{"button_down"});
        s.Ticks(1);
        EXPECT_TRUE(s.SpritesOf<TMenu>().empty());
        HighScores = DefaultHighScores;
    }
}

// A close request never ends the program; it opens the exit dialog where Esc
// could, ending a pause first.
TEST(FormClose, OpensTheExitDialogWhereEscCould) {
    struct Case {
        S Screen;
        bool ExitOpen;
        bool ClearOpen;
        bool Paused;
        bool Banner;
        bool Opens;
        bool InPlayAfter;
    };
    const Case cases[] = {
        {S::gsMainMenu, false, false, false, false, true, false},
        {S::gsHelp, false, false, false, false, true, false},
        {S::gsOptions, false, false, false, false, true, false},
        {S::gsHighScore, false, false, false, false, true, false},
        {S::gsHighScore, false, true, false, false, true, false}, // over the clear dialog
        {S::gsGame, false, false, false, false, true, false},     // play stops
        {S::gsGame, false, false, true, false, true, false},      // the pause ends
        {S::gsGame, false, false, false, true, false, true},      // the level banner
        {S::gsGameOver, false, false, false, false, false, false},
        {S::gsMainMenu, true, false, false, false, true, false}, // open already
        {S::gsGame, true, false, false, false, true, false},
    };
    InputShell s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(input_test::ScreenName(c.Screen)) + (c.ExitOpen ? " open" : "") +
                     (c.ClearOpen ? " clear" : "") + (c.Paused ? " paused" : "") +
                     (c.Banner ? " banner" : ""));
        s.Show(c.Screen, c.ExitOpen, c.ClearOpen);
        TMainForm& f = s.F();
        f.Game.InPlay = c.Screen == S::gsGame && !c.ExitOpen && !c.Paused;
        f.Game.Paused = c.Paused;
        if (c.Banner) f.Timer_Level.SetEnabled(true);
        PlatformEvent close;
        close.Kind = EventKind::CloseRequest;
        s.Video.Push(close);
        s.Ticks(1);
        EXPECT_FALSE(s.App.Terminated());
        EXPECT_EQ(f.GameMainExit.Checked, c.Opens);
        EXPECT_EQ(s.SpritesOf<TMainExit>().size(), c.Opens ? 1u : 0u);
        EXPECT_EQ(f.CurrentScreen, c.Screen);
        EXPECT_EQ(f.Game.InPlay, c.InPlayAfter);
        EXPECT_EQ(f.Game.Paused, c.Paused && !c.Opens);
        EXPECT_EQ(f.GameClearHighScore.Checked, c.ClearOpen);
    }
}

TEST(Flags, SoundAndMusicClicksOnlyToggleTheirFlag) {
    InputShell s;
    s.Music.Log.clear();
    s.F().GameSoundClick();
    s.F().GameMusicClick();
    EXPECT_FALSE(s.F().GameSound.Checked);
    EXPECT_FALSE(s.F().GameMusic.Checked);
    s.F().GameSoundClick();
    s.F().GameMusicClick();
    EXPECT_TRUE(s.F().GameSound.Checked);
    EXPECT_TRUE(s.F().GameMusic.Checked);
    EXPECT_TRUE(s.Music.Log.empty()) << "the callers start and stop the music";
    EXPECT_TRUE(s.Sounds().empty());
}
