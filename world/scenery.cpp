/*
 * Sets up the background layers and the sea-floor props, then shifts them a step per frame. The
 * constructors choose picture, starting place and depth; the MoveFrame methods then change X by a
 * share of the speed that the submarine keeps in the game state. They shift only in play, so the
 * scenery stands still whenever play is stopped.
 */
#include "world/scenery.h"

#include "platform/random.h"
#include "world/world.h"

TScrollBackground::TScrollBackground(TSprite* parent) : TBackgroundSprite(parent) {
    SetGridSize(10, 200);
    Picture = MainForm->ImageList.FindPicture("background2");
    X = 0;
    Tiled = true;
}

void TScrollBackground::MoveFrame(int) {
    const TGameState& g = GameState();
    // The double divisor keeps half pixels: speed 3 moves the layer 1.5 px. A negative speed
    // scrolls it right.
    if (g.InPlay) X = X - g.Speed / 2.0;
}

TScrollBackground2::TScrollBackground2(TSprite* parent) : TBackgroundSprite(parent) {
    Picture = MainForm->ImageList.FindPicture("back");
    X = 0;
    Z = 50;
    SetGridSize(1, 1);
    Tiled = true;
}

void TScrollBackground2::MoveFrame(int) {
    const TGameState& g = GameState();
    if (g.InPlay) X = X - g.Speed / 1.5;
}

TRocksMassovka::TRocksMassovka(TSprite* parent) : TImageSprite(parent) {
    SeedRandom();
    if (RandomBelow(4) != 0) {
        static constexpr const char* Rocks[] = {"rock1", "rock2", "rock3", "rock4"};
        UsePicture(*this, Rocks[RandomBelow(4)]);
        X = 1000;
        Y = 560 + RandomBelow(20);
        Z = 1;
    } else {
        UsePicture(*this, "vodorosl");
        X = 1000;
        Y = 495;
        // Seaweed at 6 stands in front of the submarine, which has Z 2; the rocks at 1 lie behind
        // it.
        Z = 6;
        LoopFrames(*this, 1.0 / 15);
    }
}

void TRocksMassovka::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    if (g.InPlay) X = X - g.Speed / 1.3;
}

TCrab::TCrab(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "Crab");
    SeedRandom();
    X = -30;
    Y = 545 + RandomBelow(15);
    Z = 3;
    LoopFrames(*this, 0.125);
}

// The crab walks right along the floor, whatever the speed.
void TCrab::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    // Standing still gives 0.4 px a frame, speed 15 gives 0.5.
    if (g.InPlay) X = X + g.Speed / 150.0 + 0.4;
    if (X > 810) Kill();
}

TUlitka::TUlitka(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "Ulitka");
    SeedRandom();
    X = 810;
    Y = 550 + RandomBelow(10);
    Z = 3;
    LoopFrames(*this, 0.1);
}

// The snail creeps left a pixel a frame faster than the near layer.
void TUlitka::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    // Speed 3 gives 1 + 2 = 3 px to the left.
    if (g.InPlay) X = X - 1 - g.Speed / 1.5;
    if (X < -200) Kill();
}
