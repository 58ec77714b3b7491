// The keys of every screen: Esc and Enter with the dialogs open and closed,
// the game's pause, fire and Esc, typing the country and the name, and
// Alt+Enter.

#include "tests/screens/input_fixture.h"

#include "scores/high_scores.h"
#include "screens/menu_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using input_test::InputShell;
using input_test::ScreenName;
using S = TGameScreen;

namespace {
constexpr int Esc = vk::Escape;
constexpr int Enter = vk::Return;
} // namespace

// One shell serves all the rows, so a row depends on Show to put its screen and both dialogs in
// place, whatever the row before left behind.
TEST(Keys, EscAndEnterOnEachScreenWithTheDialogsOpenAndClosed) {
    struct Case {
        S Screen;
        bool ExitOpen;
        bool ClearOpen;
        int Key;
        S Then;
        bool ExitAfter;
        bool ClearAfter;
    };
    // Esc toggles the exit dialog on the main menu but only opens it in the game: with the dialog
    // already open there, it stays open. On the high score screen Esc closes a lone clear dialog
    // and stays, yet with both dialogs open it closes both and goes to the main menu. Enter starts
    // a game from the menu only while the exit dialog is closed.
    const Case cases[] = {
        {S::gsMainMenu, false, false, Esc, S::gsMainMenu, true, false},
        {S::gsMainMenu, true, false, Esc, S::gsMainMenu, false, false},
        {S::gsMainMenu, false, false, Enter, S::gsGame, false, false},
        {S::gsMainMenu, true, false, Enter, S::gsMainMenu, true, false},
        {S::gsHelp, false, false, Esc, S::gsMainMenu, false, false},
        {S::gsHelp, true, false, Esc, S::gsMainMenu, false, false},
        {S::gsHelp, false, false, Enter, S::gsHelp, false, false},
        {S::gsOptions, false, false, Esc, S::gsMainMenu, false, false},
        {S::gsOptions, true, false, Esc, S::gsMainMenu, false, false},
        {S::gsOptions, false, false, Enter, S::gsOptions, false, false},
        {S::gsHighScore, false, false, Esc, S::gsMainMenu, false, false},
        {S::gsHighScore, true, false, Esc, S::gsMainMenu, false, false},
        {S::gsHighScore, false, true, Esc, S::gsHighScore, false, false},
        {S::gsHighScore, true, true, Esc, S::gsMainMenu, false, false},
        {S::gsHighScore, false, true, Enter, S::gsHighScore, false, true},
        {S::gsGame, false, false, Esc, S::gsGame, true, false},
        {S::gsGame, true, false, Esc, S::gsGame, true, false},
        {S::gsGame, false, false, Enter, S::gsGame, false, false},
    };
    InputShell s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ScreenName(c.Screen)) + (c.ExitOpen ? " exit dialog" : "") +
                     (c.ClearOpen ? " clear dialog" : "") + (c.Key == Esc ? " Esc" : " Enter"));
        s.Show(c.Screen, c.ExitOpen, c.ClearOpen);
        // An open exit dialog goes with halted play, so the game row that begins with the dialog
        // begins with InPlay false.
        s.F().Game.InPlay = c.Screen == S::gsGame && !c.ExitOpen;
        s.Key(c.Key);
        EXPECT_EQ(s.F().CurrentScreen, c.Then);
        EXPECT_EQ(s.F().GameMainExit.Checked, c.ExitAfter);
        EXPECT_EQ(s.F().GameClearHighScore.Checked, c.ClearAfter);
        // The flags must be right straight after the key; the dialog sprites are counted once a
        // tick has run.
        s.Ticks(1);
        EXPECT_EQ(s.SpritesOf<TMainExit>().size(), c.ExitAfter ? 1u : 0u);
        EXPECT_EQ(s.SpritesOf<TClearHighScore>().size(), c.ClearAfter ? 1u : 0u);
        // Esc that opens the dialog must also halt play, while Enter must leave it running.
        if (c.Screen == S::gsGame) {
            EXPECT_EQ(s.F().Game.InPlay, !c.ExitAfter);
        }
    }
}

TEST(Keys, EscOnTheHighScoreScreenWithTheClearDialogWritesTheSettings) {
    InputShell s;
    s.Show(S::gsHighScore, false, true);
    // Removed after Show, so that a file found below can only come from the key press. Removing a
    // file that does not exist is not an error here.
    std::filesystem::remove("Config.cfg");
    s.Key(Esc);
    EXPECT_TRUE(std::filesystem::exists("Config.cfg")) << "the screen was built again";
}

// Alt+Enter must not also act as a plain Enter, which on the main menu would start a game; hence
// the check that the screen and the exit dialog stay as they were.
TEST(Keys, AltEnterTogglesFullScreenOnEveryScreenAndDoesNothingElse) {
    InputShell s;
    for (S screen :
         {S::gsMainMenu, S::gsGame, S::gsHelp, S::gsOptions, S::gsHighScore, S::gsGameOver}) {
        for (bool exitOpen : {false, true}) {
            if (exitOpen && screen == S::gsGameOver) continue;
            SCOPED_TRACE(std::string(ScreenName(screen)) + (exitOpen ? " exit dialog" : ""));
            s.Show(screen, exitOpen);
            // Read before every press, because the expectation is relative: the key must flip
            // whatever state the previous pass left.
            const bool fullScreen = s.F().GameFullScreen.Checked;
            s.Key(Enter, ssAlt);
            EXPECT_NE(s.F().GameFullScreen.Checked, fullScreen);
            // The setting and the video's own state have to change together.
            EXPECT_EQ(s.Video.FullScreen, !fullScreen);
            EXPECT_EQ(s.F().CurrentScreen, screen);
            EXPECT_EQ(s.F().GameMainExit.Checked, exitOpen);
        }
    }
}

// There is no key navigation of the menus, and the game's keys do nothing there.
TEST(Keys, OtherKeysDoNothingOnTheFrontEnd) {
    InputShell s;
    for (S screen : {S::gsMainMenu, S::gsHelp, S::gsOptions, S::gsHighScore, S::gsGameOver}) {
        s.Show(screen);
        // With editing off, P cannot end up as typed text on the options and game over screens.
        s.F().GamegoEdit.Checked = false;
        s.F().Game.GunsActive = true;
        // A loaded gun makes a stray shot visible: the Ctrl press below would take the count from
        // 3 to 2.
        s.F().Game.GunsAmmo = 3;
        // The cast gives the braced list a single element type, which the range needs.
        for (int key : {vk::Up, vk::Down, vk::Left, vk::Right, vk::Tab, vk::Space, int('P')})
            s.Key(key);
        s.Key(vk::Control, ssCtrl);
        s.Key(vk::Back);
        EXPECT_EQ(s.F().CurrentScreen, screen) << ScreenName(screen);
        EXPECT_EQ(s.Highlights(), "");
        EXPECT_FALSE(s.F().Game.Paused);
        EXPECT_EQ(s.F().Game.GunsAmmo, 3);
        EXPECT_FALSE(s.F().GameMainExit.Checked);
        EXPECT_TRUE(s.F().GameSound.Checked && s.F().GameMusic.Checked);
    }
}

// Pause, fire and Esc are three tests on the same key, in that order.
TEST(GameKeys, PauseFireAndEscFollowTheGameState) {
    // What the game holds before the key. Banner stands for the level timer running, not for a
    // field of the game.
    struct State {
        bool InPlay, Paused, GunsActive;
        int Ammo;
        bool InFlight, Banner, ExitOpen;
    };
    // The fields after Shift are the state expected once the key has been handled.
    struct Case {
        const char* What;
        State Before;
        int Key;
        TShiftState Shift;
        bool InPlay, Paused, GunsActive;
        int Ammo;
        bool ExitOpen;
    };
    const State playing{true, false, true, 3, false, false, false};
    // Paused and dialog both have InPlay false; the Paused flag tells them apart, so P resumes the
    // first and does nothing in the second.
    const State paused{false, true, true, 3, false, false, false};
    const State banner{true, false, true, 3, false, true, false};
    const State inFlight{true, false, true, 3, true, false, false};
    const State lastTorpedo{true, false, true, 1, false, false, false};
    const State noGuns{true, false, false, 0, false, false, false};
    const State dialog{false, false, true, 3, false, false, true};
    // The combined keys prove the order. Ctrl+P while playing pauses first, so the fire test finds
    // no play and the ammo stays 3; while paused it resumes first and then fires, 3 to 2. Ctrl+Esc
    // fires while play still runs, then opens the dialog. The banner blocks P and Esc but not
    // fire, and firing the last torpedo also clears GunsActive.
    const Case cases[] = {
        {"P pauses", playing, 'P', 0, false, true, true, 3, false},
        {"P resumes", paused, 'P', 0, true, false, true, 3, false},
        {"P in the banner", banner, 'P', 0, true, false, true, 3, false},
        {"P with the dialog", dialog, 'P', 0, false, false, true, 3, true},
        {"Ctrl fires", playing, vk::Control, ssCtrl, true, false, true, 2, false},
        {"any key with Ctrl fires", playing, 'W', ssCtrl, true, false, true, 2, false},
        {"Ctrl in the banner fires", banner, vk::Control, ssCtrl, true, false, true, 2, false},
        {"not while a torpedo flies", inFlight, vk::Control, ssCtrl, true, false, true, 3, false},
        {"the last torpedo", lastTorpedo, vk::Control, ssCtrl, true, false, false, 0, false},
        {"no guns", noGuns, vk::Control, ssCtrl, true, false, false, 0, false},
        {"not while paused", paused, vk::Control, ssCtrl, false, true, true, 3, false},
        {"not with the dialog", dialog, vk::Control, ssCtrl, false, false, true, 3, true},
        {"Ctrl+P pauses and does not fire", playing, 'P', ssCtrl, false, true, true, 3, false},
        {"Ctrl+P resumes and fires", paused, 'P', ssCtrl, true, false, true, 2, false},
        {"Esc opens the dialog", playing, Esc, 0, false, false, true, 3, true},
        {"Ctrl+Esc fires, then opens", playing, Esc, ssCtrl, false, false, true, 2, true},
        {"Esc while paused", paused, Esc, 0, false, true, true, 3, false},
        {"Esc in the banner", banner, Esc, 0, true, false, true, 3, false},
        {"Esc with the dialog", dialog, Esc, 0, false, false, true, 3, true},
    };
    InputShell s;
    TMainForm& f = s.F();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Show goes first so that the values written below are the ones the key meets.
        s.Show(S::gsGame, c.Before.ExitOpen);
        f.Game.InPlay = c.Before.InPlay;
        f.Game.Paused = c.Before.Paused;
        f.Game.GunsActive = c.Before.GunsActive;
        f.Game.GunsAmmo = c.Before.Ammo;
        f.Game.TorpedoInFlight = c.Before.InFlight;
        // The timer is switched on here and not off again, so later rows, such as the one where
        // Esc opens the dialog, need Show to leave it stopped.
        if (c.Before.Banner) f.Timer_Level.SetEnabled(true);
        s.Key(c.Key, c.Shift);
        EXPECT_EQ(f.Game.InPlay, c.InPlay);
        EXPECT_EQ(f.Game.Paused, c.Paused);
        EXPECT_EQ(f.Game.GunsActive, c.GunsActive);
        EXPECT_EQ(f.Game.GunsAmmo, c.Ammo);
        EXPECT_EQ(f.GameMainExit.Checked, c.ExitOpen);
        EXPECT_EQ(f.CurrentScreen, S::gsGame);
    }
}

TEST(GameKeys, HoldingCtrlFiresWithEachRepeatButNeverWhileATorpedoFlies) {
    InputShell s;
    s.Show(S::gsGame);
    TMainForm& f = s.F();
    f.Game.InPlay = true;
    f.Game.GunsActive = true;
    f.Game.GunsAmmo = 2;
    s.Key(vk::Control, ssCtrl);
    EXPECT_EQ(f.Game.GunsAmmo, 1);
    // Set by hand because no tick runs in this test; the press that follows must then cost no
    // ammo.
    f.Game.TorpedoInFlight = true; // what the torpedo's sprite does
    s.Key(vk::Control, ssCtrl);
    EXPECT_EQ(f.Game.GunsAmmo, 1);
    f.Game.TorpedoInFlight = false; // it has hit something or left the screen
    s.Key(vk::Control, ssCtrl);
    EXPECT_EQ(f.Game.GunsAmmo, 0);
    EXPECT_FALSE(f.Game.GunsActive);
    // With the guns off, another press must leave the ammo at 0 and not take it below.
    s.Key(vk::Control, ssCtrl);
    EXPECT_EQ(f.Game.GunsAmmo, 0);
}

TEST(Typing, EachKeyTypesItsCharacterOrNothing) {
    struct Case {
        int Key;
        TShiftState Shift;
        const char* Typed;
    };
    // A key types the character whose code equals its key code, within 0 to 9, A to Z and a to z.
    // Numpad 1 is code 97 and gives "a"; F1 is 112 and gives "p"; F11 is 122 and gives "z". The
    // silent rows include the neighbours of those ranges: '@' is 64, the left Windows key 91,
    // numpad 0 is 96 and F12 is 123.
    const Case cases[] = {
        {'A', 0, "A"},
        {'Z', 0, "Z"},
        {'Q', ssShift, "Q"},
        {'0', 0, "0"},
        {'9', 0, "9"},
        {vk::Numpad0 + 1, 0, "a"},
        {vk::Numpad0 + 9, 0, "i"},
        {vk::Multiply, 0, "j"},
        {vk::Add, 0, "k"},
        {108, 0, "l"}, // the pad's separator
        {vk::Subtract, 0, "m"},
        {vk::Decimal, 0, "n"},
        {vk::Divide, 0, "o"},
        {vk::F1, 0, "p"},
        {vk::F1 + 10, 0, "z"},
        {vk::F1 + 11, 0, ""}, // F12
        {vk::Numpad0, 0, ""},
        {vk::Space, 0, ""},
        {vk::Shift, ssShift, ""},
        {vk::OemMinus, 0, ""},
        {vk::LWin, 0, ""},
        {vk::Delete, 0, ""},
        {'@', 0, ""},
        {vk::OemTilde, 0, ""},
    };
    InputShell s;
    // A score of 0 does not qualify, yet the name field still takes keys, since typing follows the
    // edit flag and not the score.
    s.F().Score = 0;
    for (S screen : {S::gsOptions, S::gsGameOver}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ScreenName(screen)) + " key " + std::to_string(c.Key));
            s.Show(screen);
            TEdit& field = screen == S::gsOptions ? s.F().Edit1 : s.F().Edit2;
            field.Text.clear();
            s.F().Country.clear();
            s.F().CountryTextWidth = 0;
            // No tick runs between rows, so a delay left by the previous key would make the
            // options screen drop this one.
            s.F().KeyRepeatDelay = 0;
            s.F().GamegoEdit.Checked = true;
            s.Key(c.Key, c.Shift);
            EXPECT_EQ(field.Text, c.Typed);
            EXPECT_EQ(s.F().CurrentScreen, screen);
        }
    }
}

TEST(Typing, NothingIsTypedWhileNoFieldIsEdited) {
    InputShell s;
    for (S screen : {S::gsOptions, S::gsGameOver}) {
        s.Show(screen);
        // Cleared after Show, because the options screen turns editing on by itself when the
        // country is empty.
        s.F().GamegoEdit.Checked = false;
        s.F().Edit1.Text = "UK";
        s.F().Edit2.Text = "ANNA";
        s.Key('B');
        s.Key(vk::Back);
        EXPECT_EQ(s.F().Edit1.Text, "UK");
        EXPECT_EQ(s.F().Edit2.Text, "ANNA");
    }
}

// The options screen takes a key only three ticks after the last one that
// passed its limits; Backspace removes at once but sets the delay too.
TEST(Typing, TheCountryWaitsThreeTicksBetweenKeys) {
    InputShell s;
    // Emptied before Show, since the screen decides as it opens whether the country is to be
    // edited.
    s.F().Edit1.Text.clear();
    s.Show(S::gsOptions);
    TMainForm& f = s.F();
    ASSERT_TRUE(f.GamegoEdit.Checked) << "an empty country is edited at once";
    s.Key('A');
    EXPECT_EQ(f.KeyRepeatDelay, 3);
    // Each tick takes one off the delay: after two of the three, one is left and B is lost; the
    // third tick lets C through.
    s.Ticks(2);
    s.Key('B'); // dropped, not queued
    s.Ticks(1);
    s.Key('C');
    EXPECT_EQ(f.Edit1.Text, "AC");
    s.Key(vk::Back); // within the delay: removes all the same
    EXPECT_EQ(f.Edit1.Text, "A");
    s.Ticks(3);
    s.Key(vk::Back);
    EXPECT_EQ(f.KeyRepeatDelay, 3) << "Backspace sets the delay";
    // The delay that Backspace set still has one tick to go, so D is dropped.
    s.Ticks(2);
    s.Key('D');
    EXPECT_EQ(f.Edit1.Text, "");
    s.Ticks(1);
    s.Key(vk::Space); // types nothing, yet sets the delay
    s.Key('E');
    EXPECT_EQ(f.Edit1.Text, "");
    // Space had set the delay to 3 again, which cost the first E; after three ticks the second one
    // is typed.
    s.Ticks(3);
    s.Key('E');
    EXPECT_EQ(f.Edit1.Text, "E");
}

TEST(Typing, TheCountryTakesTenCharactersAndStopsPastItsWidth) {
    InputShell s;
    s.F().Edit1.Text.clear();
    s.Show(S::gsOptions);
    TMainForm& f = s.F();
    for (int i = 0; i < 12; ++i) {
        s.Key('A' + i);
        // Waiting out the delay leaves the length as the only limit: the keys run from A to L, and
        // K and L are refused because ten characters are held.
        s.Ticks(3);
    }
    EXPECT_EQ(f.Edit1.Text, "ABCDEFGHIJ");

    struct Case {
        int Width;
        bool Typed;
    };
    // The width is set by hand around the limit: at 165 another character is still taken, at 166
    // it is not. With one character in the field, the length limit plays no part.
    for (Case c : {Case{165, true}, Case{166, false}}) {
        f.Edit1.Text = f.Country = "X";
        f.CountryTextWidth = c.Width;
        // The Y typed in the first pass sets the delay, which would otherwise refuse the second Y
        // for the wrong reason.
        f.KeyRepeatDelay = 0;
        s.Key('Y');
        EXPECT_EQ(f.Edit1.Text, c.Typed ? "XY" : "X") << c.Width;
    }
}

TEST(Typing, TheNameTakesTenCharactersWithoutDelay) {
    InputShell s;
    s.F().Score = 5000;
    s.Show(S::gsGameOver);
    TMainForm& f = s.F();
    f.Edit2.Text.clear();
    f.GamegoEdit.Checked = true;
    // No ticks run between these keys, so a delay like that of the country would lose letters
    // here. K and L go only because the field is full.
    for (int i = 0; i < 12; ++i)
        s.Key('A' + i);
    EXPECT_EQ(f.Edit2.Text, "ABCDEFGHIJ");
    // Two removals take J and I, leaving eight letters, and Z becomes the ninth: there is room
    // again after a full field.
    s.Key(vk::Back);
    s.Key(vk::Back);
    s.Key('Z');
    EXPECT_EQ(f.Edit2.Text, "ABCDEFGHZ");
}

// Enter records a qualifying score under the name held; a score that does
// not qualify leaves by Esc or Enter once the countdown has run out.
TEST(GameOverKeys, EnterAndEscFollowTheScoreAndTheCountdown) {
    struct Case {
        const char* What;
        std::int32_t Score;
        const char* Name;
        bool Counting;
        int Key;
        TShiftState Shift;
        S Then;
        bool Recorded;
        // Whether the key moves the clock on by 200, which is expected when it leaves for the main
        // menu but not for the high scores.
        bool Paused200;
    };
    // The built-in table's tenth score is 100.
    const Case cases[] = {
        {"qualifies, Enter", 101, "ANNA", false, Enter, 0, S::gsHighScore, true, false},
        {"qualifies, in the countdown", 5000, "ANNA", true, Enter, 0, S::gsHighScore, true, false},
        {"qualifies, no name", 5000, "", false, Enter, 0, S::gsGameOver, false, false},
        {"qualifies, Alt+Enter", 5000, "ANNA", false, Enter, ssAlt, S::gsGameOver, false, false},
        {"qualifies, Esc", 5000, "ANNA", false, Esc, 0, S::gsGameOver, false, false},
        {"equal to the tenth, Enter", 100, "ANNA", false, Enter, 0, S::gsMainMenu, false, true},
        {"does not qualify, Esc", 5, "ANNA", false, Esc, 0, S::gsMainMenu, false, true},
        {"does not qualify, counting", 5, "ANNA", true, Esc, 0, S::gsGameOver, false, false},
        {"does not qualify, Enter counting", 5, "", true, Enter, 0, S::gsGameOver, false, false},
        {"does not qualify, Alt+Enter", 5, "", false, Enter, ssAlt, S::gsGameOver, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every row needs a fresh shell and score table: the second row records ANNA with 5000,
        // and the Alt+Enter row later expects that very entry to be absent. A score must beat the
        // tenth, so 101 qualifies and 100 does not.
        InputShell s;
        TMainForm& f = s.F();
        f.Score = c.Score;
        s.Show(S::gsGameOver);
        f.PlayerName = f.Edit2.Text = c.Name;
        // Started after Show, so that the countdown is running when the key arrives.
        if (c.Counting) f.Timer1.SetEnabled(true);
        std::filesystem::remove("Config.cfg");
        const std::uint64_t before = s.Clock.Now;
        s.Key(c.Key, c.Shift);
        EXPECT_EQ(f.CurrentScreen, c.Then);
        const bool recorded = std::find(HighScores.begin(), HighScores.end(),
                                        TLocal_HighScores{c.Name, c.Score}) != HighScores.end();
        EXPECT_EQ(recorded, c.Recorded);
        // The settings are written whenever the key leaves the screen, to the high scores or to
        // the main menu, and not when it stays.
        EXPECT_EQ(std::filesystem::exists("Config.cfg"), c.Then != S::gsGameOver);
        EXPECT_EQ(s.Clock.Now - before, c.Paused200 ? 200u : 0u);
        // Only the Alt+Enter rows may turn full screen on, even though Enter does nothing else
        // there.
        EXPECT_EQ(f.GameFullScreen.Checked, c.Shift == ssAlt);
        EXPECT_TRUE(s.Box.Informations.empty()) << "nothing was sent";
    }
}

TEST(GameOverKeys, WithTheSendBoxTickedTheVersionCheckRunsAndItsFailureIsTold) {
    InputShell s;
    TMainForm& f = s.F();
    f.Score = 7000;
    s.Show(S::gsGameOver);
    f.PlayerName = f.Edit2.Text = "ANNA";
    f.GameSendResult.Checked = true;
    s.Key(Enter);
    // The fake client has no reply scripted: the version check fails.
    EXPECT_EQ(s.Box.Informations, std::vector<std::string>{"Can't connect to server!"});
    EXPECT_EQ(f.CurrentScreen, S::gsHighScore) << "the switch follows in every case";
    // The failed check does not cost the player the entry: 7000 is recorded and heads the table.
    EXPECT_EQ(HighScores[0], (TLocal_HighScores{"ANNA", 7000}));
}
