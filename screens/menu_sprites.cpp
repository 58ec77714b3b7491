#include "screens/menu_sprites.h"

#include "app/main_form.h"

void PlacePicture(TImageSprite& sprite, const std::string& picture, double x, double y, int z) {
    sprite.Picture = MainForm->ImageList.FindPicture(picture);
    sprite.Width = sprite.Picture->FrameWidth;
    sprite.Height = sprite.Picture->FrameHeight;
    sprite.X = x;
    sprite.Y = y;
    sprite.Z = z;
}

void CentrePicture(TImageSprite& sprite, const std::string& picture, int raise, int z) {
    const TDXDrawDisplay& display = MainForm->DXDraw.Display;
    PlacePicture(sprite, picture, 0, 0, z);
    sprite.X = (display.Width - sprite.Picture->FrameWidth) / 2.0;
    sprite.Y = (display.Height - sprite.Picture->FrameHeight) / 2.0 - raise;
}

Start_Game::Start_Game(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Start Game_d", 514, 118, 1);
}
Options::Options(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Options_d", 514, 188, 1);
}
High_Score::High_Score(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "High Score_d", 514, 258, 1);
}
Help::Help(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Help_d", 514, 328, 1);
}
Visit_Web_Site::Visit_Web_Site(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Visit Web Site_d", 514, 398, 1);
}
Exit_::Exit_(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Exit_d", 514, 468, 1);
}

HelpGame_Back::HelpGame_Back(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Help_Back_p", 187, 523, 2);
}
HelpGame_Up::HelpGame_Up(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Help_Down", 336, 523, 2);
}
HelpGame_Down::HelpGame_Down(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Help_Up", 38, 523, 2);
}
HighScore_Back::HighScore_Back(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "HighScore_Back_d", 187, 523, 3);
}
HighScore_Clear::HighScore_Clear(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "HighScore_Clear_d", 38, 523, 3);
}
HighScore_View::HighScore_View(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "HighScore_View_d", 336, 523, 3);
}

TMainExit_Yes::TMainExit_Yes(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Exit_Main_Yes_d", 240, 340, 902);
}
TMainExit_No::TMainExit_No(TSprite* p) : TMenuGame(p) {
    PlacePicture(*this, "Exit_Main_No_d", 414, 340, 902);
}

TMainExit::TMainExit(TSprite* p) : TMenu(p) {
    CentrePicture(*this, "Exit_Main", 5, 901);
}
TMainExit_Word::TMainExit_Word(TSprite* p) : TMenu(p) {
    PlacePicture(*this, "Exit_Main_Word", 235, 220, 902);
}
TClearHighScore::TClearHighScore(TSprite* p) : TMenu(p) {
    CentrePicture(*this, "Exit_Main", 5, 801);
}
TClearHighScore_Word::TClearHighScore_Word(TSprite* p) : TMenu(p) {
    PlacePicture(*this, "HighScore_Clear_Word", 205, 210, 802);
}
TEnter_Name::TEnter_Name(TSprite* p) : TMenu(p) {
    CentrePicture(*this, "Enter_Name", 0, 0);
}
TEnter_Name_Send::TEnter_Name_Send(TSprite* p) : TMenu(p) {
    PlacePicture(*this, "Enter_Name_Send", 201, 358, 1);
}
