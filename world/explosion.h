#pragma once
// The one explosion of the game: played once, 10 px right of the point it is
// given, then carried off with the scrolling world.

#include "platform/sprite_engine.h"

class TBoomSprite : public TImageSprite {
  public:
    TBoomSprite(TSprite* parent, double x, double y);
    void MoveFrame(int moveCount) override;
};
