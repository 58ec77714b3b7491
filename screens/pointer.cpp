// The pointer over the display. Every button is a fixed rectangle of surface
// pixels, tested by hand: a move shows the hover state (pointer shape, the
// button's highlight, the hover sound), a click acts at the place of the last
// move. The sprites are never asked where they are.

#include "app/main_form.h"
#include "scores/high_scores.h"
#include "scores/online.h"
#include "screens/menu_sprites.h"

#include <vector>

namespace {

// Inclusive ranges of surface pixels.
struct Region {
    int Left, Right, Top, Bottom;

    bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

using HighlightMaker = void (*)(TSprite* root);
template <class T> void Highlight(TSprite* root) {
    TSprite::Create<T>(root);
}

// A button that plays the hover sound while the pointer comes onto it.
struct SoundButton {
    Region Area;
    HighlightMaker MakeHighlight; // none for the logo
};

constexpr Region YesButton{240, 386, 340, 396};
constexpr Region NoButton{414, 560, 340, 396};
constexpr Region LogoArea{555, 770, 530, 587};
const SoundButton DialogButtons[] = {{YesButton, &Highlight<TMainExit_Yes>},
                                     {NoButton, &Highlight<TMainExit_No>}};
const SoundButton LogoButton{LogoArea, nullptr};

// The main-menu column, on the main menu and beside the help, options and
// high-score panels. Each click also plays "button_down".
struct ColumnEntry {
    SoundButton Button;
    void (*Act)(TMainForm&);
};
const ColumnEntry Column[] = {
    {{{514, 770, 118, 172}, &Highlight<Start_Game>},
     [](TMainForm& f) { f.SwitchScreen(TGameScreen::gsGame); }},
    {{{514, 770, 188, 242}, &Highlight<Options>},
     [](TMainForm& f) { f.SwitchScreen(TGameScreen::gsOptions); }},
    // The high-score entry is 45 pixels high, the others 55.
    {{{514, 770, 258, 302}, &Highlight<High_Score>},
     [](TMainForm& f) { f.SwitchScreen(TGameScreen::gsHighScore); }},
    {{{514, 770, 328, 382}, &Highlight<Help>},
     [](TMainForm& f) { f.SwitchScreen(TGameScreen::gsHelp); }},
    {{{514, 770, 398, 452}, &Highlight<Visit_Web_Site>},
     [](TMainForm& f) { f.GoWeb(HomePageUrl); }},
    {{{514, 770, 468, 522}, &Highlight<Exit_>}, [](TMainForm& f) { f.GameMainExitClick(); }},
};

// A button of the row under a panel. Some answer a click on a narrower strip
// than they highlight, or a wider one. Act says whether the click did
// anything; only then does "button_down" play.
struct PanelButton {
    SoundButton Hover;
    Region Click;
    bool (*Act)(TMainForm&);
};

bool BackToMainMenu(TMainForm& f) {
    f.SwitchScreen(TGameScreen::gsMainMenu);
    return true;
}

const PanelButton HelpButtons[] = {
    {{{38, 174, 523, 554}, &Highlight<HelpGame_Down>},
     {38, 174, 523, 554},
     [](TMainForm& f) {
         if (f.HelpPage <= 1) return false;
         --f.HelpPage;
         f.SwitchScreen(TGameScreen::gsHelp);
         return true;
     }},
    {{{187, 323, 523, 554}, &Highlight<HelpGame_Back>}, {187, 323, 523, 554}, &BackToMainMenu},
    {{{336, 472, 523, 554}, &Highlight<HelpGame_Up>},
     {336, 470, 523, 554},
     [](TMainForm& f) {
         if (f.HelpPage >= 3) return false;
         ++f.HelpPage;
         f.SwitchScreen(TGameScreen::gsHelp);
         return true;
     }},
};

// The options screen's back button; its rows are below, as they show no
// highlight and play no hover sound.
const PanelButton OptionsButtons[] = {
    {{{187, 323, 523, 554}, &Highlight<HelpGame_Back>}, {187, 323, 523, 554}, &BackToMainMenu},
};

const PanelButton HighScoreButtons[] = {
    {{{38, 174, 523, 554}, &Highlight<HighScore_Clear>},
     {38, 174, 523, 554},
     [](TMainForm& f) {
         f.GameClearHighScoreClick();
         return true;
     }},
    {{{187, 323, 523, 554}, &Highlight<HighScore_Back>}, {187, 324, 523, 554}, &BackToMainMenu},
    {{{336, 472, 523, 554}, &Highlight<HighScore_View>},
     {336, 470, 523, 554},
     [](TMainForm& f) {
         f.GoWeb(OnlineTableUrl);
         return true;
     }},
};

// The options rows: a choice acts only when it is not the setting in force,
// that is while its flag stands at ActsWhenChecked. The click sound follows the
// change, so switching the sound off is silent.
struct OptionChoice {
    Region Area;
    TMenuItem TMainForm::*Flag;
    bool ActsWhenChecked;
    void (*Act)(TMainForm&);
};
void ToggleFullScreen(TMainForm& f) {
    f.GameFullScreenClick();
}
void ToggleSound(TMainForm& f) {
    f.GameSoundClick();
}
const OptionChoice OptionChoices[] = {
    {{173, 282, 258, 278}, &TMainForm::GameFullScreen, true, &ToggleFullScreen},  // WINDOW
    {{301, 465, 258, 278}, &TMainForm::GameFullScreen, false, &ToggleFullScreen}, // FULL SCREEN
    {{150, 188, 287, 309},
     &TMainForm::GameMusic,
     false,
     [](TMainForm& f) {
         f.GameMusicClick();
         f.PlayMusic("1");
     }},
    {{206, 256, 287, 309},
     &TMainForm::GameMusic,
     true,
     [](TMainForm& f) {
         f.GameMusicClick();
         f.StopMusic();
     }},
    {{160, 200, 317, 338}, &TMainForm::GameSound, false, &ToggleSound},
    {{216, 270, 317, 338}, &TMainForm::GameSound, true, &ToggleSound},
};
constexpr Region CountryField{268, 467, 342, 370};

constexpr Region NameField{213, 587, 312, 339};
constexpr Region SendBox{200, 282, 364, 424};

// The hover sound plays once each time the pointer comes onto a button from a
// place with no button; a move within a button, or straight from one button
// onto another, plays nothing.
void HoverOver(TMainForm& f, const std::vector<SoundButton>& active) {
    for (const SoundButton& b : active) {
        if (!b.Area.Contains(f.MouseX, f.MouseY)) continue;
        f.DXDraw.SetCursor(TCursor::crHandPoint);
        if (b.MakeHighlight) b.MakeHighlight(f.SpriteEngine.EngineRoot);
        if (f.HoverSoundArmed) {
            f.StopSound("button_up");
            f.PlaySound("button_up");
        }
        f.HoverSoundArmed = false;
        return;
    }
    f.HoverSoundArmed = true;
}

template <std::size_t N>
void AddPanelButtons(std::vector<SoundButton>& active, const PanelButton (&buttons)[N]) {
    for (const PanelButton& b : buttons)
        active.push_back(b.Hover);
}

void AddColumn(std::vector<SoundButton>& active) {
    for (const ColumnEntry& e : Column)
        active.push_back(e.Button);
}

void AddDialogButtons(std::vector<SoundButton>& active) {
    active.insert(active.end(), std::begin(DialogButtons), std::end(DialogButtons));
}

// The buttons that answer the pointer on a panel screen: only the dialog's
// while one is open, else the column and the panel's own row.
std::vector<SoundButton> PanelScreenButtons(const TMainForm& f, TGameScreen screen) {
    std::vector<SoundButton> active;
    if (f.GameMainExit.Checked || f.GameClearHighScore.Checked) {
        AddDialogButtons(active);
        return active;
    }
    AddColumn(active);
    if (screen == TGameScreen::gsHelp) AddPanelButtons(active, HelpButtons);
    if (screen == TGameScreen::gsOptions) AddPanelButtons(active, OptionsButtons);
    if (screen == TGameScreen::gsHighScore) AddPanelButtons(active, HighScoreButtons);
    return active;
}

void MovePanelScreen(TMainForm& f, TGameScreen screen) {
    f.DXDraw.SetCursor(TCursor::crDefault);
    const bool dialogOpen = f.GameMainExit.Checked || f.GameClearHighScore.Checked;
    // Leaving the panel's band towards the column closes the panel. The move
    // goes on: only a column entry can be under the pointer there, and its
    // highlight lands on the new main menu.
    if (!dialogOpen && (f.MouseX < 18 || f.MouseX > 491)) f.SwitchScreen(TGameScreen::gsMainMenu);
    HoverOver(f, PanelScreenButtons(f, screen));
    if (screen == TGameScreen::gsOptions && !f.GameMainExit.Checked) {
        for (const OptionChoice& c : OptionChoices)
            if (c.Area.Contains(f.MouseX, f.MouseY)) f.DXDraw.SetCursor(TCursor::crHandPoint);
        if (CountryField.Contains(f.MouseX, f.MouseY)) f.DXDraw.SetCursor(TCursor::crIBeam);
    }
}

void ClickColumn(TMainForm& f) {
    for (const ColumnEntry& e : Column) {
        if (!e.Button.Area.Contains(f.MouseX, f.MouseY)) continue;
        f.PlaySound("button_down");
        e.Act(f);
        return;
    }
}

template <std::size_t N> void ClickPanelButtons(TMainForm& f, const PanelButton (&buttons)[N]) {
    for (const PanelButton& b : buttons) {
        if (!b.Click.Contains(f.MouseX, f.MouseY)) continue;
        if (b.Act(f)) f.PlaySound("button_down");
        return;
    }
}

// The exit dialog's answers on the main menu, help, options and high-score
// screens. Yes ends the program without writing Config.cfg; No goes to the main
// menu and takes a clear dialog open beneath along.
void AnswerExitDialog(TMainForm& f, bool clearDialogOpen) {
    if (YesButton.Contains(f.MouseX, f.MouseY)) {
        f.PlaySound("button_down");
        f.GameMainExitClick();
        f.Application.Terminate();
    } else if (NoButton.Contains(f.MouseX, f.MouseY)) {
        f.PlaySound("button_down");
        f.GameMainExitClick();
        f.SwitchScreen(TGameScreen::gsMainMenu);
        if (clearDialogOpen) f.GameClearHighScoreClick();
    }
}

// In the game the dialog ends the game or lets play go on.
void AnswerGameExitDialog(TMainForm& f) {
    if (YesButton.Contains(f.MouseX, f.MouseY)) {
        f.PlaySound("button_down");
        f.GameMainExitClick();
        f.SwitchScreen(QualifiesForHighScores(f.Score) ? TGameScreen::gsGameOver
                                                       : TGameScreen::gsMainMenu);
    } else if (NoButton.Contains(f.MouseX, f.MouseY)) {
        f.PlaySound("button_down");
        f.GameMainExitClick();
        f.Game.InPlay = true;
    }
}

void AnswerClearDialog(TMainForm& f) {
    if (YesButton.Contains(f.MouseX, f.MouseY)) {
        ResetHighScores([&f](TGameScreen s) { f.SwitchScreen(s); });
        f.GameClearHighScoreClick();
        f.PlaySound("button_down");
    } else if (NoButton.Contains(f.MouseX, f.MouseY)) {
        f.GameClearHighScoreClick();
        f.PlaySound("button_down");
    }
}

void ClickOptionsPanel(TMainForm& f) {
    bool acted = false;
    for (const OptionChoice& c : OptionChoices) {
        if (!c.Area.Contains(f.MouseX, f.MouseY) || (f.*c.Flag).Checked != c.ActsWhenChecked)
            continue;
        c.Act(f);
        acted = true;
    }
    if (CountryField.Contains(f.MouseX, f.MouseY)) {
        f.GamegoEdit.Checked = true;
        acted = true;
    }
    if (acted) f.PlaySound("button_down");
    ClickPanelButtons(f, OptionsButtons);
}

void ClickGameOver(TMainForm& f) {
    if (!QualifiesForHighScores(f.Score)) {
        f.Sleep(200);
        f.SwitchScreen(TGameScreen::gsMainMenu);
        return;
    }
    // A click anywhere ends the editing of a name that is not empty.
    if (!f.Edit2.Text.empty()) f.GamegoEdit.Checked = false;
    if (NameField.Contains(f.MouseX, f.MouseY)) {
        f.GamegoEdit.Checked = true;
        f.PlaySound("button_down");
    } else if (SendBox.Contains(f.MouseX, f.MouseY)) {
        f.GameSendResultClick();
        f.PlaySound("button_down");
    }
}

} // namespace

void TMainForm::DXDrawMouseMove(TShiftState, int x, int y) {
    // The frames free the highlights each move kills. While the window has no
    // focus they stand still, and a pointer wandering over a button would pile
    // up killed highlights without end, each move slower than the last: free
    // them here then. No frame is drawn in between, so nothing shows of it.
    if (!Application.Active() || !DXDraw.ReadyToDraw()) SpriteEngine.FreeDead();
    SpriteEngine.KillAllOf<TMenuGame>();
    MouseX = x;
    MouseY = y;
    const TGameScreen screen = CurrentScreen;
    switch (screen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu: {
        DXDraw.SetCursor(TCursor::crDefault);
        std::vector<SoundButton> active{LogoButton};
        if (GameMainExit.Checked)
            AddDialogButtons(active);
        else
            AddColumn(active);
        HoverOver(*this, active);
        break;
    }
    case TGameScreen::gsGame:
        // The pointer keeps the shape the dialog gave it.
        if (GameMainExit.Checked)
            HoverOver(*this,
                      std::vector<SoundButton>(std::begin(DialogButtons), std::end(DialogButtons)));
        break;
    case TGameScreen::gsHelp:
    case TGameScreen::gsOptions:
    case TGameScreen::gsHighScore:
        MovePanelScreen(*this, screen);
        break;
    case TGameScreen::gsGameOver:
        DXDraw.SetCursor(NameField.Contains(x, y) ? TCursor::crIBeam : TCursor::crDefault);
        break;
    }
}

// Which dialogs are open is judged before the click's first action. The
// position is that of the last move; the event's own is not used.
void TMainForm::DXDrawMouseDown(TMouseButton button, TShiftState, int, int) {
    const bool left = button == TMouseButton::mbLeft;
    const bool exitOpen = GameMainExit.Checked;
    const bool clearOpen = GameClearHighScore.Checked;
    switch (CurrentScreen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu:
        // The logo link answers every button, also over the exit dialog.
        if (LogoArea.Contains(MouseX, MouseY)) {
            GoWeb(HomePageUrl);
            PlaySound("button_down");
        }
        if (!left) break;
        if (exitOpen)
            AnswerExitDialog(*this, false);
        else
            ClickColumn(*this);
        break;
    case TGameScreen::gsGame:
        if (exitOpen) AnswerGameExitDialog(*this);
        break;
    case TGameScreen::gsHelp:
        if (!left) break;
        if (exitOpen) {
            AnswerExitDialog(*this, false);
        } else {
            ClickColumn(*this);
            ClickPanelButtons(*this, HelpButtons);
        }
        break;
    case TGameScreen::gsOptions:
        if (!left) break;
        if (exitOpen)
            AnswerExitDialog(*this, false);
        else
            ClickColumn(*this);
        // A click anywhere ends the editing of a country that is not empty.
        if (!Edit1.Text.empty()) GamegoEdit.Checked = false;
        if (!exitOpen) ClickOptionsPanel(*this);
        break;
    case TGameScreen::gsHighScore:
        if (!left) break;
        if (exitOpen) {
            AnswerExitDialog(*this, clearOpen);
        } else if (clearOpen) {
            AnswerClearDialog(*this);
        } else {
            ClickColumn(*this);
            ClickPanelButtons(*this, HighScoreButtons);
        }
        break;
    case TGameScreen::gsGameOver:
        // Clicks wait for the end of the game-over pause.
        if (left && !Timer1.Enabled()) ClickGameOver(*this);
        break;
    }
}
