#pragma once
// The boss of every third level: it enters from the right, patrols up and down,
// charges at random, from level 6 on may follow the submarine's depth, and rams.

#include "platform/sprite_engine.h"

#include <cstdint>

enum class TBossState : std::int32_t {
    bossEntering = 0,
    bossRising = 1,
    bossSinking = 2,
    bossCharging = 3,
    bossRetreating = 4,
    bossTracking = 5,
};

class TBoss : public TImageSprite {
  public:
    explicit TBoss(TSprite* parent);
    void MoveFrame(int moveCount) override;
    void HandleCollision(TSprite* other, bool& done) override;

    TBossState State = TBossState::bossEntering;
    // The speed unit in pixels, fixed at creation by the level.
    std::int32_t Step = 0;
};
