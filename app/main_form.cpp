// The main window: its components, the start-up order and the handlers that
// belong to the display's life.

#include "app/main_form.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "scores/high_scores.h"

#include <filesystem>
#include <future>
#include <ostream>
#include <stdexcept>

TMainForm* MainForm = nullptr;

namespace {
constexpr char MenuPictures[] = "Data\\GraphicsMenu.dxg";
constexpr char SoundList[] = "Data\\Sound.dxw";

// The front-end pictures read ahead, until the first load takes them.
std::future<TDXImageList> MenuPicturesAhead;
} // namespace

void TMainForm::ReadMenuPicturesAhead() {
    MenuPicturesAhead = std::async(std::launch::async, [] {
        TDXImageList list;
        list.LoadPictures(LocalPath(MenuPictures));
        return list;
    });
}

TMainForm::TMainForm(PlatformServices& platform)
    : TDXForm(platform.Video), Application(platform.Application),
      DXDraw(platform.Video, platform.Fonts),
      DXInput(platform.Video, [this] { return Application.Active(); }),
      DXTimer(platform.Application.Timers), DXWaveList(platform.Mixer),
      Sound(GameSound, GameMusic, DXWaveList, platform.Music, platform.Application.MessageBox(),
            platform.ErrorLog),
      Timer1(platform.Application.Timers, 4000), Timer_Level(platform.Application.Timers, 2000),
      Timer_Nitro(platform.Application.Timers, 1000),
      Services(platform), ConfigTarget{GameFullScreen,
                                       GameMusic,
                                       GameSound,
                                       Edit1,
                                       Edit2,
                                       Country,
                                       PlayerName,
                                       [this] { GameFullScreenClick(); },
                                       platform.Application.MessageBox()} {
    MainForm = this;

    GameFullScreen.Caption = "FullScreen";
    GameSound.Caption = "Sound";
    GameMusic.Caption = "Music";
    GameMainExit.Caption = "MainExit";
    GameEnterName.Caption = "EnterName";
    GameSendResult.Caption = "SendResult";
    GamegoEdit.Caption = "goEdit";
    GameClearHighScore.Caption = "ClearHighScore";
    GameFullScreen.OnClick = [this] { GameFullScreenClick(); };
    GameSound.OnClick = [this] { GameSoundClick(); };
    GameMusic.OnClick = [this] { GameMusicClick(); };
    GameMainExit.OnClick = [this] { GameMainExitClick(); };
    GameClearHighScore.OnClick = [this] { GameClearHighScoreClick(); };
    GameEnterName.OnClick = [this] { GameEnterNameClick(); };
    GameSendResult.OnClick = [this] { GameSendResultClick(); };

    SetCaption("Halvorne");
    DXDraw.SurfaceWidth = 794;
    DXDraw.SurfaceHeight = 600;
    DXDraw.OnInitializing = [this] { DXDrawInitializing(); };
    DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
    DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
    DXDraw.OnMouseMove = [this](TShiftState s, int x, int y) { DXDrawMouseMove(s, x, y); };
    DXDraw.OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        DXDrawMouseDown(b, s, x, y);
    };

    DXTimer.Interval = 10;
    DXTimer.ActiveOnly = true;
    DXTimer.OnTimer = [this](int lag) { DXTimerTimer(lag); };
    DXTimer.OnActivate = [this] { DXTimerActivate(); };
    DXTimer.OnDeactivate = [this] { DXTimerDeactivate(); };
    // The frame timer is on from the start, but ticks only once the display exists.
    DXTimer.SetEnabled(true);

    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer_Level.OnTimer = [this] { Timer_LevelTimer(); };
    Timer_Nitro.OnTimer = [this] { Timer_NitroTimer(); };

    OnClose = [this] { FormClose(); };
    OnKeyDown = [this](int key, TShiftState shift) { FormKeyDown(key, shift); };
    OnResize = [this] { FormResize(); };
    Application.OnEvent = [this](const PlatformEvent& e) { Dispatch(e); };
}

TMainForm::~TMainForm() {
    Application.OnEvent = nullptr;
    // Sprites go first: they may reach the window through MainForm.
    SpriteEngine.FreeAll();
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::Dispatch(const PlatformEvent& e) {
    switch (e.Kind) {
    case EventKind::KeyDown:
        if (OnKeyDown) OnKeyDown(e.Key, e.Shift);
        break;
    case EventKind::MouseMove:
        if (DXDraw.OnMouseMove) DXDraw.OnMouseMove(e.Shift, e.X, e.Y);
        break;
    case EventKind::MouseDown:
        if (DXDraw.OnMouseDown) DXDraw.OnMouseDown(e.Button, e.Shift, e.X, e.Y);
        break;
    case EventKind::CloseRequest:
        if (OnClose) OnClose();
        break;
    case EventKind::Resized:
        if (OnResize) OnResize();
        break;
    case EventKind::FocusGained:
    case EventKind::FocusLost:
        break; // the application tells the frame timer
    }
}

bool TMainForm::Create() {
    Application.Guard([this] { FormCreate(); });
    return !StartupFailed;
}

void TMainForm::Show() {
    Services.Video.ShowWindow();
    if (!DXDraw.Initialized()) Application.Guard([this] { DXDraw.InitializeDisplay(); });
}

void TMainForm::LoadPictureList(const std::string& gamePath) {
    if (gamePath == MenuPictures && MenuPicturesAhead.valid())
        ImageList = MenuPicturesAhead.get(); // an error of the reading is thrown here
    else
        ImageList.LoadPictures(LocalPath(gamePath));
    CaretPictureMissing = false;
    ImageList.BuildColorTable();
    DXDraw.DisplayColorTable = ImageList.ColorTable;
    DXDraw.DefaultColorTable = ImageList.ColorTable;
    DXDraw.ApplyColorTable();
}

void TMainForm::FormCreate() {
    FontName = "Arial";
    FormResized = false;
    SeedRandom();
    DXDraw.SetCursor(TCursor::crHidden);

    // Without the front-end pictures there is nothing to show and nothing to
    // click: say so and end, rather than leave a black window that cannot close.
    try {
        LoadPictureList(MenuPictures);
    } catch (const std::exception& e) {
        StartupFailed = true;
        Services.ErrorLog << ErrorLinePrefix << "cannot start: " << e.what() << std::endl;
        throw;
    }

    Game.GameOver = false;
    Game.Paused = false;
    GamegoEdit.Checked = false;
    GameMainExit.Checked = false;
    GameEnterName.Checked = false;
    GameSendResult.Checked = false;
    GameClearHighScore.Checked = false;
    GameFullScreen.Checked = false;
    GameSound.Checked = true;
    GameMusic.Checked = true;

    ResetHighScores([this](TGameScreen s) { SwitchScreen(s); });
    // A file that cannot even be looked at is read all the same, so that the
    // reader says why and the file is kept as it is.
    std::error_code lookedAt;
    const bool settingsThere = std::filesystem::is_regular_file(LocalPath("Config.cfg"), lookedAt);
    if (settingsThere || (lookedAt && lookedAt != std::errc::no_such_file_or_directory))
        LoadConfig(ConfigTarget);

    RestartMenuMusic = false;
    PlayMusic("1");
    SwitchScreen(TGameScreen::gsMainMenu);
}

void TMainForm::DXDrawInitialize() {
    SpriteEngine.SetSurface(&DXDraw.GetSurface(), &DXDraw.Frame());
    SetWindowState(TWindowState::wsNormal);
    DXTimer.SetEnabled(true);
    // Every set-up reads the sounds anew; a bad file is reported and the game
    // goes on silent.
    Sound.LoadSoundList(SoundList);
}

void TMainForm::DXDrawFinalize() {
    DXTimer.SetEnabled(false);
    SpriteEngine.SetSurface(nullptr);
}

void TMainForm::DXTimerActivate() {
    SetCaption("Halvorne");
}

void TMainForm::DXTimerDeactivate() {
    SetCaption("Halvorne [Pause]");
}

void TMainForm::FormResize() {
    FormResized = true;
}

void TMainForm::Sleep(int ms) {
    Services.Clock.SleepMs(ms);
}
