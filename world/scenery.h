#pragma once
// The scenery: two tiled layers that scroll at fractions of the speed, and the
// harmless life of the sea floor (rocks, seaweed, crabs and snails).

#include "platform/sprite_engine.h"

// The far layer, at half the speed.
class TScrollBackground : public TBackgroundSprite {
  public:
    explicit TScrollBackground(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// The near layer, at two thirds of the speed, over the play and under the panel.
class TScrollBackground2 : public TBackgroundSprite {
  public:
    explicit TScrollBackground2(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// A rock (3 in 4) or a stand of seaweed (1 in 4) on the floor.
class TRocksMassovka : public TImageSprite {
  public:
    explicit TRocksMassovka(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

class TCrab : public TImageSprite {
  public:
    explicit TCrab(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// The snail.
class TUlitka : public TImageSprite {
  public:
    explicit TUlitka(TSprite* parent);
    void MoveFrame(int moveCount) override;
};
