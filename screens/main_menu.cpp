// The main menu and the building blocks every front-end builder lays its
// pictures out with.

#include "app/main_form.h"

TImageSprite* TMainForm::AddStaticSprite(const std::string& name, int x, int y, int z) {
    auto* sprite = TSprite::Create<TImageSprite>(SpriteEngine.EngineRoot);
    sprite->Picture = ImageList.FindPicture(name);
    sprite->X = x;
    sprite->Y = y;
    sprite->Z = z;
    sprite->Width = sprite->Picture->FrameWidth;
    sprite->Height = sprite->Picture->FrameHeight;
    return sprite;
}

void TMainForm::AddMainMenuColumn() {
    static const char* const entries[] = {"Start Game_n", "Options_n",        "High Score_n",
                                          "Help_n",       "Visit Web Site_n", "Exit_n"};
    int y = 118;
    for (const char* picture : entries) {
        AddStaticSprite(picture, 514, y, 0);
        y += 70;
    }
}

// Created after every other picture of Z 0, the background is placed before
// them in the draw order and so lies beneath them.
void TMainForm::AddMenuBackground() {
    auto* background = TSprite::Create<TBackgroundSprite>(SpriteEngine.EngineRoot);
    background->SetGridSize(1, 1);
    background->Picture = ImageList.FindPicture("menu");
    background->Tiled = true;
}

void TMainForm::BuildMainMenu() {
    DXDraw.SetCursor(TCursor::crDefault);
    if (RestartMenuMusic) PlayMusic("1");
    RestartMenuMusic = false;
    HelpPage = 1;
    AddMainMenuColumn();
    AddMenuBackground();
}

// The tiled background covers the whole surface: nothing to clear, no texts.
void TMainForm::DrawMainMenuFrame() {
    DrawFrontEndSprites(false);
}
