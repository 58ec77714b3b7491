#include "tests/screens/screen_fixture.h"

#include "platform/rounding.h"
#include "scores/high_scores.h"
#include "screens/menu_sprites.h"
#include "screens/palka.h"

#include <gtest/gtest.h>

using screen_test::Layout;
using screen_test::ScreenShell;

namespace {

// A window that has just ended a game with the given score.
class GameOverShell : public ScreenShell {
  public:
    explicit GameOverShell(std::int32_t score, const std::string& keptName = "") {
        // The fake mixer names a sample by its length: give the sound its name.
        Mixer.SampleNames[F().DXWaveList.FindWave("gameOver")->Sample] = "gameOver";
        Mixer.Log.clear();
        Music.Log.clear();
        F().Edit2.Text = keptName;
        F().Score = score;
        F().SwitchScreen(TGameScreen::gsGameOver);
    }
    bool PanelOpen() { return !SpritesOf<TEnter_Name>().empty(); }
};

bool Loaded(const FakeMusicPlayer& music, const std::string& file) {
    for (const std::string& line : music.Log)
        if (line.rfind("load " + file, 0) == 0) return true;
    return false;
}

} // namespace

TEST(GameOverScreen, ShowsItsPicturePlaysTrackThreeAndTheGameOverSound) {
    GameOverShell s(50);
    EXPECT_EQ(Layout(s), std::vector<std::string>{"gameOver 0,0 z-1"});
    EXPECT_TRUE(Loaded(s.Music, "Music/3.xm"));
    ASSERT_EQ(s.Mixer.Log.size(), 1u);
    EXPECT_NE(s.Mixer.Log[0].find("gameOver"), std::string::npos) << s.Mixer.Log[0];
    EXPECT_TRUE(s.F().Timer1.Enabled());
    EXPECT_EQ(s.F().Timer1.Interval(), 5000);
}

TEST(GameOverScreen, NamePanelOpensAfterFiveSecondsOnlyForAScoreAboveTheTenth) {
    struct Case {
        std::int32_t Score;
        bool Opens;
    };
    // The built-in table's tenth score is 100.
    for (const Case c : {Case{100, false}, Case{101, true}, Case{0, false}, Case{5000, true}}) {
        GameOverShell s(c.Score);
        s.Video.Cursor = TCursor::crHidden; // as the game left it
        s.RunFor(4990);
        EXPECT_FALSE(s.PanelOpen()) << c.Score;
        EXPECT_FALSE(s.F().GameEnterName.Checked);
        EXPECT_EQ(s.Video.Cursor, TCursor::crHidden);
        s.RunFor(20);
        EXPECT_EQ(s.PanelOpen(), c.Opens) << c.Score;
        EXPECT_EQ(s.F().GameEnterName.Checked, c.Opens);
        EXPECT_FALSE(s.F().Timer1.Enabled());
        EXPECT_EQ(s.Video.Cursor, TCursor::crDefault) << "the arrow shows without a pointer move";
        s.RunFor(20000);
        EXPECT_EQ(s.SpritesOf<TEnter_Name>().size(), c.Opens ? 1u : 0u) << "opens once";
    }
}

TEST(GameOverScreen, ThresholdIsTheTablesTenthScoreAtThatMoment) {
    ScreenShell s;
    HighScores[9].Score = 700;
    s.F().Score = 700;
    s.F().SwitchScreen(TGameScreen::gsGameOver);
    s.RunFor(5100);
    EXPECT_FALSE(s.F().GameEnterName.Checked);
    HighScores = DefaultHighScores;
}

TEST(GameOverScreen, EmptyNameStartsTypingAtOnceAKeptNameWaitsForAClick) {
    for (const std::string kept : {"", "ANNA"}) {
        GameOverShell s(500, kept);
        s.RunFor(5010);
        EXPECT_EQ(s.F().GamegoEdit.Checked, kept.empty());
        bool caretShown = false;
        for (int tick = 0; tick < 30; ++tick) {
            s.Ticks(1);
            caretShown = caretShown || !s.SpritesOf<Palka>().empty();
        }
        EXPECT_EQ(caretShown, kept.empty()) << "the caret blinks while typing";
        EXPECT_EQ(s.F().PlayerName, kept);
    }
}

TEST(GameOverScreen, PanelWritesScoreAndNameCentredOn400AsTheNameChanges) {
    GameOverShell s(12345, "AB");
    EXPECT_TRUE(s.Frame().empty()) << "nothing is written during the pause";
    s.RunFor(5010);
    const int letter = PixelHeightOfPoints(20) / 2; // a block letter's width
    for (const std::string name : {"AB", "ABC", ""}) {
        s.F().Edit2.Text = name;
        const auto texts = s.Frame();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Text, "12345");
        EXPECT_EQ(texts[0].X, 400 - int(RoundHalfEven(5 * letter / 2.0)));
        EXPECT_EQ(texts[0].Y, 210);
        EXPECT_EQ(texts[1].Text, name);
        EXPECT_EQ(texts[1].X, 400 - int(RoundHalfEven(int(name.size()) * letter / 2.0)));
        EXPECT_EQ(texts[1].Y, 310);
        for (const auto& t : texts) {
            EXPECT_EQ(t.Color, clBlack);
            EXPECT_EQ(t.Size, 20);
        }
        EXPECT_EQ(s.F().PlayerName, name);
    }
}

TEST(GameOverScreen, CaretStandsRightOfTheCentredName) {
    GameOverShell s(500);
    s.RunFor(5010);
    const int letter = PixelHeightOfPoints(20) / 2; // 13: odd widths round half to even
    for (const std::string name : {"", "A", "AB", "ABC"}) {
        s.F().Edit2.Text = name;
        s.F().CaretBlink = 30;
        s.Ticks(2); // the caret measures PlayerName as the previous tick left it
        const auto carets = s.SpritesOf<Palka>();
        ASSERT_FALSE(carets.empty()) << name;
        const int w = int(name.size()) * letter;
        EXPECT_EQ(carets.back()->X, RoundHalfEven(w / 2.0) + 402) << name;
        EXPECT_EQ(carets.back()->Y, 330);
    }
}

TEST(GameOverScreen, SendResultBoxTogglesASingleTick) {
    GameOverShell s(500);
    s.RunFor(5010);
    for (int clicks = 1; clicks <= 3; ++clicks) {
        s.F().GameSendResultClick();
        s.Ticks(1);
        const auto ticks = s.SpritesOf<TEnter_Name_Send>();
        EXPECT_EQ(ticks.size(), clicks % 2 ? 1u : 0u) << clicks;
        EXPECT_EQ(s.F().GameSendResult.Checked, clicks % 2 == 1);
        if (!ticks.empty()) {
            EXPECT_EQ(ticks[0]->X, 201);
            EXPECT_EQ(ticks[0]->Y, 358);
            EXPECT_EQ(int(ticks[0]->Z), 1);
        }
    }
}

TEST(GameOverScreen, TimerFiringOnAnotherScreenOnlyStopsIt) {
    GameOverShell s(5000);
    s.F().SwitchScreen(TGameScreen::gsMainMenu);
    s.Video.Cursor = TCursor::crHidden;
    s.RunFor(6000);
    EXPECT_FALSE(s.F().Timer1.Enabled());
    EXPECT_FALSE(s.F().GameEnterName.Checked);
    EXPECT_EQ(s.Video.Cursor, TCursor::crHidden);
}

TEST(GameOverScreen, ComingBackAfterAnotherGameStartsWithEveryFlagOffAndAFreshPause) {
    GameOverShell s(5000);
    s.RunFor(5010);
    s.F().GameSendResultClick();
    s.F().SwitchScreen(TGameScreen::gsHighScore);
    s.F().SwitchScreen(TGameScreen::gsGameOver);
    EXPECT_FALSE(s.F().GameEnterName.Checked);
    EXPECT_FALSE(s.F().GameSendResult.Checked);
    EXPECT_FALSE(s.F().GamegoEdit.Checked);
    EXPECT_TRUE(s.SpritesOf<TEnter_Name_Send>().empty());
    s.RunFor(4990);
    EXPECT_FALSE(s.PanelOpen());
    s.RunFor(20);
    EXPECT_TRUE(s.PanelOpen());
}
