#pragma once
// The three motionless edge triggers of every scene: the marker that arms the
// next easy-fish row, the abyss left of the screen that brings fish back and
// swallows the rest, and the killing strip at the top left.

#include "platform/sprite_engine.h"

// A trigger never moves; it checks what passes through it at every step, in
// play or not.
class TEdgeTrigger : public TImageSprite {
  public:
    void MoveFrame(int moveCount) override;

  protected:
    using TImageSprite::TImageSprite;
};

class TMarker : public TEdgeTrigger {
  public:
    explicit TMarker(TSprite* parent);
    void HandleCollision(TSprite* other, bool& done) override;
};

class TPropast : public TEdgeTrigger {
  public:
    explicit TPropast(TSprite* parent);
    void HandleCollision(TSprite* other, bool& done) override;
};

class Tcr_prSprite : public TEdgeTrigger {
  public:
    explicit Tcr_prSprite(TSprite* parent);
    void HandleCollision(TSprite* other, bool& done) override;
};
