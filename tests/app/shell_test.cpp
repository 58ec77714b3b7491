// The shell on fakes: start-up, the per-tick driver, the screen machine and the
// display modes.

#include "tests/app/shell_fixture.h"
#include "tests/support/ordinary_user.h"

#include "app/program.h"
#include "scores/codec.h"
#include "screens/palka.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using shell_test::Shell;

namespace {

// A sprite of no screen, which the next leave step must free.
class LeftBehind : public TImageSprite {
  public:
    explicit LeftBehind(TSprite* parent) : TImageSprite(parent) {}
};

// Counts the move counts it is given.
class MoveProbe : public TSprite {
  public:
    // The log belongs to the test and must outlive each move of the probe.
    explicit MoveProbe(TSprite* parent, std::vector<int>* log) : TSprite(parent), Log(log) {}
    // Records the count instead of moving, so the log has one entry for each move step and shows
    // both how often and how far sprites were moved.
    void MoveFrame(int moveCount) override { Log->push_back(moveCount); }
    std::vector<int>* Log;
};

// Looks up the position in the menu list, from which the fixture derived the fill colour: "menu"
// is at 0 and gives (20, 40, 60). An unknown name gives 0.
std::uint32_t ColourOf(const std::string& picture) {
    const auto& pictures = shell_test::MenuPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (picture == pictures[i].Name) return OpaquePixel(shell_test::FixtureColour(i));
    return 0;
}

// Sets only the kind and leaves the other fields at their defaults, which is enough for focus
// events.
PlatformEvent EventOf(EventKind kind) {
    PlatformEvent e;
    e.Kind = kind;
    return e;
}

} // namespace

TEST(StartUp, WithoutSettingsEndsOnTheMainMenuWithArrowAndMenuMusic) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(shell.F().CurrentScreen, TGameScreen::gsMainMenu);
    EXPECT_EQ(shell.Video.Cursor, TCursor::crDefault);
    // The log is compared whole, so a second load or a restart of the track on the way through the
    // start-up screens would fail here.
    EXPECT_EQ(shell.Music.Log, (std::vector<std::string>{"load Music/1.xm -> 1", "play 1"}));
    // The high-score screen was passed on the way: leaving it wrote the settings.
    EXPECT_TRUE(std::filesystem::is_regular_file("Config.cfg"));
    EXPECT_TRUE(shell.F().GameSound.Checked);
    EXPECT_TRUE(shell.F().GameMusic.Checked);
    EXPECT_FALSE(shell.F().GameFullScreen.Checked);
    EXPECT_EQ(shell.Video.DisplaysCreated, 1);
    EXPECT_EQ(shell.Video.Caption, "Halvorne");
    // A missing settings file is an ordinary first start and must not raise a message.
    EXPECT_TRUE(shell.Box.Errors.empty());
}

TEST(StartUp, SettingsAskingForFullScreenSetTheDisplayUpOnceInFullScreen) {
    Shell shell;
    {
        // The inner block closes the stream, so the text is on disk before Start reads it. The
        // relative path lands in the shell's own folder.
        std::ofstream cfg("Config.cfg", std::ios::binary);
        cfg << EncodeText("trueX") << "\r\n";
    }
    ASSERT_TRUE(shell.Start());
    EXPECT_TRUE(shell.F().GameFullScreen.Checked);
    EXPECT_TRUE(shell.Video.FullScreen);
    EXPECT_EQ(shell.Video.DisplaysCreated, 1) << "showing the window sets up nothing more";
    // The drawing surface is 800 wide in full screen and 794 in a window, so the width tells which
    // mode was set up.
    EXPECT_EQ(shell.F().DXDraw.GetSurface().Width, 800);
    EXPECT_EQ(shell.Video.Border, TBorderStyle::bsNone);
}

TEST(StartUp, SettingsTurningMusicOffStartNoMusic) {
    Shell shell;
    {
        std::ofstream cfg("Config.cfg", std::ios::binary);
        // Two settings are given and both are off, yet sound stays on below: a setting the file
        // does not reach keeps its default.
        cfg << EncodeText("false") << "\r\n" << EncodeText("false") << "\r\n";
    }
    ASSERT_TRUE(shell.Start());
    EXPECT_FALSE(shell.F().GameMusic.Checked);
    EXPECT_TRUE(shell.F().GameSound.Checked);
    EXPECT_TRUE(shell.Music.Log.empty());
    EXPECT_EQ(shell.F().CurrentScreen, TGameScreen::gsMainMenu);
}

TEST(StartUp, MissingFrontEndPicturesEndTheProgramWithAClearError) {
    Shell shell(false);
    // Goes through the program's own entry rather than Start, because the exit code and the line
    // in the error log are part of what is checked.
    EXPECT_EQ(RunHalvorne(shell.Services), 1);
    ASSERT_EQ(shell.Box.Errors.size(), 1u);
    EXPECT_NE(shell.Box.Errors[0].find("GraphicsMenu.dxg"), std::string::npos);
    // Searching backwards from position 0 can match only at the very beginning, so this checks
    // that the log starts with the prefix.
    EXPECT_EQ(shell.ErrorLog.str().rfind("halvorne: cannot start: ", 0), 0u)
        << shell.ErrorLog.str();
    EXPECT_NE(shell.ErrorLog.str().find("GraphicsMenu.dxg"), std::string::npos);
}

TEST(StartUp, AnUnwritableSettingsFileIsReportedOnceAndTheMenuStillComes) {
    Shell shell;
    std::filesystem::create_directory("Config.cfg"); // cannot be replaced by a file
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(shell.F().CurrentScreen, TGameScreen::gsMainMenu);
    // Six menu entries are found although the root has a seventh child, since the backdrop is not
    // a TImageSprite.
    EXPECT_EQ(shell.SpritesOf<TImageSprite>().size(), 6u);
    EXPECT_EQ(shell.Box.Errors.size(), 1u);
    // Leaving the high-score screen writes the settings, so this round trip makes the write fail a
    // second time. The count of messages must stay at one.
    shell.F().SwitchScreen(TGameScreen::gsHighScore);
    shell.F().SwitchScreen(TGameScreen::gsMainMenu);
    EXPECT_EQ(shell.Box.Errors.size(), 1u) << "once a run";
}

// A settings file behind a folder the player may not search cannot even be
// looked at: it is reported and kept, as an unreadable one is.
TEST(StartUp, ASettingsFileThatCannotBeLookedAtIsReportedAndKept) {
    Shell shell;
    std::filesystem::create_directory("private");
    { std::ofstream("private/Config.cfg") << "kept\r\n"; }
    // Only the owner may enter the folder, so another ordinary user cannot follow the link to the
    // file behind it.
    std::filesystem::permissions("private", std::filesystem::perms::owner_all);
    std::filesystem::create_symlink("private/Config.cfg", "Config.cfg");
    ordinary_user::Run(shell.Folder, [&] {
        // A failed ASSERT inside the lambda returns from the lambda only, so the checks on the
        // kept file below still run.
        ASSERT_TRUE(shell.Start());
        ASSERT_FALSE(shell.Box.Errors.empty());
        EXPECT_NE(shell.Box.Errors[0].find("Could not read Config.cfg"), std::string::npos)
            << shell.Box.Errors[0];
    });
    std::filesystem::permissions("private", std::filesystem::perms::owner_all);
    // Opened by its real path and not through the link, so the check would also notice if the link
    // had been replaced and the old text lost.
    std::ifstream kept("private/Config.cfg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\r\n");
}

TEST(MainMenu, TheColumnStandsOverTheTiledBackdrop) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // Listed from top to bottom, because the loop works out each expected height from the position
    // in this array.
    const char* entries[] = {"Start Game_n", "Options_n",        "High Score_n",
                             "Help_n",       "Visit Web Site_n", "Exit_n"};
    for (int i = 0; i < 6; ++i) {
        TImageSprite* s = shell.SpriteShowing(entries[i]);
        ASSERT_NE(s, nullptr) << entries[i];
        EXPECT_EQ(s->X, 514);
        // Entries are 55 high and 70 apart, which leaves 15 rows between them. The first begins at
        // 118 and the sixth at 468.
        EXPECT_EQ(s->Y, 118 + 70 * i);
        EXPECT_EQ(int(s->Z), 0);
        EXPECT_EQ(s->Width, 257);
        EXPECT_EQ(s->Height, 55);
    }
    const auto& order = shell.F().SpriteEngine.EngineRoot->DrawOrder();
    ASSERT_EQ(order.size(), 7u);
    auto* background = dynamic_cast<TBackgroundSprite*>(order.front());
    ASSERT_NE(background, nullptr) << "the backdrop is drawn first, beneath the column";
    EXPECT_TRUE(background->Tiled);
    EXPECT_FALSE(background->CanCollide);

    // The sprites exist already, but a frame to look at is presented only by a tick.
    shell.Ticks(1);
    const Surface& frame = shell.Video.LastPresented;
    ASSERT_EQ(frame.Width, 794);
    EXPECT_EQ(frame.At(10, 10), ColourOf("menu"));
    // These points sit on the edges. The first entry starts at exactly (514, 118), and the last
    // one covers columns 514 to 770 and rows 468 to 522, so (770, 522) is its final pixel. Column
    // 513 is just outside, and row 174 lies in the gap of rows 173 to 187.
    EXPECT_EQ(frame.At(514, 118), ColourOf("Start Game_n"));
    EXPECT_EQ(frame.At(770, 522), ColourOf("Exit_n"));
    EXPECT_EQ(frame.At(513, 118), ColourOf("menu"));
    EXPECT_EQ(frame.At(600, 174), ColourOf("menu")) << "the gap between two entries";
}

TEST(MainMenu, AskingForItAgainRebuildsItWhole) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // A value the main menu must reset, to show that asking for the current screen again is not
    // skipped. Seven children afterwards means that the old sprites went and were not doubled.
    shell.F().HelpPage = 3;
    shell.F().SwitchScreen(TGameScreen::gsMainMenu);
    shell.Ticks(1);
    EXPECT_EQ(shell.F().SpriteEngine.EngineRoot->Children().size(), 7u);
    EXPECT_EQ(shell.F().HelpPage, 1);
}

TEST(FrameDriver, TheCaretShowsFourteenTicksAndHidesSixteen) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.F().GamegoEdit.Checked = true;
    // Starts the counter at the beginning of a cycle, so the pattern opens with the visible part.
    // Sixty ticks then cover two whole cycles of 14 shown and 16 hidden.
    shell.F().CaretBlink = 30;
    std::string pattern;
    for (int tick = 0; tick < 60; ++tick) {
        shell.Ticks(1);
        pattern += shell.SpritesOf<Palka>().empty() ? '.' : '#';
    }
    EXPECT_EQ(pattern, std::string(14, '#') + std::string(16, '.') + std::string(14, '#') +
                           std::string(16, '.'));
}

TEST(FrameDriver, ATickThatCannotDrawChangesNothing) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.Ticks(2);
    // From here the device refuses to draw. The counters get values in mid-course and typing is
    // switched on, so a tick that did any of its work would change a number or bring up a caret.
    shell.Video.Ready = false;
    shell.F().KeyRepeatDelay = 3;
    shell.F().CaretBlink = 20;
    shell.F().GamegoEdit.Checked = true;
    const int presents = shell.Video.Presents;
    shell.Ticks(5);
    EXPECT_EQ(shell.F().KeyRepeatDelay, 3);
    EXPECT_EQ(shell.F().CaretBlink, 20);
    EXPECT_EQ(shell.Video.Presents, presents);
    EXPECT_TRUE(shell.SpritesOf<Palka>().empty());
}

TEST(FrameDriver, GameSpritesMoveByTheLagAndMenuSpritesBySixteen) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.Ticks(1);
    std::vector<int> moves;
    TSprite::Create<MoveProbe>(shell.F().SpriteEngine.EngineRoot, &moves);
    // Thirty milliseconds pass before a single pass of the loop, so the tick comes late by three
    // periods of 10 ms. The menu ignores the lag and moves by 16.
    shell.Clock.Advance(30);
    shell.App.ProcessIteration(0);
    EXPECT_EQ(moves, std::vector<int>{16});

    shell.F().SwitchScreen(TGameScreen::gsGame);
    moves.clear();
    // A new probe is needed because the switch of screen frees the old one. Had that survived, the
    // log below would hold two entries.
    TSprite::Create<MoveProbe>(shell.F().SpriteEngine.EngineRoot, &moves);
    shell.Clock.Advance(30);
    shell.App.ProcessIteration(0);
    // The same 30 ms now count as three periods in one move step, not as three steps of one.
    EXPECT_EQ(moves, std::vector<int>{3});
}

TEST(FrameDriver, AMaximisedWindowBecomesFullScreenBeforeTheTickDraws) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.Ticks(1);
    shell.Video.SetWindowState(TWindowState::wsMaximized); // the player's maximise button
    shell.Ticks(1);
    EXPECT_TRUE(shell.F().GameFullScreen.Checked);
    EXPECT_TRUE(shell.Video.FullScreen);
    // A windowed frame would be 794 wide, so the switch must have come before the drawing and not
    // after it.
    EXPECT_EQ(shell.Video.LastPresented.Width, 800) << "that tick drew in full screen";
    EXPECT_EQ(shell.Video.State, TWindowState::wsNormal);
}

TEST(FocusAndClose, LosingTheFocusPausesTheCaptionAndTheTicks) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    shell.Ticks(2);
    shell.Video.Push(EventOf(EventKind::FocusLost));
    shell.Ticks(1);
    EXPECT_EQ(shell.Video.Caption, "Halvorne [Pause]");
    // Taken after the tick that handled the loss of focus, so only later frames would count. The
    // next 1000 ms would otherwise bring about a hundred ticks.
    const int presents = shell.Video.Presents;
    shell.RunFor(1000);
    EXPECT_EQ(shell.Video.Presents, presents);
    shell.Video.Push(EventOf(EventKind::FocusGained));
    shell.Ticks(3);
    EXPECT_EQ(shell.Video.Caption, "Halvorne");
    EXPECT_GT(shell.Video.Presents, presents);
}

TEST(ScreenMachine, EachLeaveStepDoesItsShare) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    TMainForm& f = shell.F();

    // Leaving the game: menu pictures back, sounds stopped, menu music to come.
    f.SwitchScreen(TGameScreen::gsGame);
    EXPECT_THROW(f.ImageList.FindPicture("menu"), std::runtime_error)
        << "the game's list holds no menu picture";
    // Something must be sounding before the game is left, or the check for silence below would
    // prove nothing.
    f.PlaySound("boom");
    ASSERT_GT(shell.Mixer.PlayingVoices(), 0);
    // Start-up has already written this file. With it removed, its absence after the switch shows
    // that leaving the game wrote none.
    std::filesystem::remove("Config.cfg");
    f.SwitchScreen(TGameScreen::gsMainMenu);
    EXPECT_NO_THROW(f.ImageList.FindPicture("menu"));
    EXPECT_THROW(f.ImageList.FindPicture("All_car"), std::runtime_error);
    EXPECT_EQ(shell.Mixer.PlayingVoices(), 0) << "every sound stopped";
    EXPECT_FALSE(f.RestartMenuMusic) << "the main menu played it and cleared the flag";
    // The entry before the last is read next, so there must be at least two. The last one is the
    // start of the track and the one before it is the load.
    ASSERT_GE(shell.Music.Log.size(), 2u);
    EXPECT_EQ(shell.Music.Log.rbegin()[1].rfind("load Music/1.xm", 0), 0u) << "the menu's track";
    EXPECT_FALSE(std::filesystem::exists("Config.cfg")) << "neither game nor menu writes it";

    struct Case {
        TGameScreen Screen;
        bool WritesSettings;
    };
    f.SwitchScreen(TGameScreen::gsHelp);
    // The number of sprites a clean help screen has, against which each later return to it is
    // measured.
    const std::size_t helpSprites = f.SpriteEngine.EngineRoot->Children().size();
    // Each case enters a screen, spoils the state by hand, and goes to the help screen, so that
    // what changes is the work of leaving that one screen. The first case leaves the help screen
    // for itself.
    for (Case c : {Case{TGameScreen::gsHelp, false}, Case{TGameScreen::gsOptions, true},
                   Case{TGameScreen::gsHighScore, true}, Case{TGameScreen::gsGameOver, true},
                   Case{TGameScreen::gsMainMenu, false}}) {
        f.SwitchScreen(c.Screen);
        // All flags are set on each screen, whether or not it uses them, so a flag found cleared
        // later was cleared by the switch.
        f.GamegoEdit.Checked = true;
        f.GameEnterName.Checked = true;
        f.GameSendResult.Checked = true;
        f.Game.GameOver = true;
        TSprite::Create<LeftBehind>(f.SpriteEngine.EngineRoot);
        // Removed after the screen was entered, since entering it may have left another screen
        // that writes the file.
        std::filesystem::remove("Config.cfg");
        f.SwitchScreen(TGameScreen::gsHelp);
        EXPECT_EQ(std::filesystem::exists("Config.cfg"), c.WritesSettings) << int(c.Screen);
        // Only the help screen's own sprites remain.
        EXPECT_TRUE(shell.SpritesOf<LeftBehind>().empty()) << int(c.Screen);
        // An equal count shows that nothing of the old screen stayed and that the help screen was
        // not built twice.
        EXPECT_EQ(f.SpriteEngine.EngineRoot->Children().size(), helpSprites) << int(c.Screen);
        if (c.Screen == TGameScreen::gsOptions) {
            EXPECT_FALSE(f.GamegoEdit.Checked);
        }
        if (c.Screen == TGameScreen::gsGameOver) {
            EXPECT_FALSE(f.Game.GameOver);
            EXPECT_FALSE(f.GamegoEdit.Checked || f.GameEnterName.Checked ||
                         f.GameSendResult.Checked);
        }
    }
}

TEST(DisplayMode, FullScreenAndBackReturnsTheWindowToItsPlace) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // An unusual place, so that a default position could not pass for the restored one.
    shell.Video.Placement = WindowPlacement{321, 123, TWindowState::wsNormal};
    shell.F().GamegoEdit.Checked = true;
    shell.F().GameFullScreenClick();
    EXPECT_FALSE(shell.F().GamegoEdit.Checked) << "a switch ends any typing";
    EXPECT_EQ(shell.F().DXDraw.GetSurface().Width, 800);
    EXPECT_EQ(shell.Video.Border, TBorderStyle::bsNone);
    // Stands for a window that full screen has moved to the corner. The return must use the place
    // remembered before the switch, 321 and 123, and not the one the window has now.
    shell.Video.Placement = WindowPlacement{0, 0, TWindowState::wsNormal};
    shell.F().GameFullScreenClick();
    EXPECT_EQ(shell.F().DXDraw.GetSurface().Width, 794);
    EXPECT_EQ(shell.Video.Border, TBorderStyle::bsSingle);
    EXPECT_EQ(shell.Video.Placement.Left, 321);
    EXPECT_EQ(shell.Video.Placement.Top, 123);
    EXPECT_EQ(shell.F().CurrentScreen, TGameScreen::gsMainMenu);
    shell.Ticks(2);
    EXPECT_EQ(shell.Video.LastPresented.Width, 794);
}

TEST(DisplayMode, AFailedFullScreenSwitchGoesBackToTheWindow) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // Makes the fake device refuse full screen, so the form has to undo the half-made switch,
    // including the menu tick.
    shell.Video.FailFullScreen = true;
    shell.F().GameFullScreenClick();
    ASSERT_EQ(shell.Box.Errors.size(), 1u);
    EXPECT_EQ(shell.Box.Errors[0], "Display mode cannot be changed (800x600 32bit)");
    EXPECT_FALSE(shell.F().GameFullScreen.Checked);
    EXPECT_TRUE(shell.Video.Ready);
    EXPECT_FALSE(shell.Video.FullScreen);
    // Counted after the failed switch, so only frames from the ticks that follow can raise it.
    const int presents = shell.Video.Presents;
    shell.Ticks(3);
    EXPECT_GT(shell.Video.Presents, presents) << "the frame timer runs again";
}

TEST(DisplayMode, GoWebHandsTheAddressToTheBrowserAsItIs) {
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // The question mark and the ampersands would be changed by any quoting or escaping on the way,
    // so the address must come out as one identical string.
    shell.F().GoWeb("http://example.invalid/cgi/version.pl?prg=Halvorne&show&type=0");
    EXPECT_EQ(
        shell.Video.OpenedUrls,
        std::vector<std::string>{"http://example.invalid/cgi/version.pl?prg=Halvorne&show&type=0"});
}

TEST(FrameDriver, AMissingCaretPictureIsReportedOnceAndTheTicksGoOn) {
    Shell shell;
    std::vector<shell_test::FixturePicture> pictures;
    for (const auto& p : shell_test::MenuPictures())
        if (std::string(p.Name) != "palka") pictures.push_back(p);
    // Replaces the list the fixture wrote, which works because the form has not read it yet.
    shell_test::WritePictureList("Data/GraphicsMenu.dxg", pictures);
    ASSERT_TRUE(shell.Start());
    shell.F().GamegoEdit.Checked = true;
    shell.F().CaretBlink = 30;
    // Lets the caret fail and be reported before the probe joins, so the moves counted below all
    // come after the failure.
    shell.Ticks(2);
    std::vector<int> moves;
    TSprite::Create<MoveProbe>(shell.F().SpriteEngine.EngineRoot, &moves);
    // Two full blink cycles ask for the missing picture again, yet the message must not be
    // repeated.
    shell.Ticks(60);
    EXPECT_EQ(shell.Box.Errors, std::vector<std::string>{"Image 'palka' not found"});
    // One move fewer than the sixty ticks is accepted. A tick cut short by the missing picture
    // would lose many more.
    EXPECT_GE(moves.size(), 59u);
}
