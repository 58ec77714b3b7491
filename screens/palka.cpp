#include "screens/palka.h"

#include "app/main_form.h"
#include "platform/rounding.h"

Palka::Palka(TSprite* parent) : TImageSprite(parent) {
    PixelTest = true;
    Picture = MainForm->ImageList.FindPicture("palka");
    Width = Picture->FrameWidth;
    Height = Picture->FrameHeight;
    Z = 800;
}

void Palka::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    TMainForm& form = *MainForm;
    TCanvas& canvas = form.TextCanvas();
    canvas.Font.Size = 18;
    form.CountryTextWidth = canvas.TextPixelWidth(form.Country);
    form.DXDraw.ReleaseCanvas();
    if (form.CurrentScreen == TGameScreen::gsOptions) {
        X = form.CountryTextWidth + 272;
        Y = 360;
    }
    if (form.CurrentScreen == TGameScreen::gsGameOver) {
        canvas.Font.Size = 20;
        const int w = canvas.TextPixelWidth(form.PlayerName);
        form.DXDraw.ReleaseCanvas();
        X = double(RoundHalfEven(w / 2.0) + 402);
        Y = 330;
    }
}
