#pragma once
// The player's submarine: steered by the four input states, it runs the speed
// model whose Speed scrolls the whole world, and its collision handler decides
// what every hazard costs.

#include "platform/sprite_engine.h"

class TCarSprite : public TImageSprite {
  public:
    explicit TCarSprite(TSprite* parent);
    void MoveFrame(int moveCount) override;
    void HandleCollision(TSprite* other, bool& done) override;
};
