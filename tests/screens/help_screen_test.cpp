#include "tests/screens/screen_fixture.h"

#include "scores/online.h"

#include <gtest/gtest.h>

using screen_test::ColumnAndBackground;
using screen_test::Concat;
using screen_test::Layout;
using screen_test::ScreenShell;

namespace {

const std::vector<std::string> HelpPanel = {"menuPodmenu 17,117 z0", "Help_prev 38,523 z1",
                                            "Help_back_n 186,523 z1", "Help_next 336,523 z1"};

struct PageCase {
    int Page;
    std::vector<std::string> FirstLines; // the page's opening lines, then its count
    std::string LastLine;
    std::size_t Lines;
};

} // namespace

TEST(HelpScreen, BuildsPanelButtonsColumnAndBackgroundAndTheIconOnlyOnTheAboutPage) {
    ScreenShell s;
    for (int page : {1, 2, 3}) {
        s.F().HelpPage = page;
        s.F().SwitchScreen(TGameScreen::gsHelp);
        std::vector<std::string> expected = Concat(HelpPanel, ColumnAndBackground());
        if (page == 3) expected.push_back("icon 100,280 z15");
        EXPECT_EQ(Layout(s), expected) << "page " << page;
    }
    // The about page keeps its one icon however long it stays.
    s.Ticks(50);
    EXPECT_EQ(Layout(s).size(), HelpPanel.size() + 8);
}

TEST(HelpScreen, EachPageWritesItsTextsThenTheWhiteTitle) {
    const PageCase cases[] = {
        {1,
         {"80,162 16 black GAME OVERVIEW AND OBJECTIVES",
          "40,190 11 black It's been years that the underwater monster gives no rest"},
         "40,430 11 black Welcome to the underwater world!",
         14},
        {2,
         {"197,162 16 black CONTROLS", "40,190 16 black MENU NAVIGATIONS",
          "40,220 10 black Use the cursor keys or mouse to move the menu cursor up and down",
          "40,240 10 black Press the \"Enter\" key or any mouse button to enter menu options."},
         "40,500 10 black Use \"Alt\"+\"Enter\" keys to change window/full screen modes.",
         14},
        {3,
         {"224,162 16 black ABOUT", "231,290 12 black Halvorne v.2.0",
          "231,310 10 black (c) 2026 The Halvorne project"},
         std::string("231,330 10 black ") + HomePageUrl,
         4},
    };
    ScreenShell s;
    for (const PageCase& c : cases) {
        s.F().HelpPage = c.Page;
        s.F().SwitchScreen(TGameScreen::gsHelp);
        const std::vector<std::string> lines = s.FrameLines();
        ASSERT_EQ(lines.size(), c.Lines + 1) << "page " << c.Page;
        for (std::size_t i = 0; i < c.FirstLines.size(); ++i)
            EXPECT_EQ(lines[i], c.FirstLines[i]) << "page " << c.Page;
        EXPECT_EQ(lines[c.Lines - 1], c.LastLine);
        EXPECT_EQ(lines.back(), "218,120 20 white HELP");
    }
}

TEST(HelpScreen, ExitDialogHidesThePageTextButNotTheTitle) {
    ScreenShell s;
    s.F().HelpPage = 2;
    s.F().SwitchScreen(TGameScreen::gsHelp);
    s.F().GameMainExitClick();
    EXPECT_EQ(s.FrameLines(), std::vector<std::string>{"218,120 20 white HELP"});
    s.F().GameMainExitClick();
    EXPECT_EQ(s.FrameLines().size(), 15u);
}

TEST(HelpScreen, APageOutsideOneToThreeWritesOnlyTheTitle) {
    ScreenShell s;
    s.F().HelpPage = 0;
    s.F().SwitchScreen(TGameScreen::gsHelp);
    EXPECT_EQ(s.FrameLines(), std::vector<std::string>{"218,120 20 white HELP"});
}

TEST(HelpScreen, RebuildKeepsThePageAndTheMainMenuResetsItToOne) {
    ScreenShell s;
    s.F().SwitchScreen(TGameScreen::gsHelp);
    EXPECT_EQ(s.F().HelpPage, 1);
    s.F().HelpPage = 3; // as the next-page button leaves it
    s.F().SwitchScreen(TGameScreen::gsHelp);
    s.F().SwitchScreen(TGameScreen::gsOptions);
    s.F().SwitchScreen(TGameScreen::gsHelp);
    EXPECT_EQ(s.F().HelpPage, 3);
    EXPECT_NE(s.SpriteShowing("icon"), nullptr);
    s.F().SwitchScreen(TGameScreen::gsMainMenu);
    s.F().SwitchScreen(TGameScreen::gsHelp);
    EXPECT_EQ(s.F().HelpPage, 1);
    EXPECT_EQ(s.SpriteShowing("icon"), nullptr);
}

TEST(ParkPointer, MovesThePointerOverThePanelOnlyFromRightOfX512) {
    struct Case {
        int MouseX;
        int Left, Top;
        int DesktopWidth, DesktopHeight;
        std::vector<std::pair<int, int>> Moves;
    };
    const Case cases[] = {
        {0, 100, 80, 1280, 1024, {}},
        {512, 100, 80, 1280, 1024, {}},
        // 65535 / 1280 * 355 = 18175.6..., 65535 / 1024 * 400 = 25599.6...
        {513, 100, 80, 1280, 1024, {{18176, 25600}}},
        // At (0, 0) the pointer goes to the screen point (255, 320).
        {700, 0, 0, 1024, 768, {{16320, 27306}}},
        // A desktop of unknown size leaves the pointer alone.
        {700, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        ScreenShell s;
        s.Video.Placement.Left = c.Left;
        s.Video.Placement.Top = c.Top;
        s.Video.Desktop = {c.DesktopWidth, c.DesktopHeight};
        s.Video.PointerMoves.clear();
        s.F().MouseX = c.MouseX;
        s.F().MouseY = 300;
        s.F().ParkPointer();
        EXPECT_EQ(s.Video.PointerMoves, c.Moves) << "MouseX " << c.MouseX;
        EXPECT_EQ(s.F().MouseX, c.MouseX) << "the pointer's own move event updates it";
    }
}

TEST(ParkPointer, RunsFirstInTheHelpOptionsAndHighScoreBuildersButNotTheMainMenu) {
    ScreenShell s;
    // What the builder had done when it moved the pointer.
    std::vector<std::string> doneBeforeTheMove;
    s.Video.OnPointerMoved = [&] {
        doneBeforeTheMove.push_back(std::to_string(s.SpritesOf<TSprite>().size()) + " sprites, " +
                                    std::to_string(s.Music.Log.size()) + " music calls");
    };
    for (TGameScreen screen : {TGameScreen::gsHelp, TGameScreen::gsOptions,
                               TGameScreen::gsHighScore, TGameScreen::gsMainMenu}) {
        SCOPED_TRACE(int(screen));
        doneBeforeTheMove.clear();
        s.Music.Log.clear();
        s.F().RestartMenuMusic = true; // the high-score builder starts the music after a game
        s.F().MouseX = 600;
        s.F().SwitchScreen(screen);
        EXPECT_EQ(doneBeforeTheMove, screen == TGameScreen::gsMainMenu
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{"0 sprites, 0 music calls"});
        EXPECT_FALSE(s.SpritesOf<TSprite>().empty());
    }
}
