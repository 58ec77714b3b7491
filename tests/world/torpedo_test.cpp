#include "tests/world/sea_fixture.h"

#include "platform/keys.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/torpedo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class Torpedo : public world_test::Sea {
  public:
    void SetUp() override {
        Sea::SetUp();
        Arm();
    }
    // The launcher armed, the submarine at X 20 on Z 2.
    void Arm() {
        W.G().GunsActive = true;
        W.G().GunsAmmo = 5;
        W.G().CarX = 20;
        W.G().CarY = 300;
        W.G().CarZ = 2;
    }
    // Ctrl pressed in the game, as the window delivers it.
    void PressCtrl() { W.F().FormKeyDown(vk::Control, ssCtrl); }
    // A torpedo launched so that it stands at (x, y).
    TBuletSprite* LaunchAt(double x, double y) {
        W.G().CarX = x - 47;
        W.G().CarY = y - 20;
        return Make<TBuletSprite>();
    }
};

TEST_F(Torpedo, CtrlLaunchesOneTorpedoFromTheNoseAndScoresOne) {
    PressCtrl();
    TBuletSprite* torpedo = W.First<TBuletSprite>();
    ASSERT_NE(torpedo, nullptr);
    EXPECT_EQ(torpedo->X, 67);
    EXPECT_EQ(torpedo->Y, 320);
    EXPECT_EQ(int(torpedo->Z), 2);
    EXPECT_EQ(W.F().Score, 1);
    EXPECT_EQ(W.G().GunsAmmo, 4);
    EXPECT_TRUE(W.G().TorpedoInFlight);
    EXPECT_EQ(Played("bulet"), 1);

    PressCtrl();
    EXPECT_EQ(W.Count<TBuletSprite>(), 1) << "one torpedo at a time";
    EXPECT_EQ(W.G().GunsAmmo, 4);
}

TEST_F(Torpedo, AnyKeyWithCtrlFiresAndTheLastTorpedoDisarmsTheLauncher) {
    W.G().GunsAmmo = 1;
    W.F().FormKeyDown('A', ssCtrl);
    EXPECT_EQ(W.Count<TBuletSprite>(), 1);
    EXPECT_EQ(W.G().GunsAmmo, 0);
    EXPECT_FALSE(W.G().GunsActive);

    W.F().SpriteEngine.KillAllOf<TBuletSprite>();
    W.F().SpriteEngine.FreeDead();
    W.G().TorpedoInFlight = false;
    PressCtrl();
    EXPECT_EQ(W.Count<TBuletSprite>(), 0);
}

TEST_F(Torpedo, LeavesBeyondEightHundredOnPassThirtyEightAndFreesTheLauncher) {
    PressCtrl();
    TBuletSprite* torpedo = W.First<TBuletSprite>();
    for (int pass = 1; pass <= 37; ++pass)
        Pass();
    EXPECT_EQ(torpedo->X, 67 + 37 * 20);
    EXPECT_FALSE(torpedo->IsDead());
    EXPECT_TRUE(W.G().TorpedoInFlight);
    Pass();
    EXPECT_TRUE(torpedo->IsDead());
    EXPECT_FALSE(W.G().TorpedoInFlight);
    W.F().SpriteEngine.FreeDead();

    PressCtrl();
    EXPECT_EQ(W.Count<TBuletSprite>(), 1) << "the next one may go";
    EXPECT_EQ(W.F().Score, 2);
}

struct Target {
    const char* Kind;
    std::function<TSprite*(Torpedo&)> Make; // at (400, 300)
    std::int32_t Points;
    bool Explodes;
    double Push;
};

template <class Fish> Target FishTarget(const char* kind, std::int32_t points, double push = 0) {
    return {kind, [](Torpedo& t) { return t.Make<Fish>(400, 300); }, points, true, push};
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        FishTarget<TEasyFish>("easy fish", 5, 30),
        FishTarget<TPilaFish>("saw fish", 10),
        FishTarget<TKonekFish>("seahorse", 10),
        FishTarget<TSharkFish>("shark", 15),
        FishTarget<TSkatFish>("skate", 20),
        {"mine",
         [](Torpedo& t) {
             TSprite* mine = t.Make<TMina>();
             mine->X = 400;
             mine->Y = 300;
             return mine;
         },
         20, false, 0},
    };
    return targets;
}

TEST_F(Torpedo, HitMakesTheTargetHarmlessForItsPoints) {
    for (const Target& c : Targets()) {
        SCOPED_TRACE(c.Kind);
        Clear();
        Arm();
        W.F().Score = 0;
        TSprite* target = c.Make(*this);
        TBuletSprite* torpedo = LaunchAt(400, 300);
        EXPECT_EQ(W.F().Score, 1);
        EXPECT_EQ(torpedo->CheckCollisions(), 1);

        EXPECT_FALSE(target->CanCollide);
        EXPECT_EQ(target->X, 400 + c.Push);
        EXPECT_TRUE(torpedo->IsDead());
        EXPECT_FALSE(W.G().TorpedoInFlight);
        EXPECT_EQ(W.F().Score, 1 + c.Points);
        EXPECT_EQ(Played("boom"), 1);
        TBoomSprite* boom = W.First<TBoomSprite>();
        EXPECT_EQ(boom != nullptr, c.Explodes);
        if (boom) {
            // 10 px right of the target, after the easy fish's push.
            EXPECT_EQ(boom->X, 410 + c.Push);
            EXPECT_EQ(boom->Y, 300);
        }
    }
}

TEST_F(Torpedo, TwoTargetsInOneFrameAreBothHit) {
    TSharkFish* shark = Make<TSharkFish>(400, 300);
    TSkatFish* skate = Make<TSkatFish>(380, 290);
    W.F().Score = 0;
    TBuletSprite* torpedo = LaunchAt(410, 310);
    Pass();
    EXPECT_FALSE(shark->CanCollide);
    EXPECT_FALSE(skate->CanCollide);
    EXPECT_EQ(W.F().Score, 1 + 15 + 20);
    EXPECT_EQ(W.Count<TBoomSprite>(), 2);
    EXPECT_TRUE(torpedo->IsDead());
    EXPECT_EQ(W.F().SpriteEngine.DeadCount(), 1u) << "the torpedo, once";
    EXPECT_FALSE(W.G().TorpedoInFlight);
}

TEST_F(Torpedo, PassesThroughWhatItDoesNotScoreOn) {
    struct Through {
        const char* Kind;
        std::function<TSprite*(Torpedo&)> Make;
    };
    const std::vector<Through> cases = {
        {"big rock", [](Torpedo& t) { return t.Make<TBigRock>(); }},
        {"bolt", [](Torpedo& t) { return t.Make<TMolniaSkata>(0, 0); }},
        {"bonus", [](Torpedo& t) { return t.Make<TBonusSprite>(); }},
        {"launcher pickup", [](Torpedo& t) { return t.Make<TGunsSprite>(); }},
        {"floor rock", [](Torpedo& t) { return t.Make<TRocksMassovka>(); }},
        {"explosion", [](Torpedo& t) { return t.Make<TBoomSprite>(0.0, 0.0); }},
        {"harmless saw fish",
         [](Torpedo& t) {
             TSprite* fish = t.Make<TPilaFish>(0, 0);
             fish->CanCollide = false;
             return fish;
         }},
        {"harmless mine",
         [](Torpedo& t) {
             TSprite* mine = t.Make<TMina>();
             mine->CanCollide = false;
             return mine;
         }},
    };
    for (const Through& c : cases) {
        SCOPED_TRACE(c.Kind);
        Clear();
        Arm();
        TSprite* other = c.Make(*this);
        other->X = 400;
        other->Y = 300;
        TBuletSprite* torpedo = LaunchAt(400, 300);
        const std::int32_t score = W.F().Score;
        torpedo->CheckCollisions();
        EXPECT_FALSE(torpedo->IsDead());
        EXPECT_TRUE(W.G().TorpedoInFlight);
        EXPECT_EQ(W.F().Score, score);
        EXPECT_EQ(Played("boom"), 0);
    }
}

// A list without the torpedo's picture: the launch fails and is reported, and
// the launcher stays free and loaded.
TEST(TorpedoLaunch, MissingPictureLeavesFiringPossible) {
    world_test::World w;
    std::vector<shell_test::FixturePicture> pictures = shell_test::GamePictures();
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [](const auto& p) { return p.Name == "bulet"; }),
                   pictures.end());
    shell_test::WritePictureList("Data/GraphicsMain.dxg", pictures);
    w.StartGame();
    w.G().GunsActive = true;
    w.G().GunsAmmo = 5;
    w.Video.PushKey(vk::Control, ssCtrl, w.Clock.Now + 5);
    w.Ticks(2);

    EXPECT_EQ(w.Box.Errors, std::vector<std::string>{"Image 'bulet' not found"});
    EXPECT_FALSE(w.G().TorpedoInFlight);
    EXPECT_TRUE(w.G().GunsActive);
    EXPECT_EQ(w.G().GunsAmmo, 5);
    EXPECT_EQ(w.Count<TBuletSprite>(), 0);
}

using Explosion = world_test::Sea;

TEST_F(Explosion, PlaysOnceAtEightTicksAFrameThenShowsItsLastFrame) {
    TBoomSprite* boom = Make<TBoomSprite>(100.0, 200.0);
    EXPECT_EQ(boom->X, 110);
    EXPECT_EQ(boom->Y, 200);
    EXPECT_EQ(boom->FrameCount, 8);
    struct At {
        int Ticks;
        int Frame;
    };
    int done = 0;
    for (const At& at : {At{7, 0}, At{8, 1}, At{63, 7}, At{64, 7}, At{200, 7}}) {
        for (; done < at.Ticks; ++done)
            Pass();
        EXPECT_EQ(boom->FrameIndex(), at.Frame) << at.Ticks << " ticks";
    }
    EXPECT_EQ(boom->FrameSpeed, 0);
    EXPECT_EQ(boom->X, 110) << "speed 0 leaves it where it is";
    EXPECT_FALSE(boom->IsDead());
}

TEST_F(Explosion, DriftsWithTheWorldAndGoesBelowMinusFifty) {
    TBoomSprite* boom = Make<TBoomSprite>(-57.0, 0.0);
    W.G().Speed = 3;
    W.G().InPlay = false;
    Pass();
    EXPECT_EQ(boom->X, -47) << "still while play stands";
    W.G().InPlay = true;
    Pass();
    EXPECT_EQ(boom->X, -50);
    EXPECT_FALSE(boom->IsDead());
    Pass();
    EXPECT_EQ(boom->X, -53);
    EXPECT_TRUE(boom->IsDead());
}

} // namespace
