#include "tests/screens/screen_fixture.h"

#include "scores/high_scores.h"
#include "screens/menu_sprites.h"
#include "screens/palka.h"

#include <gtest/gtest.h>

#include <map>

using screen_test::Layout;
using screen_test::ScreenShell;

namespace {

// Block letters, except for the texts given a width of their own.
class MeasuredFonts : public BlockFontRenderer {
  public:
    std::map<std::string, int> Widths;
    int TextWidth(const std::string& fontName, int pixelHeight, const std::string& text) override {
        const auto it = Widths.find(text);
        return it != Widths.end() ? it->second
                                  : BlockFontRenderer::TextWidth(fontName, pixelHeight, text);
    }
};

// A window that has just ended a game with the given score.
class GameOverShell : public ScreenShell {
  public:
    explicit GameOverShell(std::int32_t score, const std::string& keptName = "") {
        Enter(score, keptName);
    }
    GameOverShell(IFontRenderer& fonts, std::int32_t score) : ScreenShell(fonts) {
        Enter(score, "");
    }
    void Enter(std::int32_t score, const std::string& keptName) {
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

// The threshold is the table's tenth score when the pause ends.
TEST(GameOverScreen, NamePanelOpensAfterFiveSecondsOnlyForAScoreAboveTheTenth) {
    struct Case {
        std::int32_t Tenth, Score;
        bool Opens;
    };
    const Case cases[] = {{100, 100, false}, {100, 101, true},  {100, 0, false},
                          {100, 5000, true}, {700, 700, false}, {700, 701, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.Score) + " over " + std::to_string(c.Tenth));
        GameOverShell s(c.Score);
        s.Video.Cursor = TCursor::crHidden; // as the game left it
        s.RunFor(4990);
        EXPECT_FALSE(s.PanelOpen());
        EXPECT_FALSE(s.F().GameEnterName.Checked);
        EXPECT_EQ(s.Video.Cursor, TCursor::crHidden);
        HighScores[9].Score = c.Tenth;
        s.RunFor(20);
        EXPECT_EQ(s.PanelOpen(), c.Opens);
        EXPECT_EQ(s.F().GameEnterName.Checked, c.Opens);
        EXPECT_FALSE(s.F().Timer1.Enabled());
        EXPECT_EQ(s.Video.Cursor, TCursor::crDefault) << "the arrow shows without a pointer move";
        s.RunFor(20000);
        EXPECT_EQ(s.SpritesOf<TEnter_Name>().size(), c.Opens ? 1u : 0u) << "opens once";
        HighScores = DefaultHighScores;
    }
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

// Half widths round half to even: 22.5 to 22 and 23.5 to 24.
TEST(GameOverScreen, PanelWritesScoreAndNameCentredOn400AsTheNameChanges) {
    MeasuredFonts fonts;
    fonts.Widths = {{"12345", 45}, {"AB", 47}, {"ABC", 20}, {"", 0}};
    GameOverShell s(fonts, 12345);
    s.F().Edit2.Text = "AB";
    EXPECT_TRUE(s.Frame().empty()) << "nothing is written during the pause";
    s.RunFor(5010);
    struct Case {
        std::string Name;
        int X;
    };
    for (const Case& c : {Case{"AB", 376}, Case{"ABC", 390}, Case{"", 400}}) {
        s.F().Edit2.Text = c.Name;
        const auto texts = s.Frame();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Text, "12345");
        EXPECT_EQ(texts[0].X, 378);
        EXPECT_EQ(texts[0].Y, 210);
        EXPECT_EQ(texts[1].Text, c.Name);
        EXPECT_EQ(texts[1].X, c.X);
        EXPECT_EQ(texts[1].Y, 310);
        for (const auto& t : texts) {
            EXPECT_EQ(t.Color, clBlack);
            EXPECT_EQ(t.Size, 20);
        }
        EXPECT_EQ(s.F().PlayerName, c.Name);
    }
}

// The caret stands 2 pixels right of the centred name's end: 402 plus the
// half width rounded half to even.
TEST(GameOverScreen, CaretStandsRightOfTheCentredName) {
    MeasuredFonts fonts;
    fonts.Widths = {{"", 0}, {"A", 5}, {"AB", 7}, {"ABC", 6}};
    GameOverShell s(fonts, 500);
    s.RunFor(5010);
    struct Case {
        std::string Name;
        int X;
    };
    for (const Case& c : {Case{"", 402}, Case{"A", 404}, Case{"AB", 406}, Case{"ABC", 405}}) {
        s.F().Edit2.Text = c.Name;
        s.F().CaretBlink = 30;
        s.Ticks(2); // the caret measures PlayerName as the previous tick left it
        const auto carets = s.SpritesOf<Palka>();
        ASSERT_FALSE(carets.empty()) << c.Name;
        EXPECT_EQ(carets.back()->X, c.X) << c.Name;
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
