// The options screen: the display, music and sound settings, each with its
// current choice in white, and the country field with its caret.

#include "app/main_form.h"
#include "screens/screen_text.h"

namespace {

// A setting line: its label in black, then the word of the current choice in
// white over the same word of the label.
struct SettingLine {
    int Y;
    const char* Label;
    const char* CheckedWord;
    int CheckedX;
    const char* UncheckedWord;
    int UncheckedX;
};

// The words' X positions are where they stand within their labels in Arial.
const SettingLine SettingLines[] = {
    {255, "DISPLAY: WINDOW \\ FULL SCREEN", "FULL SCREEN", 301, "WINDOW", 175},
    {285, "MUSIC: ON \\ OFF", "ON", 151, "OFF", 208},
    {315, "SOUND: ON \\ OFF", "ON", 162, "OFF", 219},
};

} // namespace

void TMainForm::BuildOptionsScreen() {
    ParkPointer();
    AddStaticSprite("menuPodmenu", 17, 117, 0);
    AddMainMenuColumn();
    AddMenuBackground();
    AddStaticSprite("Options_Country", 266, 340, 1);
    AddStaticSprite("Options_Back_n", 187, 523, 1);
    CaretBlink = 30; // the blink cycle starts with the caret shown
    // With no country yet, typing starts at once.
    GamegoEdit.Checked = Edit1.Text.empty();
}

void TMainForm::DrawOptionsFrame() {
    DrawFrontEndSprites(true);
    Country = Edit1.Text;
    TCanvas& canvas = TextCanvas();
    const bool exitDialogOpen = GameMainExit.Checked;
    if (!exitDialogOpen) WriteText(canvas, clBlack, 18, 269, 343, Country);
    WriteText(canvas, clWhite, 20, 195, 120, "OPTIONS");
    if (!exitDialogOpen) {
        const TMenuItem* flags[] = {&GameFullScreen, &GameMusic, &GameSound};
        for (std::size_t i = 0; i < std::size(SettingLines); ++i) {
            const SettingLine& line = SettingLines[i];
            WriteText(canvas, clBlack, 18, 62, line.Y, line.Label);
            if (flags[i]->Checked)
                WriteText(canvas, clWhite, 18, line.CheckedX, line.Y, line.CheckedWord);
            else
                WriteText(canvas, clWhite, 18, line.UncheckedX, line.Y, line.UncheckedWord);
        }
        WriteText(canvas, clBlack, 18, 62, 345, "YOUR COUNTRY:");
    }
    DXDraw.ReleaseCanvas();
}
