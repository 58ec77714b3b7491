// The pickups: how they fall, what taking each one does, the torpedo packs,
// the clearing pickup's walk and the shield's wall-clock timer.

#include "tests/world/world_fixture.h"
#include "world/boss.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/pickups.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

namespace {

template <class T> TPickup* Make(TSprite* root) {
    return TSprite::Create<T>(root);
}

class Pickups : public ::testing::Test {
  protected:
    void SetUp() override {
        W.StartGame();
        W.SoundsPlayed(); // none yet
    }
    // A pickup laid on the submarine and its own move, which takes it.
    template <class T> T* Take() {
        T* pickup = TSprite::Create<T>(W.Root());
        const TCarSprite* car = W.First<TCarSprite>();
        pickup->X = car->X + 10;
        pickup->Y = car->Y + 5;
        pickup->MoveFrame(1);
        return pickup;
    }

    world_test::World W;
};

// From Y -40 at 2.5 a pass the pickups reach 520 on pass 224; the clearing
// pickup, from -80 at 1.5, passes 480 on pass 374 and is held there.
TEST_F(Pickups, FallToTheFloorAndScrollWithTheWorld) {
    struct Case {
        const char* Name;
        TPickup* (*Create)(TSprite*);
        double StartY, Floor;
        int LandingPass;
        double DriftPerPass, FrameSpeed;
    };
    const Case cases[] = {
        {"live", Make<TLiveSprite>, -40, 520, 224, 3, 0.2},
        {"guns", Make<TGunsSprite>, -40, 520, 224, 3, 0.2},
        {"shit", Make<TShitSprite>, -40, 520, 224, 3, 0.2},
        {"bonus", Make<TBonusSprite>, -40, 520, 224, 3, 0.2},
        {"Krug", Make<TKrugSprite>, -80, 480, 374, 2, 0},
    };
    W.G().Speed = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPickup* p = c.Create(W.Root());
        EXPECT_EQ(p->Picture->Name, c.Name);
        EXPECT_EQ(p->X, 800);
        EXPECT_EQ(p->Y, c.StartY);
        EXPECT_EQ(p->Z, 2);
        EXPECT_EQ(p->FrameSpeed, c.FrameSpeed);
        EXPECT_EQ(p->FrameLooped, c.FrameSpeed != 0);
        for (int pass = 1; pass < c.LandingPass; ++pass)
            p->MoveFrame(1);
        EXPECT_LT(p->Y, c.Floor);
        p->MoveFrame(1);
        EXPECT_EQ(p->Y, c.Floor);
        EXPECT_DOUBLE_EQ(p->X, 800 - c.DriftPerPass * c.LandingPass);
        p->MoveFrame(1);
        EXPECT_EQ(p->Y, c.Floor);

        // Out of play it stands, and animates on.
        W.G().InPlay = false;
        const double x = p->X, frame = p->FramePos;
        p->MoveFrame(1);
        EXPECT_EQ(p->X, x);
        if (c.FrameSpeed != 0) {
            EXPECT_NE(p->FramePos, frame);
        }
        // It is held at the floor even then.
        p->Y = c.Floor + 50;
        p->MoveFrame(1);
        EXPECT_EQ(p->Y, c.Floor);
        W.G().InPlay = true;
        p->Kill();
    }
}

TEST_F(Pickups, EachPickupHasItsSoundEffectAndScore) {
    using Sounds_ = std::vector<std::string>;
    struct Case {
        const char* Name;
        TPickup* (*Create)(TSprite*);
        Sounds_ Sounds;
        std::int32_t Score, Lives;
        bool Guns, Shield;
    };
    const Case cases[] = {
        {"extra life", Make<TLiveSprite>, {"live"}, 1, 1, false, false},
        {"launcher", Make<TGunsSprite>, {"bell"}, 1, 0, true, false},
        {"shield", Make<TShitSprite>, {"bell"}, 1, 0, false, true},
        {"bonus", Make<TBonusSprite>, {"beep"}, 20, 0, false, false},
        {"clearing", Make<TKrugSprite>, {"krug", "boom"}, 50, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        W.G().GunsActive = false;
        W.G().GunsAmmo = 0;
        W.G().ShieldActive = false;
        W.F().Timer_Nitro.SetEnabled(false);
        W.F().SpriteEngine.MoveAll(1); // the indicators and overlays go
        W.F().SpriteEngine.FreeDead();
        const std::int32_t score = W.F().Score, lives = W.G().Lives;
        W.SoundsPlayed();

        TPickup* p = c.Create(W.Root());
        const TCarSprite* car = W.First<TCarSprite>();
        p->X = car->X + 10;
        p->Y = car->Y + 5;
        p->MoveFrame(1);

        EXPECT_TRUE(p->IsDead());
        EXPECT_EQ(W.SoundsPlayed(), c.Sounds);
        EXPECT_EQ(W.F().Score - score, c.Score);
        EXPECT_EQ(W.G().Lives - lives, c.Lives);
        EXPECT_EQ(W.G().GunsActive, c.Guns);
        EXPECT_EQ(W.G().GunsAmmo, c.Guns ? 5 : 0);
        EXPECT_EQ(W.Count<TGunsCar>(), c.Guns ? 1 : 0);
        EXPECT_EQ(W.Count<TIndexGuns>(), c.Guns ? 1 : 0);
        EXPECT_EQ(W.G().ShieldActive, c.Shield);
        EXPECT_EQ(W.F().Timer_Nitro.Enabled(), c.Shield);
        EXPECT_EQ(W.Count<TShitCar>(), c.Shield ? 1 : 0);
        EXPECT_EQ(W.Count<TIndexShit>(), c.Shield ? 1 : 0);
    }
}

TEST_F(Pickups, OtherSpritesDoNotTakeThem) {
    TPickup* p = TSprite::Create<TBonusSprite>(W.Root());
    auto* fish = TSprite::Create<TPilaFish>(W.Root(), 400, 300);
    p->X = fish->X;
    p->Y = fish->Y;
    const std::int32_t score = W.F().Score;
    p->MoveFrame(1);
    EXPECT_FALSE(p->IsDead());
    EXPECT_EQ(W.F().Score, score);
}

TEST_F(Pickups, TwoTorpedoPacksGiveTenTorpedoesAndOneIndicator) {
    Take<TGunsSprite>();
    Take<TGunsSprite>();
    EXPECT_EQ(W.G().GunsAmmo, 10);
    EXPECT_TRUE(W.G().GunsActive);
    EXPECT_EQ(W.Count<TIndexGuns>(), 1);
    EXPECT_EQ(W.Count<TGunsCar>(), 2);
    EXPECT_EQ(W.G().GunsIndicatorY, 440);
    const TGunsCar* overlay = W.First<TGunsCar>();
    EXPECT_EQ(overlay->X, W.G().CarX + 49);
    EXPECT_EQ(overlay->Y, W.G().CarY + 18);
    EXPECT_EQ(overlay->Z, 3);

    // The launcher unarmed, both overlays and the indicator go at their next move.
    W.G().GunsActive = false;
    W.F().SpriteEngine.MoveAll(1);
    EXPECT_EQ(W.Count<TIndexGuns>(), 0);
    EXPECT_EQ(W.Count<TGunsCar>(), 0);
}

// An easy-fish row (the level's own), a saw fish, a mine and a boss.
TEST_F(Pickups, TheClearingPickupExplodesTheFishAndTheMines) {
    auto* pila = TSprite::Create<TPilaFish>(W.Root(), 500, 200);
    auto* mine = TSprite::Create<TMina>(W.Root());
    auto* boss = TSprite::Create<TBoss>(W.Root());
    const auto easy = W.SpritesOf<TEasyFish>();
    ASSERT_EQ(easy.size(), 7u);
    const int booms = W.Count<TBoomSprite>();
    const double bossX = boss->X;

    Take<TKrugSprite>();
    EXPECT_EQ(W.Count<TBoomSprite>(), booms + 7 + 1 + 1);
    for (const TEasyFish* fish : easy) {
        EXPECT_FALSE(fish->Visible);
        EXPECT_FALSE(fish->IsDead());
    }
    EXPECT_TRUE(pila->IsDead());
    EXPECT_TRUE(mine->IsDead());
    ASSERT_EQ(W.Count<TPilaFish>(), 1);
    EXPECT_EQ(W.First<TPilaFish>()->X, 700 + 860);
    EXPECT_FALSE(boss->IsDead());
    EXPECT_TRUE(boss->Visible);
    EXPECT_EQ(boss->X, bossX);
    // The explosions stand where the fish and the mine were, 10 to the right.
    const auto all = W.SpritesOf<TBoomSprite>();
    const TBoomSprite* last = all.back();
    EXPECT_EQ(last->X, mine->X + 10);
    EXPECT_EQ(last->Y, mine->Y);
}

// Each fish the clearing pickup destroys comes back far right: the shark at
// the offset 300, the others at 700 (X 860 + offset, the skate 900 + offset).
TEST_F(Pickups, TheClearingPickupReplacesEachKindAtItsOwnOffset) {
    TSprite::Create<TSharkFish>(W.Root(), 500, 200);
    TSprite::Create<TSkatFish>(W.Root(), 500, 250);
    TSprite::Create<TKonekFish>(W.Root(), 500, 300);
    TSprite::Create<TPilaFish>(W.Root(), 500, 350);
    Take<TKrugSprite>();
    const auto onlyAt = [this](auto* fish, double x) {
        ASSERT_NE(fish, nullptr);
        EXPECT_EQ(fish->X, x);
    };
    ASSERT_EQ(W.Count<TSharkFish>(), 1);
    onlyAt(W.First<TSharkFish>(), 1160);
    ASSERT_EQ(W.Count<TSkatFish>(), 1);
    onlyAt(W.First<TSkatFish>(), 1600);
    ASSERT_EQ(W.Count<TKonekFish>(), 1);
    onlyAt(W.First<TKonekFish>(), 1560);
    ASSERT_EQ(W.Count<TPilaFish>(), 1);
    onlyAt(W.First<TPilaFish>(), 1560);
}

// The shield timer runs on the window's clock, whatever the game does. The
// long waits are spent with the focus elsewhere, where the frames stop and the
// form timers go on.
class Shield : public Pickups {
  protected:
    void SetUp() override {
        Pickups::SetUp();
        Focus(false);
        W.RunFor(2500); // past the level banner
        Focus(true);
        W.Ticks(1);
    }
    void Focus(bool gained) {
        PlatformEvent e;
        e.Kind = gained ? EventKind::FocusGained : EventKind::FocusLost;
        W.Video.Push(e);
    }
};

TEST_F(Shield, LastsFiveTicksOfItsTimer) {
    Take<TShitSprite>();
    EXPECT_EQ(W.G().ShieldIndicatorY, 390);
    W.RunFor(990);
    EXPECT_EQ(W.G().ShieldTicks, 0);
    W.RunFor(20);
    EXPECT_EQ(W.G().ShieldTicks, 1);
    Focus(false);
    W.RunFor(2980);
    EXPECT_EQ(W.G().ShieldTicks, 3);
    W.RunFor(1000);
    EXPECT_TRUE(W.G().ShieldActive);
    EXPECT_EQ(W.G().ShieldTicks, 4);
    Focus(true);
    W.RunFor(20);
    EXPECT_FALSE(W.G().ShieldActive);
    EXPECT_EQ(W.G().ShieldTicks, 0);
    EXPECT_FALSE(W.F().Timer_Nitro.Enabled());
    W.Ticks(1);
    EXPECT_EQ(W.Count<TIndexShit>(), 0);
    EXPECT_EQ(W.Count<TShitCar>(), 0);
}

// The second shield counts five ticks afresh, but the timer is not restarted:
// its first tick comes 0.5 s later, the fifth 4.5 s after the pickup.
TEST_F(Shield, ASecondPickupThreeAndAHalfSecondsOnGivesFourAndAHalfMore) {
    Take<TShitSprite>();
    Focus(false);
    W.RunFor(3500);
    Focus(true);
    W.Ticks(1);
    EXPECT_EQ(W.G().ShieldTicks, 3);
    Take<TShitSprite>();
    EXPECT_EQ(W.G().ShieldTicks, 0);
    EXPECT_EQ(W.Count<TIndexShit>(), 1);
    EXPECT_EQ(W.Count<TShitCar>(), 2);
    W.RunFor(500);
    EXPECT_EQ(W.G().ShieldTicks, 1);
    Focus(false);
    W.RunFor(3980);
    EXPECT_TRUE(W.G().ShieldActive);
    EXPECT_EQ(W.G().ShieldTicks, 4);
    W.RunFor(20);
    EXPECT_FALSE(W.G().ShieldActive);
}

// The timer ticks on through a pause and ends the shield under it.
TEST_F(Shield, APauseDoesNotStopIt) {
    Take<TShitSprite>();
    W.F().FormKeyDown('P', 0);
    ASSERT_TRUE(W.G().Paused);
    W.RunFor(1010);
    EXPECT_EQ(W.G().ShieldTicks, 1);
    Focus(false);
    W.RunFor(4000);
    Focus(true);
    W.Ticks(1);
    ASSERT_TRUE(W.G().Paused);
    EXPECT_FALSE(W.G().ShieldActive);
    EXPECT_EQ(W.Count<TIndexShit>(), 0);
    W.F().FormKeyDown('P', 0);
    ASSERT_FALSE(W.G().Paused);
    W.Ticks(1);
    EXPECT_FALSE(W.G().ShieldActive);
}

} // namespace
