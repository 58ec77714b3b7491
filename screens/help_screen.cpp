// The help screen: three pages of text (overview, controls, about) on the panel
// over the main menu, and ParkPointer, which the help, options and high-score
// builders run first.

#include "app/main_form.h"
#include "platform/rounding.h"
#include "scores/online.h"
#include "screens/screen_text.h"

namespace {

const ScreenText OverviewPage[] = {
    {80, 162, 16, "GAME OVERVIEW AND OBJECTIVES"},
    {40, 190, 11, "It's been years that the underwater monster gives no rest"},
    {40, 210, 11, "to people. It's sinking submarines, commercial crafts,"},
    {40, 230, 11, "and even comes out of the sea on land with no one to stop it."},
    {40, 250, 11, "You and your submarine are the stronghold for the whole"},
    {40, 270, 11, "humankind. The craft is equipped with high-tech devices and"},
    {40, 290, 11, "you're the only one to save the world! The very best humans"},
    {40, 310, 11, "have been racking their brains over the creation of your"},
    {40, 330, 11, "weapons, and you're chosen as the most experienced, brave and"},
    {40, 350, 11, "responsible captain on Earth. The underwater world is full of"},
    {40, 370, 11, "dangers and adventures, you're a stranger here, and the monster"},
    {40, 390, 11, "is in his home, and not alone. The best defense is an attack!"},
    {40, 410, 11, "Go ahead, brave captain!"},
    {40, 430, 11, "Welcome to the underwater world!"},
};

const ScreenText ControlsPage[] = {
    {197, 162, 16, "CONTROLS"},
    {40, 190, 16, "MENU NAVIGATIONS"},
    {40, 220, 10, "Use the cursor keys or mouse to move the menu cursor up and down"},
    {40, 240, 10, "Press the \"Enter\" key or any mouse button to enter menu options."},
    {40, 260, 10, "Press the \"Left Arrow\", \"Right Arrow\" keys or any mouse button"},
    {40, 280, 10, "to change a menu option."},
    {40, 300, 10, "Press \"Escape\" to back from the submenu to Main Menu."},
    {40, 380, 16, "GAME NAVIGATIONS"},
    {40, 400, 10, "Use the keys \"Up Arrow\",\"Down Arrow\",\"Left Arrow\" and \"Right Arrow\""},
    {40, 420, 10, "to move your submarine."},
    {40, 440, 10, "Use the key \"Control\" to fire with your weapons. [bonus]"},
    {40, 460, 10, "Use the keys \"P\" to pause or resume the game."},
    {40, 480, 10, "Use \"Escape\" key to quit the game to Main Menu."},
    {40, 500, 10, "Use \"Alt\"+\"Enter\" keys to change window/full screen modes."},
};

const ScreenText AboutPage[] = {
    {224, 162, 16, "ABOUT"},
    {231, 290, 12, "Halvorne v.2.0"},
    {231, 310, 10, "(c) 2026 The Halvorne project"},
    {231, 330, 10, HomePageUrl},
};

} // namespace

// A help, options or high-score screen entered with the pointer over the menu
// column would leave again at the pointer's next move: the pointer is put over
// the panel first.
void TMainForm::ParkPointer() {
    if (MouseX <= 512) return;
    const DesktopSize desktop = Services.Video.GetDesktopSize();
    if (desktop.Width <= 0 || desktop.Height <= 0) return;
    const auto dx = RoundHalfEven(65535.0 / desktop.Width * (Left() + 255));
    const auto dy = RoundHalfEven(65535.0 / desktop.Height * (Top() + 320));
    Services.Video.MovePointerAbsolute(int(dx), int(dy));
}

void TMainForm::BuildHelpScreen() {
    ParkPointer();
    AddStaticSprite("menuPodmenu", 17, 117, 0);
    AddStaticSprite("Help_prev", 38, 523, 1);
    // One pixel left of its highlight and of the other screens' back buttons.
    AddStaticSprite("Help_back_n", 186, 523, 1);
    AddStaticSprite("Help_next", 336, 523, 1);
    AddMainMenuColumn();
    AddMenuBackground();
    if (HelpPage == 3) AddStaticSprite("icon", 100, 280, 15);
}

void TMainForm::DrawHelpFrame() {
    DrawFrontEndSprites(true);
    switch (HelpPage) {
    case 1:
        DrawHelpOverviewPage();
        break;
    case 2:
        DrawHelpControlsPage();
        break;
    case 3:
        DrawHelpAboutPage();
        break;
    default:
        break;
    }
    WriteText(TextCanvas(), clWhite, 20, 218, 120, "HELP");
    DXDraw.ReleaseCanvas();
}

// The page texts give way to the exit dialog; the title stays.
void TMainForm::DrawHelpOverviewPage() {
    if (!GameMainExit.Checked) WriteTexts(TextCanvas(), clBlack, OverviewPage);
}

void TMainForm::DrawHelpControlsPage() {
    if (!GameMainExit.Checked) WriteTexts(TextCanvas(), clBlack, ControlsPage);
}

void TMainForm::DrawHelpAboutPage() {
    if (!GameMainExit.Checked) WriteTexts(TextCanvas(), clBlack, AboutPage);
}
