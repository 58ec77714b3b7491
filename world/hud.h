#pragma once
// The heads-up display's sprites: the panel, the two health bars, the radar with
// its level-progress dot and the two power-up indicators. The numbers on them are
// texts that the in-game frame draws.

#include "platform/sprite_engine.h"

class TPanel : public TImageSprite {
  public:
    explicit TPanel(TSprite* parent);
};

// The submarine's health bar: as wide as Health, half height during the boss fight.
class THelthLine : public TImageSprite {
  public:
    explicit THelthLine(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

class TIndexRadar : public TImageSprite {
  public:
    explicit TIndexRadar(TSprite* parent);
};

// The dot that crosses the radar as the level's distance is covered.
class TIndexRadarPixel : public TImageSprite {
  public:
    explicit TIndexRadarPixel(TSprite* parent);
    void MoveFrame(int moveCount) override;

    // Where the dot stands once the level's distance is covered.
    double BaseX = 0;
};

class TBossHelthLine : public TImageSprite {
  public:
    explicit TBossHelthLine(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// The torpedo indicator, shown while the launcher is armed.
class TIndexGuns : public TImageSprite {
  public:
    explicit TIndexGuns(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// The shield indicator, shown while the shield is on.
class TIndexShit : public TImageSprite {
  public:
    explicit TIndexShit(TSprite* parent);
    void MoveFrame(int moveCount) override;
};
