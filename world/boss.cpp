#include "world/boss.h"

#include "platform/random.h"
#include "platform/rounding.h"
#include "world/explosion.h"
#include "world/hud.h"
#include "world/submarine.h"
#include "world/torpedo.h"
#include "world/world.h"

#include <algorithm>

TBoss::TBoss(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "boss");
    GameState().BossLevel = true;
    X = 800;
    Y = 240;
    Z = 2;
    State = TBossState::bossEntering;
    Step = SaturateToInt32(RoundHalfEven(MainForm->Level / 2.5) + 2);
    LoopFrames(*this, 1.0 / 15);
    TSprite::Create<TBossHelthLine>(EngineRoot());
}

void TBoss::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    TGameState& g = GameState();
    // Its death ends the level: the next level's rebuild sweeps the boss away.
    if (g.BossHealth <= 0) {
        g.BossLevel = false;
        MainForm->NextLevel();
        Kill();
    }
    if (!g.InPlay) return;

    SeedRandom();
    // From level 339 on the range is 0 or below; the draw takes it as unsigned.
    const auto range = std::int64_t(170) - RoundHalfEven(MainForm->Level / 2.0);
    const std::int32_t r = RandomBelow(std::int32_t(std::uint32_t(range)));
    const bool patrolling = State == TBossState::bossRising || State == TBossState::bossSinking;
    if (r == 12) {
        if (MainForm->Level > 5 && patrolling) State = TBossState::bossTracking;
    } else if (r == 23) {
        if (patrolling || State == TBossState::bossTracking) {
            PlayGameSound("bossMove");
            State = TBossState::bossCharging;
        }
    }

    switch (State) {
    case TBossState::bossEntering:
        X = X - g.Speed - Step / 10.0;
        if (X < 600) State = TBossState::bossRising;
        break;
    case TBossState::bossRising:
        Y = Y - Step / 4.0;
        if (Y < 65) State = TBossState::bossSinking;
        break;
    case TBossState::bossSinking:
        Y = Y + Step / 4.0;
        if (Y > 450) State = TBossState::bossRising;
        break;
    case TBossState::bossCharging:
        X = X - Step;
        if (X < 80) State = TBossState::bossRetreating;
        break;
    case TBossState::bossRetreating:
        X = X + Step;
        if (X > 600) State = TBossState(1 + RandomBelow(2));
        break;
    case TBossState::bossTracking:
        Y = Y - (Y - g.CarY) / 90;
        Y = std::clamp(Y, 65.0, 450.0);
        break;
    }
}

void TBoss::HandleCollision(TSprite* other, bool& done) {
    TGameState& g = GameState();
    if (auto* torpedo = dynamic_cast<TBuletSprite*>(other)) {
        TSprite::Create<TBoomSprite>(EngineRoot(), X + 60, Y + 50);
        PlayGameSound("boom");
        torpedo->Remove();
        MainForm->Score += 10;
        // Later bosses take less from each hit, down to 3 from level 30 on.
        const auto k = RoundHalfEven(MainForm->Level / 3.0);
        g.BossHealth -= SaturateToInt32(3 + std::max<std::int64_t>(0, 10 - k));
    }
    if (dynamic_cast<TCarSprite*>(other) && !g.ShieldActive) {
        // A ram: it costs the submarine, and the boss backs off.
        TSprite::Create<TBoomSprite>(EngineRoot(), other->X, other->Y);
        X = X + 5;
        if (!g.Invulnerable) g.Health -= 25;
        if (g.Health > 0) {
            PlayGameSound("boom_stena");
        } else {
            PlayGameSound("boom");
            MainForm->ByeByeMyCar();
        }
        State = TBossState::bossRetreating;
    }
}
