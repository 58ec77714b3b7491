/*
 * Checks the options screen by entering it on a shell's form and reading back sprites, text lines
 * and flags. The country text sits in Edit1, drawing a frame copies it into Country, and the caret
 * places itself by the width of Country, so a change reaches the caret one tick after the text.
 * Tests that care about editing settle Edit1 before SwitchScreen, because entering decides from it
 * whether editing starts. Time moves by explicit ticks, which lets the blink be checked tick by
 * tick.
 */
#include "tests/screens/screen_fixture.h"

#include "screens/palka.h"

#include <gtest/gtest.h>

using screen_test::ColumnAndBackground;
using screen_test::Concat;
using screen_test::Layout;
using screen_test::ScreenShell;

TEST(OptionsScreen, BuildsPanelColumnBackgroundThenCountryFrameAndBackButton) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsOptions);
    EXPECT_EQ(Layout(s), Concat(Concat({"menuPodmenu 17,117 z0"}, ColumnAndBackground()),
                                {"Options_Country 266,340 z1", "Options_Back_n 187,523 z1"}));
    EXPECT_EQ(s.F().CaretBlink, 30);
}

TEST(OptionsScreen, EachSettingShowsItsCurrentChoiceInWhiteOverItsLabel) {
    struct Case {
        bool FullScreen, Music, Sound;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {false,
         true,
         true,
         {"269,343 18 black NORWAY", "195,120 20 white OPTIONS",
          "62,255 18 black DISPLAY: WINDOW \\ FULL SCREEN", "175,255 18 white WINDOW",
          "62,285 18 black MUSIC: ON \\ OFF", "151,285 18 white ON",
          "62,315 18 black SOUND: ON \\ OFF", "162,315 18 white ON",
          "62,345 18 black YOUR COUNTRY:"}},
        {true,
         false,
         false,
         {"269,343 18 black NORWAY", "195,120 20 white OPTIONS",
          "62,255 18 black DISPLAY: WINDOW \\ FULL SCREEN", "301,255 18 white FULL SCREEN",
          "62,285 18 black MUSIC: ON \\ OFF", "208,285 18 white OFF",
          "62,315 18 black SOUND: ON \\ OFF", "219,315 18 white OFF",
          "62,345 18 black YOUR COUNTRY:"}},
    };
    for (const Case& c : cases) {
        ScreenShell s;
        s.F().Edit1.Text = "NORWAY";
        s.F().SwitchScreen(TGameScreen::gsOptions);
        // The flags themselves, as the settings lines read them.
        s.F().GameFullScreen.Checked = c.FullScreen;
        s.F().GameMusic.Checked = c.Music;
        s.F().GameSound.Checked = c.Sound;
        EXPECT_EQ(s.FrameLines(), c.Lines);
        // The test did not write Country; it holds the text because drawing the frame copied Edit1
        // into it.
        EXPECT_EQ(s.F().Country, "NORWAY");
    }
}

TEST(OptionsScreen, ExitDialogLeavesOnlyTheTitle) {
    ScreenShell s;
    s.F().Edit1.Text = "NORWAY";
    s.F().SwitchScreen(TGameScreen::gsOptions);
    s.F().GameMainExitClick();
    EXPECT_EQ(s.FrameLines(), std::vector<std::string>{"195,120 20 white OPTIONS"});
}

// Editing starts on entering only when the country is empty, with the caret at
// the field's start; a kept country shows no caret until editing starts.
TEST(OptionsScreen, EmptyCountryStartsEditingWithTheCaretAtTheFieldsStart) {
    for (const std::string country : {"", "NORWAY"}) {
        SCOPED_TRACE("country '" + country + "'");
        ScreenShell s;
        s.F().Edit1.Text = country;
        s.F().SwitchScreen(TGameScreen::gsOptions);
        EXPECT_EQ(s.F().GamegoEdit.Checked, country.empty());
        s.Ticks(1);
        const auto carets = s.SpritesOf<Palka>();
        if (!country.empty()) {
            // Tick 40 is tick 10 of the second 30-tick blink, when a running caret shows, so
            // finding none here cannot be put down to the hidden half.
            s.Ticks(39);
            EXPECT_TRUE(carets.empty() && s.SpritesOf<Palka>().empty());
            continue;
        }
        ASSERT_EQ(carets.size(), 1u);
        EXPECT_EQ(carets[0]->X, 272);
        EXPECT_EQ(carets[0]->Y, 360);
        EXPECT_EQ(int(carets[0]->Z), 800);
        EXPECT_TRUE(carets[0]->PixelTest);
    }
}

TEST(OptionsScreen, CaretFollowsTheCountryOneTickLateAndBlinksFourteenOnSixteenOff) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsOptions);
    s.Ticks(1);
    s.F().Edit1.Text = "AB"; // as typing leaves it
    s.Ticks(1);
    // The caret measured Country before the renderer copied the new text in.
    EXPECT_EQ(s.F().CountryTextWidth, 0);
    s.Ticks(1);
    // The halving is done before the doubling, so an odd pixel height loses its half for each
    // letter: a height of 25 would give 2 * 12 = 24, not 25.
    const int width = 2 * (PixelHeightOfPoints(18) / 2); // two block letters
    EXPECT_EQ(s.F().CountryTextWidth, width);
    EXPECT_EQ(s.SpritesOf<Palka>().front()->X, width + 272);
    // Ticks 1..14 show the caret, 15..30 hide it.
    s.Ticks(11);
    EXPECT_FALSE(s.SpritesOf<Palka>().empty());
    s.Ticks(1);
    EXPECT_TRUE(s.SpritesOf<Palka>().empty());
    // The ticks so far are 1 + 1 + 1 + 11 + 1 = 15; 16 more reach tick 31, which is tick 1 of the
    // next blink and shows the caret again.
    s.Ticks(16);
    EXPECT_FALSE(s.SpritesOf<Palka>().empty());
}

TEST(OptionsScreen, LeavingEndsCountryEditing) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsOptions);
    s.F().SwitchScreen(TGameScreen::gsMainMenu);
    EXPECT_FALSE(s.F().GamegoEdit.Checked);
}
