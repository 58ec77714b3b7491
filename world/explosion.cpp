#include "world/explosion.h"

#include "world/world.h"

TBoomSprite::TBoomSprite(TSprite* parent, double x, double y) : TImageSprite(parent) {
    UsePicture(*this, "boom");
    FrameCount = Picture->FrameTotal;
    FrameLooped = false;
    FrameSpeed = 0.125;
    FramePos = 0;
    X = x + 10;
    Y = y;
    Z = 2;
}

// Once played, the last frame drifts with the world until it is off the left.
void TBoomSprite::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    if (g.InPlay) X -= g.Speed;
    if (X < -50) Kill();
}
