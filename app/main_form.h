#pragma once
// TMainForm: the main window and the one object that holds the game together.
// Its operations are spread over the files of their concern: start-up here and
// in main_form.cpp, the per-tick driver in frame_driver.cpp, the screens in
// screen_machine.cpp, window and full screen in display_mode.cpp, the dialogs
// and flags in screens/dialogs.cpp, the screens' builders and renderers in
// screens/.

#include "app/game_screen.h"
#include "app/platform_services.h"
#include "app/sound.h"
#include "platform/application.h"
#include "platform/display.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/picture_list.h"
#include "platform/sprite_engine.h"
#include "platform/timers.h"
#include "platform/wave_list.h"
#include "scores/config.h"
#include "world/game_state.h"

#include <cstdint>
#include <string>

class TImageSprite;

class TMainForm : public TDXForm {
  public:
    explicit TMainForm(PlatformServices& platform);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Program entry: runs FormCreate inside the error boundary, as creating the
    // window does. False when the front-end pictures could not be loaded: the
    // error has been shown and the program must end.
    bool Create();
    // Shows the window; the display is set up now unless start-up set it up in
    // full screen already.
    void Show();
    // The program's first step: starts reading the front-end pictures on a
    // thread of their own while the display opens. FormCreate takes them where
    // it loads them, and reports a failure there, as if it had read the file
    // itself.
    static void ReadMenuPicturesAhead();

    // --- Components -------------------------------------------------------
    TApplication& Application;
    TDXDraw DXDraw;
    TDXImageList ImageList;
    TDXInput DXInput;
    TDXTimer DXTimer;
    TSpriteEngine SpriteEngine;
    TDXWaveList DXWaveList;
    TSound Sound;
    TMenuItem GameFullScreen;
    TMenuItem GameSound;
    TMenuItem GameMusic;
    TMenuItem GameMainExit;
    TMenuItem GameEnterName;
    TMenuItem GameSendResult;
    TMenuItem GamegoEdit;
    TMenuItem GameClearHighScore;
    TEdit Edit1; // the country being typed
    TEdit Edit2; // the name being typed
    TTimer Timer1;
    TTimer Timer_Level;
    TTimer Timer_Nitro;

    // --- Fields -------------------------------------------------------------
    TGameScreen CurrentScreen = TGameScreen::gsNone;
    std::int32_t Level = 0;
    std::int32_t Score = 0;
    std::string Country;
    std::string PlayerName;

    // --- The front end's module-level state ---------------------------------
    std::string FontName;
    bool FormResized = false;
    bool RestartMenuMusic = false;
    std::uint8_t KeyRepeatDelay = 0;
    std::uint8_t CaretBlink = 0;
    std::int32_t CountryTextWidth = 0;
    // The loaded picture list has no caret picture: no more carets are tried.
    bool CaretPictureMissing = false;
    int HelpPage = 0;
    int MouseX = 0;
    int MouseY = 0;
    bool HoverSoundArmed = false;

    // --- The game (world/) -------------------------------------------------
    TGameState Game;

    // --- Start-up and the display's life (main_form.cpp) --------------------
    void FormCreate();
    void DXDrawInitialize();
    void DXDrawFinalize();
    void DXTimerActivate();
    void DXTimerDeactivate();
    void FormResize();
    // The front-end or game picture list, with its colour table made the palette.
    void LoadPictureList(const std::string& gamePath);

    // --- Per-tick driver (frame_driver.cpp) ----------------------------------
    void DXTimerTimer(int lagCount);

    // --- Screens (screen_machine.cpp) ----------------------------------------
    void SwitchScreen(TGameScreen newScreen);
    void LeaveScreen();
    void LeaveMainMenu();
    void LeaveGame();
    void LeaveHelp();
    void LeaveOptions();
    void LeaveHighScore();
    void LeaveGameOver();
    // The common steps of the front-end renderers: move by 16, free the dead,
    // clear to black (unless told not to), draw the sprites.
    void DrawFrontEndSprites(bool clearSurface);
    // The canvas set up for a screen's texts: clear brush, FontName.
    TCanvas& TextCanvas();
    // Config.cfg, written by the leave steps; a failure is shown once a run.
    void SaveSettings();
    ConfigHost& Settings() { return ConfigTarget; }

    // --- Window mode, full screen and web links (display_mode.cpp) -----------
    void GameFullScreenClick();
    void DXDrawInitializing();
    void GoWeb(const std::string& url);

    // --- Sound and music (app/sound.h) ---------------------------------------
    void PlaySound(const std::string& name) { Sound.PlaySound(name); }
    void StopSound(const std::string& name) { Sound.StopSound(name); }
    void PlayMusic(const std::string& track) { Sound.PlayMusic(track); }
    void StopMusic() { Sound.StopMusic(); }

    // --- Dialogs and menu flags (screens/dialogs.cpp) -----------------------
    void GameMainExitClick();
    // The exit dialog's pictures, for a dialog that opens or must show again.
    void ShowExitDialog();
    void GameClearHighScoreClick();
    void GameSoundClick();
    void GameMusicClick();
    void FormClose();

    // --- Main menu and menu sprites (screens/main_menu.cpp) ------------------
    TImageSprite* AddStaticSprite(const std::string& name, int x, int y, int z);
    void AddMainMenuColumn();
    void AddMenuBackground();
    void BuildMainMenu();
    void DrawMainMenuFrame();

    // --- The other screens (screens/) ----------------------------------------
    void BuildHelpScreen();
    void DrawHelpFrame();
    void BuildOptionsScreen();
    void DrawOptionsFrame();
    void BuildHighScoreScreen();
    void DrawHighScoreFrame();
    void BuildGameOverScreen();
    void DrawGameOverFrame();
    void Timer1Timer();
    void GameEnterNameClick();
    void GameSendResultClick();
    void ParkPointer();
    // The help screen's three pages of text (screens/help_screen.cpp).
    void DrawHelpOverviewPage();
    void DrawHelpControlsPage();
    void DrawHelpAboutPage();

    // --- Keys and pointer (screens/keyboard.cpp, screens/pointer.cpp) ---------
    void FormKeyDown(int key, TShiftState shift);
    void DXDrawMouseMove(TShiftState shift, int x, int y);
    void DXDrawMouseDown(TMouseButton button, TShiftState shift, int x, int y);

    // --- The game (world/) ---------------------------------------------------
    void StartNewGame();
    void NextLevel();
    void GameFrame();
    void Timer_LevelTimer();
    void Timer_NitroTimer();
    // Launches one torpedo from the submarine: the fire key's one call into the
    // world; the torpedo sets TorpedoInFlight once it exists (world/torpedo.cpp).
    void FireTorpedo();
    // The scene rebuild: takes a life and builds the scene anew, or ends the game.
    void ByeByeMyCar();
    // The spawners, each with the offset added to the X of every fish it makes.
    void CreateEasyFishRow(std::int32_t offset);
    void CreatePilaFish(std::int32_t offset);
    void CreateKonekFish(std::int32_t offset);
    void CreateSkatFish(std::int32_t offset);
    void CreateSharkFish(std::int32_t offset);

    IMessageBox& MessageBox() { return Application.MessageBox(); }
    // Blocks the thread for a short pause.
    void Sleep(int ms);
    PlatformServices& Platform() { return Services; }

    // Set when the front-end pictures failed to load at start-up.
    bool StartupFailed = false;

  private:
    void Dispatch(const PlatformEvent& event);

    PlatformServices& Services;
    ConfigHost ConfigTarget;
    bool SaveFailureShown = false;
};

// The one main window, through which sprites reach the engine, the pictures,
// the timers, Level and Score.
extern TMainForm* MainForm;
