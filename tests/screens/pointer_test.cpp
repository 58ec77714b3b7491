// The pointer over every screen: each region's hover and click on its boundary
// pixels, the hover sound, and the options rows and the game-over clicks.

#include "tests/screens/input_fixture.h"

#include "scores/online.h"
#include "screens/menu_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>

using input_test::InputShell;
using input_test::ScreenName;
using S = TGameScreen;

namespace {
constexpr TCursor Arrow = TCursor::crDefault;
constexpr TCursor Hand = TCursor::crHandPoint;
constexpr TCursor IBeam = TCursor::crIBeam;

// Looks for one sound among whatever was played, so a hover sound beside the click sound does not
// upset a check; tests that must exclude other sounds compare the whole list instead.
bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

// Moves the pointer to one point per row and checks the highlight, the pointer shape, the screen
// and the stored position together. Edges are mostly tested in pairs, the last pixel that reacts
// and its neighbour that does not, and both ends belong to the region: in the main-menu column X
// 514 and 770 react, 513 and 771 do not.
TEST(PointerMove, EachRegionHighlightsAndShapesThePointerOnItsBoundaryPixels) {
    struct Case {
        S Screen;
        bool ExitOpen;
        bool ClearOpen;
        int X, Y;
        // Empty means that no highlight may be shown; the logo and the option choices expect this
        // together with a hand.
        const char* Highlight;
        TCursor Cursor;
        S Then;
    };
    const S Main = S::gsMainMenu, Help = S::gsHelp, Opt = S::gsOptions, Hi = S::gsHighScore,
            Game = S::gsGame, Over = S::gsGameOver;
    // An open exit dialog holds back the buttons and the panel's edges below it, though not the
    // logo. At 600,130 on help the pointer has left the panel and reached Start Game in one move,
    // so the panel closes and the button lights up at once; with the exit dialog open the same
    // point does neither. The right part of the dialog's No overlaps the column, which is why
    // 514,350 must light No while the clear dialog is open.
    const Case cases[] = {
        // The main-menu column, X 514..770.
        {Main, false, false, 514, 118, "Start Game_d", Hand, Main},
        {Main, false, false, 513, 118, "", Arrow, Main},
        {Main, false, false, 770, 172, "Start Game_d", Hand, Main},
        {Main, false, false, 771, 172, "", Arrow, Main},
        {Main, false, false, 600, 117, "", Arrow, Main},
        {Main, false, false, 600, 173, "", Arrow, Main},
        {Main, false, false, 600, 188, "Options_d", Hand, Main},
        {Main, false, false, 600, 242, "Options_d", Hand, Main},
        {Main, false, false, 600, 258, "High Score_d", Hand, Main},
        {Main, false, false, 600, 302, "High Score_d", Hand, Main},
        {Main, false, false, 600, 303, "", Arrow, Main},
        {Main, false, false, 600, 328, "Help_d", Hand, Main},
        {Main, false, false, 600, 382, "Help_d", Hand, Main},
        {Main, false, false, 600, 398, "Visit Web Site_d", Hand, Main},
        {Main, false, false, 600, 452, "Visit Web Site_d", Hand, Main},
        {Main, false, false, 600, 468, "Exit_d", Hand, Main},
        {Main, false, false, 600, 522, "Exit_d", Hand, Main},
        {Main, false, false, 600, 523, "", Arrow, Main},
        // The logo: a hand, no highlight.
        {Main, false, false, 555, 530, "", Hand, Main},
        {Main, false, false, 554, 530, "", Arrow, Main},
        {Main, false, false, 770, 587, "", Hand, Main},
        {Main, false, false, 770, 588, "", Arrow, Main},
        // The exit dialog holds the column back; the logo stays.
        {Main, true, false, 600, 130, "", Arrow, Main},
        {Main, true, false, 555, 530, "", Hand, Main},
        {Main, true, false, 240, 340, "Exit_Main_Yes_d", Hand, Main},
        {Main, true, false, 239, 340, "", Arrow, Main},
        {Main, true, false, 386, 396, "Exit_Main_Yes_d", Hand, Main},
        {Main, true, false, 387, 396, "", Arrow, Main},
        {Main, true, false, 240, 397, "", Arrow, Main},
        {Main, true, false, 240, 339, "", Arrow, Main},
        {Main, true, false, 414, 340, "Exit_Main_No_d", Hand, Main},
        {Main, true, false, 413, 340, "", Arrow, Main},
        {Main, true, false, 560, 396, "Exit_Main_No_d", Hand, Main},
        {Main, true, false, 561, 396, "", Arrow, Main},
        // The help buttons, Y 523..554; the page buttons' highlights are crossed.
        {Help, false, false, 38, 523, "Help_Up", Hand, Help},
        {Help, false, false, 37, 523, "", Arrow, Help},
        {Help, false, false, 174, 554, "Help_Up", Hand, Help},
        {Help, false, false, 175, 554, "", Arrow, Help},
        {Help, false, false, 187, 523, "Help_Back_p", Hand, Help},
        {Help, false, false, 186, 523, "", Arrow, Help},
        {Help, false, false, 323, 554, "Help_Back_p", Hand, Help},
        {Help, false, false, 324, 554, "", Arrow, Help},
        {Help, false, false, 336, 523, "Help_Down", Hand, Help},
        {Help, false, false, 335, 523, "", Arrow, Help},
        {Help, false, false, 472, 554, "Help_Down", Hand, Help},
        {Help, false, false, 473, 554, "", Arrow, Help},
        {Help, false, false, 100, 522, "", Arrow, Help},
        {Help, false, false, 100, 555, "", Arrow, Help},
        // Leaving the panel's band, X 18..491, closes it, unless a dialog is open.
        {Help, false, false, 18, 300, "", Arrow, Help},
        {Help, false, false, 17, 300, "", Arrow, Main},
        {Help, false, false, 491, 300, "", Arrow, Help},
        {Help, false, false, 492, 300, "", Arrow, Main},
        {Help, false, false, 600, 130, "Start Game_d", Hand, Main},
        {Help, true, false, 10, 300, "", Arrow, Help},
        {Help, true, false, 38, 523, "", Arrow, Help},
        {Help, true, false, 600, 130, "", Arrow, Help},
        {Help, true, false, 492, 350, "Exit_Main_No_d", Hand, Help},
        {Opt, false, false, 492, 300, "", Arrow, Main},
        {Hi, false, false, 17, 300, "", Arrow, Main},
        {Hi, false, true, 17, 300, "", Arrow, Hi},
        // Options: the back button; the choices show a hand without highlight.
        {Opt, false, false, 187, 523, "Help_Back_p", Hand, Opt},
        {Opt, false, false, 38, 523, "", Arrow, Opt},
        {Opt, false, false, 173, 258, "", Hand, Opt},
        {Opt, false, false, 172, 258, "", Arrow, Opt},
        {Opt, false, false, 282, 278, "", Hand, Opt},
        {Opt, false, false, 283, 278, "", Arrow, Opt},
        {Opt, false, false, 173, 257, "", Arrow, Opt},
        {Opt, false, false, 173, 279, "", Arrow, Opt},
        {Opt, false, false, 301, 258, "", Hand, Opt},
        {Opt, false, false, 300, 258, "", Arrow, Opt},
        {Opt, false, false, 465, 278, "", Hand, Opt},
        {Opt, false, false, 466, 278, "", Arrow, Opt},
        {Opt, false, false, 150, 287, "", Hand, Opt},
        {Opt, false, false, 149, 287, "", Arrow, Opt},
        {Opt, false, false, 188, 309, "", Hand, Opt},
        {Opt, false, false, 189, 309, "", Arrow, Opt},
        {Opt, false, false, 150, 286, "", Arrow, Opt},
        {Opt, false, false, 150, 310, "", Arrow, Opt},
        {Opt, false, false, 206, 287, "", Hand, Opt},
        {Opt, false, false, 205, 287, "", Arrow, Opt},
        {Opt, false, false, 256, 309, "", Hand, Opt},
        {Opt, false, false, 257, 309, "", Arrow, Opt},
        {Opt, false, false, 160, 317, "", Hand, Opt},
        {Opt, false, false, 159, 317, "", Arrow, Opt},
        {Opt, false, false, 200, 338, "", Hand, Opt},
        {Opt, false, false, 201, 338, "", Arrow, Opt},
        {Opt, false, false, 160, 316, "", Arrow, Opt},
        {Opt, false, false, 160, 339, "", Arrow, Opt},
        {Opt, false, false, 216, 317, "", Hand, Opt},
        {Opt, false, false, 215, 317, "", Arrow, Opt},
        {Opt, false, false, 270, 338, "", Hand, Opt},
        {Opt, false, false, 271, 338, "", Arrow, Opt},
        {Opt, false, false, 268, 342, "", IBeam, Opt},
        {Opt, false, false, 267, 342, "", Arrow, Opt},
        {Opt, false, false, 467, 370, "", IBeam, Opt},
        {Opt, false, false, 468, 370, "", Arrow, Opt},
        {Opt, false, false, 268, 341, "", Arrow, Opt},
        {Opt, false, false, 268, 371, "", Arrow, Opt},
        {Opt, true, false, 173, 258, "", Arrow, Opt},
        {Opt, true, false, 400, 360, "", Arrow, Opt}, // the field, between yes and no
        {Opt, true, false, 187, 523, "", Arrow, Opt},
        {Opt, true, false, 240, 340, "Exit_Main_Yes_d", Hand, Opt},
        // The high-score buttons.
        {Hi, false, false, 38, 523, "HighScore_Clear_d", Hand, Hi},
        {Hi, false, false, 174, 554, "HighScore_Clear_d", Hand, Hi},
        {Hi, false, false, 175, 554, "", Arrow, Hi},
        {Hi, false, false, 187, 523, "HighScore_Back_d", Hand, Hi},
        {Hi, false, false, 323, 554, "HighScore_Back_d", Hand, Hi},
        {Hi, false, false, 324, 554, "", Arrow, Hi},
        {Hi, false, false, 336, 523, "HighScore_View_d", Hand, Hi},
        {Hi, false, false, 472, 554, "HighScore_View_d", Hand, Hi},
        {Hi, false, false, 473, 554, "", Arrow, Hi},
        // The clear dialog: its own buttons only; the right of No lies over the column.
        {Hi, false, true, 38, 523, "", Arrow, Hi},
        {Hi, false, true, 240, 340, "Exit_Main_Yes_d", Hand, Hi},
        {Hi, false, true, 514, 350, "Exit_Main_No_d", Hand, Hi},
        {Hi, false, true, 560, 350, "Exit_Main_No_d", Hand, Hi},
        {Hi, false, true, 561, 350, "", Arrow, Hi},
        {Hi, true, true, 414, 396, "Exit_Main_No_d", Hand, Hi},
        {Hi, true, false, 600, 350, "", Arrow, Hi},
        // The game: only the dialog, and the pointer keeps the dialog's hand.
        {Game, false, false, 240, 340, "", TCursor::crHidden, Game},
        {Game, true, false, 240, 340, "Exit_Main_Yes_d", Hand, Game},
        {Game, true, false, 560, 396, "Exit_Main_No_d", Hand, Game},
        {Game, true, false, 100, 100, "", Hand, Game},
        // Game over: the name field shows the text pointer, panel or not.
        {Over, false, false, 213, 312, "", IBeam, Over},
        {Over, false, false, 212, 312, "", Arrow, Over},
        {Over, false, false, 587, 339, "", IBeam, Over},
        {Over, false, false, 588, 339, "", Arrow, Over},
        {Over, false, false, 213, 311, "", Arrow, Over},
        {Over, false, false, 213, 340, "", Arrow, Over},
        {Over, false, false, 240, 380, "", Arrow, Over},
    };
    // One shell serves the whole table, so rows run on a form that earlier rows have used; Show
    // has to put the screen and both dialogs in the row's state before the move.
    InputShell s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ScreenName(c.Screen)) + (c.ExitOpen ? " exit dialog" : "") +
                     (c.ClearOpen ? " clear dialog" : "") + " at " + std::to_string(c.X) + "," +
                     std::to_string(c.Y));
        s.Show(c.Screen, c.ExitOpen, c.ClearOpen);
        // The test hides the pointer itself here, so finding crHidden afterwards shows that a move
        // in the game without the dialog did not set another shape.
        if (c.Screen == Game && !c.ExitOpen) s.F().DXDraw.SetCursor(TCursor::crHidden);
        s.Move(c.X, c.Y);
        EXPECT_EQ(s.Highlights(), c.Highlight);
        EXPECT_EQ(s.Video.Cursor, c.Cursor);
        EXPECT_EQ(s.F().CurrentScreen, c.Then);
        // The position is stored even where nothing reacts. Clicks are tested against it rather
        // than against their own coordinates, so a skipped update would make a later click land at
        // an old place.
        EXPECT_EQ(s.F().MouseX, c.X);
        EXPECT_EQ(s.F().MouseY, c.Y);
    }
}

// Empty space arms the sound and arriving on a region spends it, so what counts is where the
// previous move ended, not which region is entered.
TEST(PointerMove, TheHoverSoundPlaysOnArrivingFromEmptySpaceOnly) {
    InputShell s;
    s.Show(S::gsMainMenu);
    const std::vector<std::string> none, sound{"button_up"};
    struct Step {
        int X, Y;
        const std::vector<std::string>& Sounds;
    };
    // Traced: 100,100 is empty and arms the sound, 600,130 plays it, then 610,140 and Options at
    // 600,200 stay quiet because no move landed in the gap between the buttons. Back at 100,100 it
    // is armed again, Options now plays it, and the logo reached from there does not. The last two
    // steps show that the logo plays it too when reached from empty space.
    const Step steps[] = {
        {100, 100, none}, {600, 130, sound}, {610, 140, none}, // within the button
        {600, 200, none},                                      // straight onto another
        {100, 100, none}, {600, 200, sound}, {600, 560, none}, // onto the logo from a button
        {300, 560, none}, {600, 560, sound},
    };
    for (const Step& step : steps) {
        s.Move(step.X, step.Y);
        // Sounds() takes out what was logged since the last call, so each step is judged by its
        // own move and the log is empty when the loop ends.
        EXPECT_EQ(s.Sounds(), step.Sounds) << step.X << "," << step.Y;
    }
    // Each time it starts from its beginning, cutting itself if it still plays.
    s.Move(100, 100);
    s.Move(600, 130);
    // Two entries, a stop and then the start, for the single arrival at 600,130; the move to empty
    // space before it adds none.
    ASSERT_EQ(s.Mixer.Log.size(), 2u);
    // rfind from position 0 can match at the front of the string only, which makes it a prefix
    // test; the rest of the entry is left open.
    EXPECT_EQ(s.Mixer.Log[0].rfind("stop ", 0), 0u) << s.Mixer.Log[0];
    EXPECT_EQ(s.Sounds(), sound);
}

// The pointer leaves the button by a change of screen, not by a move, so the sound is still spent
// when the other screen appears. If empty space there armed it, the return to the same button
// would play button_up.
TEST(PointerMove, TheGameWithoutTheDialogAndTheGameOverScreenLeaveTheHoverSoundAlone) {
    InputShell s;
    for (S screen : {S::gsGame, S::gsGameOver}) {
        s.Show(S::gsMainMenu);
        s.Move(600, 130); // disarmed on a button
        s.Show(screen);
        s.Move(100, 100);
        s.Show(S::gsMainMenu);
        s.Move(600, 130);
        EXPECT_TRUE(s.Sounds().empty()) << ScreenName(screen);
    }
}

TEST(PointerMove, SeveralMovesBetweenTwoTicksShowOnlyTheLastHighlight) {
    InputShell s;
    s.Show(S::gsMainMenu);
    s.Move(600, 130);
    s.Move(600, 200);
    s.Move(600, 270);
    // One tick for three moves. Start Game and Options were lit and replaced before this tick, so
    // the count below would exceed 8 if either of their highlights stayed behind.
    s.Ticks(1);
    EXPECT_EQ(s.F().SpriteEngine.EngineRoot->Children().size(), 8u);
    EXPECT_EQ(s.Highlights(), "High Score_d");
}

TEST(PointerMove, MovesOverAWindowWithoutFocusDoNotPileUpKilledHighlights) {
    InputShell s;
    s.Show(S::gsMainMenu);
    PlatformEvent lost;
    lost.Kind = EventKind::FocusLost;
    s.Video.Push(lost);
    s.RunFor(100); // the frame timer stands still from now on
    // Read after the loss of focus has been handled, so frames drawn up to then do not count. An
    // unchanged number after the moves proves that no frame came along to tidy up the sprites.
    const auto presents = s.Video.Presents;
    // Y alternates between 130 and 131, so the pointer keeps changing its position yet stays on
    // Start Game, Y 118..172; the hover handling runs a thousand times with no frame in between.
    for (int i = 0; i < 1000; ++i)
        s.Move(600, 130 + i % 2);
    EXPECT_EQ(s.Video.Presents, presents);
    // One more than the 8 sprites of the previous test leaves room for one killed highlight that
    // awaits removal. Leaving one behind per move would bring the count to about a thousand.
    EXPECT_LE(s.F().SpriteEngine.EngineRoot->Children().size(), 9u);
    EXPECT_EQ(s.Highlights(), "Start Game_d");
}

// Clicks one point per row and checks the screen, both dialogs, the sound and the opened address
// together, so a click that does too much fails just like one that does too little.
TEST(PointerClick, EachRegionActsOnItsBoundaryPixels) {
    // Rows name only what differs from these defaults: left button, dialogs closed before and
    // after, help page 1, no sound and no address.
    struct Case {
        const char* What;
        S Screen;
        bool ExitOpen = false;
        bool ClearOpen = false;
        int Page = 1;
        int X = 0, Y = 0;
        TMouseButton Button = TMouseButton::mbLeft;
        S Then = S::gsNone;
        // This is the state expected after the click, not a change: a row where an open dialog
        // stays open has to say true, as the clicks just beside Yes and No do.
        bool ExitAfter = false;
        bool ClearAfter = false;
        bool ClickSound = false;
        const char* Url = "";
        int PageAfter = 1;
    };
    const S Main = S::gsMainMenu, Help = S::gsHelp, Opt = S::gsOptions, Hi = S::gsHighScore,
            Game = S::gsGame;
    const TMouseButton Right = TMouseButton::mbRight, Middle = TMouseButton::mbMiddle;
    // Click areas are tested apart from hover areas because they differ. On help the next-page
    // button lights up to X 472, but a click acts at 470 and not at 471; on high scores Back
    // lights up to 323 yet still acts at 324. The mouse button matters by place as well: Start
    // Game and the Back buttons of help and options ignore the right button, the logo accepts it,
    // and in the game the dialog's Yes answers the middle button and its No the right one.
    const Case cases[] = {
        {.What = "start game",
         .Screen = Main,
         .X = 514,
         .Y = 118,
         .Then = Game,
         .ClickSound = true},
        {.What = "left of the column", .Screen = Main, .X = 513, .Y = 118, .Then = Main},
        {.What = "options",
         .Screen = Main,
         .X = 770,
         .Y = 242,
         .Then = S::gsOptions,
         .ClickSound = true},
        {.What = "high score", .Screen = Main, .X = 514, .Y = 302, .Then = Hi, .ClickSound = true},
        {.What = "under high score", .Screen = Main, .X = 514, .Y = 303, .Then = Main},
        {.What = "help", .Screen = Main, .X = 600, .Y = 382, .Then = Help, .ClickSound = true},
        {.What = "visit web site",
         .Screen = Main,
         .X = 600,
         .Y = 398,
         .Then = Main,
         .ClickSound = true,
         .Url = HomePageUrl},
        {.What = "exit",
         .Screen = Main,
         .X = 600,
         .Y = 522,
         .Then = Main,
         .ExitAfter = true,
         .ClickSound = true},
        {.What = "right button on the column",
         .Screen = Main,
         .X = 514,
         .Y = 118,
         .Button = Right,
         .Then = Main},
        {.What = "logo",
         .Screen = Main,
         .X = 555,
         .Y = 530,
         .Then = Main,
         .ClickSound = true,
         .Url = HomePageUrl},
        {.What = "logo, right button",
         .Screen = Main,
         .X = 770,
         .Y = 587,
         .Button = Right,
         .Then = Main,
         .ClickSound = true,
         .Url = HomePageUrl},
        {.What = "logo, middle button, dialog open",
         .Screen = Main,
         .ExitOpen = true,
         .X = 600,
         .Y = 560,
         .Button = Middle,
         .Then = Main,
         .ExitAfter = true,
         .ClickSound = true,
         .Url = HomePageUrl},
        {.What = "left of the logo", .Screen = Main, .X = 554, .Y = 530, .Then = Main},
        {.What = "column under the dialog",
         .Screen = Main,
         .ExitOpen = true,
         .X = 514,
         .Y = 118,
         .Then = Main,
         .ExitAfter = true},
        {.What = "yes, right button",
         .Screen = Main,
         .ExitOpen = true,
         .X = 300,
         .Y = 360,
         .Button = Right,
         .Then = Main,
         .ExitAfter = true},
        {.What = "previous page",
         .Screen = Help,
         .Page = 2,
         .X = 38,
         .Y = 523,
         .Then = Help,
         .ClickSound = true,
         .PageAfter = 1},
        {.What = "previous page on page 1", .Screen = Help, .X = 174, .Y = 554, .Then = Help},
        {.What = "next page",
         .Screen = Help,
         .X = 470,
         .Y = 554,
         .Then = Help,
         .ClickSound = true,
         .PageAfter = 2},
        {.What = "next page's highlighted edge", .Screen = Help, .X = 471, .Y = 523, .Then = Help},
        {.What = "next page on page 3",
         .Screen = Help,
         .Page = 3,
         .X = 336,
         .Y = 523,
         .Then = Help,
         .PageAfter = 3},
        {.What = "help back", .Screen = Help, .X = 187, .Y = 523, .Then = Main, .ClickSound = true},
        {.What = "left of help back", .Screen = Help, .X = 186, .Y = 523, .Then = Help},
        {.What = "help back, far corner",
         .Screen = Help,
         .X = 323,
         .Y = 554,
         .Then = Main,
         .ClickSound = true},
        {.What = "help back under the dialog",
         .Screen = Help,
         .ExitOpen = true,
         .X = 187,
         .Y = 523,
         .Then = Help,
         .ExitAfter = true},
        {.What = "help back, right button",
         .Screen = Help,
         .X = 187,
         .Y = 523,
         .Button = Right,
         .Then = Help},
        {.What = "options back",
         .Screen = Opt,
         .X = 187,
         .Y = 523,
         .Then = Main,
         .ClickSound = true},
        {.What = "options back, far corner",
         .Screen = Opt,
         .X = 323,
         .Y = 554,
         .Then = Main,
         .ClickSound = true},
        {.What = "left of options back", .Screen = Opt, .X = 186, .Y = 523, .Then = Opt},
        {.What = "right of options back", .Screen = Opt, .X = 324, .Y = 554, .Then = Opt},
        {.What = "above options back", .Screen = Opt, .X = 187, .Y = 522, .Then = Opt},
        {.What = "under options back", .Screen = Opt, .X = 323, .Y = 555, .Then = Opt},
        {.What = "options back under the dialog",
         .Screen = Opt,
         .ExitOpen = true,
         .X = 187,
         .Y = 523,
         .Then = Opt,
         .ExitAfter = true},
        {.What = "options back, right button",
         .Screen = Opt,
         .X = 187,
         .Y = 523,
         .Button = Right,
         .Then = Opt},
        {.What = "clear",
         .Screen = Hi,
         .X = 38,
         .Y = 523,
         .Then = Hi,
         .ClearAfter = true,
         .ClickSound = true},
        {.What = "clear's corner",
         .Screen = Hi,
         .X = 174,
         .Y = 554,
         .Then = Hi,
         .ClearAfter = true,
         .ClickSound = true},
        {.What = "back where it shows no highlight",
         .Screen = Hi,
         .X = 324,
         .Y = 554,
         .Then = Main,
         .ClickSound = true},
        {.What = "right of back", .Screen = Hi, .X = 325, .Y = 554, .Then = Hi},
        {.What = "view",
         .Screen = Hi,
         .X = 470,
         .Y = 523,
         .Then = Hi,
         .ClickSound = true,
         .Url = OnlineTableUrl},
        {.What = "view's highlighted edge", .Screen = Hi, .X = 471, .Y = 523, .Then = Hi},
        {.What = "no of the clear dialog over the column",
         .Screen = Hi,
         .ClearOpen = true,
         .X = 514,
         .Y = 350,
         .Then = Hi,
         .ClickSound = true},
        {.What = "column beside the clear dialog",
         .Screen = Hi,
         .ClearOpen = true,
         .X = 561,
         .Y = 350,
         .Then = Hi,
         .ClearAfter = true},
        {.What = "back under the clear dialog",
         .Screen = Hi,
         .ClearOpen = true,
         .X = 187,
         .Y = 523,
         .Then = Hi,
         .ClearAfter = true},
        {.What = "clear under the exit dialog",
         .Screen = Hi,
         .ExitOpen = true,
         .X = 38,
         .Y = 523,
         .Then = Hi,
         .ExitAfter = true},
        {.What = "the exit dialog's no over the clear dialog",
         .Screen = Hi,
         .ExitOpen = true,
         .ClearOpen = true,
         .X = 414,
         .Y = 340,
         .Then = Main,
         .ClickSound = true},
        {.What = "no's far corner",
         .Screen = Main,
         .ExitOpen = true,
         .X = 560,
         .Y = 396,
         .Then = Main,
         .ClickSound = true},
        {.What = "right of no",
         .Screen = Main,
         .ExitOpen = true,
         .X = 561,
         .Y = 396,
         .Then = Main,
         .ExitAfter = true},
        {.What = "left of no",
         .Screen = Main,
         .ExitOpen = true,
         .X = 413,
         .Y = 340,
         .Then = Main,
         .ExitAfter = true},
        {.What = "right of yes",
         .Screen = Main,
         .ExitOpen = true,
         .X = 387,
         .Y = 396,
         .Then = Main,
         .ExitAfter = true},
        {.What = "under yes",
         .Screen = Main,
         .ExitOpen = true,
         .X = 240,
         .Y = 397,
         .Then = Main,
         .ExitAfter = true},
        {.What = "game's yes, its corner",
         .Screen = Game,
         .ExitOpen = true,
         .X = 240,
         .Y = 340,
         .Then = Main,
         .ClickSound = true},
        {.What = "left of the game's yes",
         .Screen = Game,
         .ExitOpen = true,
         .X = 239,
         .Y = 340,
         .Then = Game,
         .ExitAfter = true},
        {.What = "game without the dialog", .Screen = Game, .X = 300, .Y = 360, .Then = Game},
        {.What = "game's yes, middle button",
         .Screen = Game,
         .ExitOpen = true,
         .X = 386,
         .Y = 396,
         .Button = Middle,
         .Then = Main,
         .ClickSound = true},
        {.What = "game's no, right button",
         .Screen = Game,
         .ExitOpen = true,
         .X = 414,
         .Y = 340,
         .Button = Right,
         .Then = Game,
         .ClickSound = true},
        {.What = "game, between yes and no",
         .Screen = Game,
         .ExitOpen = true,
         .X = 400,
         .Y = 360,
         .Then = Game,
         .ExitAfter = true},
    };
    InputShell s;
    TMainForm& f = s.F();
    f.Score = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Set for each row because the form is shared: the row that turns to page 2 leaves it
        // there, and the next row counts on page 1 again. The value has to survive Show, which
        // runs after it.
        f.HelpPage = c.Page;
        // Rows leave dialogs open behind them, as the menu's Exit does, so Show must close what
        // the next row does not ask for as well as open what it does.
        s.Show(c.Screen, c.ExitOpen, c.ClearOpen);
        s.Click(c.X, c.Y, c.Button);
        EXPECT_EQ(f.CurrentScreen, c.Then);
        // With both dialogs open on high scores, No of the exit dialog must clear both flags and
        // end on the main menu, so that row needs both checks.
        EXPECT_EQ(f.GameMainExit.Checked, c.ExitAfter);
        EXPECT_EQ(f.GameClearHighScore.Checked, c.ClearAfter);
        const std::vector<std::string> sounds = s.Sounds();
        EXPECT_EQ(Has(sounds, "button_down"), c.ClickSound);
        // The whole list is compared: opening the address twice, or an address left over from an
        // earlier row, fails as well as opening none where one is due.
        EXPECT_EQ(s.Video.OpenedUrls,
                  *c.Url ? std::vector<std::string>{c.Url} : std::vector<std::string>{});
        if (c.Then == Help) {
            EXPECT_EQ(f.HelpPage, c.PageAfter);
        }
        // The menu's Exit just opens the dialog, and Yes in the game returns to the menu, so none
        // of these rows may end the program. The table has no left click on Yes outside the game.
        EXPECT_FALSE(s.App.Terminated());
    }
}

// Calls the form's handler directly, without the move that would store a position first. 600,130
// lies on Start Game, so a handler that used its own arguments would leave the main menu; tested
// at 0,0 instead, the click finds nothing on the four screens.
TEST(PointerClick, AClickBeforeTheFirstMoveIsTestedAtTheOriginAndHitsNothing) {
    InputShell s;
    for (S screen : {S::gsMainMenu, S::gsHelp, S::gsOptions, S::gsHighScore}) {
        s.Show(screen);
        s.F().DXDrawMouseDown(TMouseButton::mbLeft, 0, 600,
                              130); // the click's own place is not used
        EXPECT_EQ(s.F().CurrentScreen, screen);
        EXPECT_TRUE(s.Sounds().empty());
    }
}

// A choice acts on its boundary pixels, and only when it is not the setting in
// force; the click sound follows the change.
TEST(PointerClick, OptionsRowsActOnTheirBoundaryPixelsOnlyOnTheChoiceNotInForce) {
    struct Flags {
        bool FullScreen, Music, Sound;
    };
    struct Case {
        const char* What;
        int X, Y;
        Flags Before, After;
        bool ClickSound;
        const char* MusicLog; // how a line the click adds to the music log begins
    };
    // The order is full screen, music, sound. Here all is windowed with music and sound, full is
    // the same in full screen, silent lacks the music but keeps the sound effects, and quiet lacks
    // the sound effects but keeps the music.
    const Flags all{false, true, true}, full{true, true, true}, silent{false, false, true},
        quiet{false, true, false};
    // Whether the click is heard depends on the sound flag after the change: from quiet, Sound ON
    // gives the click sound, and from all, Sound OFF gives none. The gap between the two choices
    // of a line, such as X 283 to 300 between WINDOW and FULL SCREEN, belongs to neither. Clicking
    // the choice in force leaves flags and music log untouched even on a pixel that acts in the
    // other state, as 282,278 does for WINDOW.
    const Case cases[] = {
        // WINDOW, X 173..282, Y 258..278.
        {"window while full screen", 173, 258, full, all, true, ""},
        {"window's far corner", 282, 278, full, all, true, ""},
        {"left of window", 172, 258, full, full, false, ""},
        {"right of window", 283, 278, full, full, false, ""},
        {"above window", 173, 257, full, full, false, ""},
        {"under window", 282, 279, full, full, false, ""},
        {"window while windowed", 282, 278, all, all, false, ""},
        // FULL SCREEN, X 301..465.
        {"full screen", 301, 258, all, full, true, ""},
        {"full screen's far corner", 465, 278, all, full, true, ""},
        {"left of full screen", 300, 258, all, all, false, ""},
        {"right of full screen", 466, 258, all, all, false, ""},
        {"above full screen", 465, 257, all, all, false, ""},
        {"under full screen", 301, 279, all, all, false, ""},
        {"full screen while full screen", 301, 278, full, full, false, ""},
        // Music ON, X 150..188, Y 287..309; OFF, X 206..256.
        {"music on", 150, 287, silent, all, true, "load Music/1.xm"},
        {"music on's far corner", 188, 309, silent, all, true, "load Music/1.xm"},
        {"left of music on", 149, 287, silent, silent, false, ""},
        {"right of music on", 189, 309, silent, silent, false, ""},
        {"above music on", 150, 286, silent, silent, false, ""},
        {"under music on", 188, 310, silent, silent, false, ""},
        {"music on while on", 188, 309, all, all, false, ""},
        {"music off", 206, 287, all, silent, true, "free"},
        {"music off's far corner", 256, 309, all, silent, true, "free"},
        {"left of music off", 205, 287, all, all, false, ""},
        {"right of music off", 257, 309, all, all, false, ""},
        {"music off while off", 206, 287, silent, silent, false, ""},
        // Sound ON, X 160..200, Y 317..338; OFF, X 216..270.
        {"sound on is heard", 160, 317, quiet, all, true, ""},
        {"sound on's far corner", 200, 338, quiet, all, true, ""},
        {"left of sound on", 159, 317, quiet, quiet, false, ""},
        {"right of sound on", 201, 338, quiet, quiet, false, ""},
        {"above sound on", 160, 316, quiet, quiet, false, ""},
        {"under sound on", 200, 339, quiet, quiet, false, ""},
        {"sound off is silent", 216, 317, all, quiet, false, ""},
        {"sound off's far corner", 270, 338, all, quiet, false, ""},
        {"left of sound off", 215, 317, all, all, false, ""},
        {"right of sound off", 271, 338, all, all, false, ""},
        {"sound off while off", 216, 317, quiet, quiet, false, ""},
    };
    InputShell s;
    TMainForm& f = s.F();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        s.Show(S::gsOptions);
        // GameFullScreenClick toggles, hence the test for a difference first. The flag is not
        // written directly because the video mode has to change with it: Video.FullScreen would
        // stay behind, and its check after the click would fail.
        if (f.GameFullScreen.Checked != c.Before.FullScreen) f.GameFullScreenClick();
        f.GameMusic.Checked = c.Before.Music;
        f.GameSound.Checked = c.Before.Sound;
        f.PlayMusic("1"); // the menu music plays while music is on
        // The setup above may write to this log; left in, its lines would break the rows that
        // expect no music change and could pass for the effect of the click.
        s.Music.Log.clear();
        // The result is dropped on purpose: reading empties the log, so whatever the setup played
        // does not count as the click's sound.
        s.Sounds();
        s.Click(c.X, c.Y);
        EXPECT_EQ(f.GameFullScreen.Checked, c.After.FullScreen);
        EXPECT_EQ(s.Video.FullScreen, c.After.FullScreen);
        EXPECT_EQ(f.GameMusic.Checked, c.After.Music);
        EXPECT_EQ(f.GameSound.Checked, c.After.Sound);
        EXPECT_EQ(s.Sounds(), c.ClickSound ? std::vector<std::string>{"button_down"}
                                           : std::vector<std::string>{});
        // A row names only the start of one line, and other lines beside it are accepted; an empty
        // string demands that the click left the music alone.
        if (*c.MusicLog) {
            EXPECT_TRUE(
                std::any_of(s.Music.Log.begin(), s.Music.Log.end(), [&](const std::string& line) {
                    return line.rfind(c.MusicLog, 0) == 0;
                }));
        } else {
            EXPECT_TRUE(s.Music.Log.empty());
        }
        EXPECT_EQ(f.CurrentScreen, S::gsOptions);
    }
}

// Any click ends the editing of a country that is not empty; a click on the
// field starts it. With the exit dialog open only the first rule holds.
TEST(PointerClick, TheCountryFieldStartsAndEndsEditing) {
    struct Case {
        const char* What;
        bool ExitOpen;
        const char* Country;
        bool EditingBefore;
        int X, Y;
        bool EditingAfter;
        bool ClickSound;
    };
    // Traced by the two rules: 467,370 is the field's last pixel, so with UK the click starts
    // editing, while 468,370 misses and ends it. An empty country keeps editing after a click
    // elsewhere. In the last row 400,360 is inside the field, but the dialog covers it and the
    // point falls between Yes and No, so editing ends without a sound.
    const Case cases[] = {
        {"on the field", false, "UK", false, 268, 342, true, true},
        {"the field's far corner", false, "UK", false, 467, 370, true, true},
        {"right of the field", false, "UK", true, 468, 370, false, false},
        {"elsewhere, empty country", false, "", true, 100, 450, true, false},
        {"on the field, dialog open", true, "UK", true, 400, 360, false, false},
    };
    InputShell s;
    TMainForm& f = s.F();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        f.Edit1.Text = c.Country;
        s.Show(S::gsOptions, c.ExitOpen);
        // Written after Show because entering the screen decides this flag itself, on for an empty
        // country; a value written earlier could be overwritten.
        f.GamegoEdit.Checked = c.EditingBefore;
        s.Click(c.X, c.Y);
        EXPECT_EQ(f.GamegoEdit.Checked, c.EditingAfter);
        EXPECT_EQ(Has(s.Sounds(), "button_down"), c.ClickSound);
    }
    f.Edit1.Text.clear();
}

// Clicks wait for the end of the game-over pause; then a score that does not
// qualify leaves on any left click after 200 ms, and a qualifying one answers
// the name field and the send box.
TEST(PointerClick, GameOverClicksFollowTheCountdownAndTheScore) {
    struct Case {
        const char* What;
        // In this table 5 is a score that does not qualify and 500 is one that does.
        std::int32_t Score;
        bool Counting;
        const char* Name;
        bool EditingBefore;
        int X, Y;
        TMouseButton Button;
        S Then;
        bool EditingAfter;
        bool Ticked;
        bool ClickSound;
        bool Paused200;
    };
    const TMouseButton Left = TMouseButton::mbLeft;
    const S Over = S::gsGameOver;
    // The same point gives different results by state: 213,312 does nothing while counting but
    // starts editing once the pause is over. With score 5 a left click at 100,100 leaves and the
    // right button does not. With 500 a click beside the name field ends editing if there is a
    // name and keeps it if the name is empty. The send box reacts at 200,364 and 282,424 and
    // misses at X 283 and at Y 425; it takes the click though no name has been entered.
    const Case cases[] = {
        {"counting", 5, true, "", false, 100, 100, Left, Over, false, false, false, false},
        {"no score", 5, false, "", false, 100, 100, Left, S::gsMainMenu, false, false, false, true},
        {"no score, right button", 5, false, "", false, 100, 100, TMouseButton::mbRight, Over,
         false, false, false, false},
        {"name field while counting", 500, true, "ANNA", false, 213, 312, Left, Over, false, false,
         false, false},
        {"name field", 500, false, "ANNA", false, 213, 312, Left, Over, true, false, true, false},
        {"name field's corner", 500, false, "ANNA", false, 587, 339, Left, Over, true, false, true,
         false},
        {"right of the name field", 500, false, "ANNA", true, 588, 339, Left, Over, false, false,
         false, false},
        {"elsewhere, no name yet", 500, false, "", true, 100, 100, Left, Over, true, false, false,
         false},
        {"send box", 500, false, "", false, 200, 364, Left, Over, false, true, true, false},
        {"send box's corner", 500, false, "", false, 282, 424, Left, Over, false, true, true,
         false},
        {"right of the send box", 500, false, "", false, 283, 424, Left, Over, false, false, false,
         false},
        {"under the send box", 500, false, "", false, 200, 425, Left, Over, false, false, false,
         false},
    };
    InputShell s;
    TMainForm& f = s.F();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        f.Score = c.Score;
        s.Show(S::gsGameOver);
        // Name and editing flag are written after Show, so a row starts from the values in the
        // table whatever entering the screen did to them.
        f.Edit2.Text = c.Name;
        f.GamegoEdit.Checked = c.EditingBefore;
        // Rows that are not counting depend on Show leaving the timer off. The counting rows
        // switch it on last, shortly before the click, so that the pause is still running when the
        // click arrives.
        if (c.Counting) f.Timer1.SetEnabled(true);
        s.Sounds();
        // Taken right before the click, so the difference measures just the time that the click
        // spends waiting.
        const std::uint64_t before = s.Clock.Now;
        s.Click(c.X, c.Y, c.Button);
        EXPECT_EQ(f.CurrentScreen, c.Then);
        // Once the screen has been left the two flags are not compared, so EditingAfter and Ticked
        // mean nothing in the row that ends on the main menu.
        if (c.Then == Over) {
            EXPECT_EQ(f.GamegoEdit.Checked, c.EditingAfter);
            EXPECT_EQ(f.GameSendResult.Checked, c.Ticked);
        }
        EXPECT_EQ(Has(s.Sounds(), "button_down"), c.ClickSound);
        // The difference must match exactly: 200 for the row that leaves and 0 for the rest, so a
        // wait added to a click on the name field or the send box would fail.
        EXPECT_EQ(s.Clock.Now - before, c.Paused200 ? 200u : 0u);
    }
}
