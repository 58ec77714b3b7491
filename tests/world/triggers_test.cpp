#include "tests/world/sea_fixture.h"

#include "world/explosion.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/submarine.h"
#include "world/torpedo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using world_test::SeedDrawing;

namespace {

class EdgeTriggers : public world_test::Sea {
  public:
    bool AnyAlive(const std::vector<TEasyFish*>& fish) {
        return std::any_of(fish.begin(), fish.end(), [](TEasyFish* f) { return !f->IsDead(); });
    }
    // The X of every easy fish created after the first `skip` of them.
    std::vector<double> LaterFishX(int skip) {
        std::vector<double> xs;
        for (const auto& child : W.Root()->Children())
            if (dynamic_cast<TEasyFish*>(child.get()) && skip-- <= 0) xs.push_back(child->X);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

TEST_F(EdgeTriggers, ArmedRowBringsExactlyOneNewRowAndTheOtherSixVanish) {
    AddEdgeTriggers();
    W.F().CreateEasyFishRow(0);
    const std::vector<TEasyFish*> row = W.SpritesOf<TEasyFish>();
    ASSERT_EQ(row.size(), 7u);
    W.G().Speed = 6;

    bool armed = false;
    std::vector<double> newRowX;
    for (int pass = 0; pass < 400 && AnyAlive(row); ++pass) {
        Pass();
        armed = armed || W.G().EasyRowArmed;
        if (newRowX.empty() && Ever<TEasyFish>() > 7) {
            newRowX = LaterFishX(7);
            EXPECT_FALSE(W.G().EasyRowArmed);
        }
    }
    EXPECT_TRUE(armed) << "the row passed the marker";
    EXPECT_FALSE(AnyAlive(row));
    EXPECT_EQ(Ever<TEasyFish>(), 14);
    EXPECT_EQ(W.Count<TEasyFish>(), 7);
    EXPECT_FALSE(W.G().EasyRowArmed);
    // The new row starts from the right, unmoved in the pass that made it.
    EXPECT_EQ(newRowX, (std::vector<double>{800, 835, 840, 860, 860, 880, 885}));
}

TEST_F(EdgeTriggers, RowTorpedoedBeforeTheMarkerBringsNoSuccessor) {
    AddEdgeTriggers();
    W.F().CreateEasyFishRow(0);
    const std::vector<TEasyFish*> row = W.SpritesOf<TEasyFish>();
    for (TEasyFish* fish : row) {
        // A torpedo launched so that it stands on the fish.
        W.G().CarX = fish->X - 47;
        W.G().CarY = fish->Y - 20;
        Make<TBuletSprite>()->CheckCollisions();
        ASSERT_FALSE(fish->CanCollide);
    }
    W.G().Speed = 6;
    bool armed = false;
    for (int pass = 0; pass < 400 && AnyAlive(row); ++pass) {
        Pass();
        armed = armed || W.G().EasyRowArmed;
    }
    EXPECT_FALSE(AnyAlive(row));
    EXPECT_FALSE(armed);
    EXPECT_EQ(Ever<TEasyFish>(), 7) << "no new row";
    EXPECT_EQ(W.Count<TEasyFish>(), 0);
}

struct Comeback {
    const char* Kind;
    std::function<TSprite*(EdgeTriggers&)> SwimOff; // a fish of the kind in the abyss
    std::function<bool(TSprite*)> IsKind;
    std::int32_t DepthRange;
    std::int32_t Draw;
    double X;
    double Y;
};

template <class Fish>
Comeback Case(const char* kind, std::int32_t range, std::int32_t draw, double x, double y) {
    return {kind,
            [](EdgeTriggers& t) { return TSprite::Create<Fish>(t.W.Root(), -100, 300); },
            [](TSprite* s) { return dynamic_cast<Fish*>(s) != nullptr; },
            range,
            draw,
            x,
            y};
}

TEST_F(EdgeTriggers, FishThatSwimsOffComesBackFromTheRightAsOneNewFish) {
    const std::vector<Comeback> cases = {
        Case<TSharkFish>("shark, shallowest", 401, 400, 860, 100),
        Case<TSharkFish>("shark, deepest", 401, 0, 860, 500),
        Case<TSkatFish>("skate, shallowest", 201, 200, 900, 200),
        Case<TSkatFish>("skate, deepest", 201, 0, 900, 400),
        Case<TPilaFish>("saw fish", 401, 150, 860, 350),
        Case<TKonekFish>("seahorse", 401, 401 - 1, 860, 100),
    };
    for (const Comeback& c : cases) {
        SCOPED_TRACE(c.Kind);
        Clear();
        AddEdgeTriggers();
        TSprite* old = c.SwimOff(*this);
        W.FixedSeed(SeedDrawing(c.DepthRange, c.Draw));
        Pass();
        EXPECT_TRUE(old->IsDead());
        std::vector<TSprite*> alive;
        for (const auto& child : W.Root()->Children())
            if (c.IsKind(child.get()) && !child->IsDead()) alive.push_back(child.get());
        ASSERT_EQ(alive.size(), 1u);
        EXPECT_EQ(alive[0]->X, c.X);
        EXPECT_EQ(alive[0]->Y, c.Y);
    }
}

TEST_F(EdgeTriggers, AbyssRemovesWhatDriftsInButExplosionsAndIndicators) {
    struct Drifter {
        const char* Kind;
        std::function<TSprite*(EdgeTriggers&)> Make;
        bool Removed;
    };
    const std::vector<Drifter> cases = {
        {"explosion", [](EdgeTriggers& t) { return t.Make<TBoomSprite>(0.0, 0.0); }, false},
        {"torpedo indicator", [](EdgeTriggers& t) { return t.Make<TIndexGuns>(); }, false},
        {"shield indicator", [](EdgeTriggers& t) { return t.Make<TIndexShit>(); }, false},
        {"easy fish, row not armed", [](EdgeTriggers& t) { return t.Make<TEasyFish>(0, 0); }, true},
        {"mine", [](EdgeTriggers& t) { return t.Make<TMina>(); }, true},
        {"big rock", [](EdgeTriggers& t) { return t.Make<TBigRock>(); }, true},
        {"bolt", [](EdgeTriggers& t) { return t.Make<TMolniaSkata>(0, 0); }, true},
        {"bonus", [](EdgeTriggers& t) { return t.Make<TBonusSprite>(); }, true},
        {"floor rock", [](EdgeTriggers& t) { return t.Make<TRocksMassovka>(); }, true},
        {"panel", [](EdgeTriggers& t) { return t.Make<TPanel>(); }, true},
    };
    for (const Drifter& c : cases) {
        SCOPED_TRACE(c.Kind);
        Clear();
        TPropast* abyss = AddEdgeTriggers();
        TSprite* s = c.Make(*this);
        s->X = -100;
        s->Y = 300;
        abyss->CheckCollisions();
        EXPECT_EQ(s->IsDead(), c.Removed);
        EXPECT_LE(Ever<TEasyFish>(), 1) << "no new row";
    }
}

// The generated abyss is 160 px wide: it ends at X -40, short of the crab's start.
TEST_F(EdgeTriggers, GeneratedAbyssSparesTheCrabStartingAtItsEdge) {
    struct At {
        double X;
        bool Removed;
    };
    for (const At& c : {At{-30, false}, At{-40, false}, At{-40.9, false}, At{-41, true}}) {
        SCOPED_TRACE(c.X);
        Clear();
        AddEdgeTriggers();
        TCrab* crab = Make<TCrab>();
        crab->X = c.X;
        Pass();
        EXPECT_EQ(crab->IsDead(), c.Removed);
    }
    Clear();
    AddEdgeTriggers();
    TCrab* crab = Make<TCrab>();
    EXPECT_EQ(crab->X, -30);
    for (int pass = 0; pass < 50; ++pass)
        Pass();
    EXPECT_FALSE(crab->IsDead());
}

TEST_F(EdgeTriggers, StripAtTheTopLeftKillsWhateverTouchesIt) {
    struct At {
        double X;
        double Y;
        bool Removed;
    };
    // The strip covers X -300 to -280 and Y 0 to 50.
    for (const At& c : {At{-290, 10, true}, At{-290, 50, false}, At{-280, 10, false},
                        At{-349, 10, true}, At{-350, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        Clear();
        AddEdgeTriggers();
        TRocksMassovka* rock = Make<TRocksMassovka>();
        rock->X = c.X;
        rock->Y = c.Y;
        rock->Width = 50;
        W.G().InPlay = false;
        Pass();
        EXPECT_EQ(rock->IsDead(), c.Removed);
    }
}

TEST_F(EdgeTriggers, SubmarineSinksIntoTheAbyssAndFishNoLongerComeBack) {
    TPropast* abyss = AddEdgeTriggers();
    TCarSprite* car = Make<TCarSprite>();
    car->X = -100;
    W.G().CarX = 20;
    W.G().CarY = 333;
    W.G().Speed = 5;
    const std::int32_t lives = W.G().Lives;
    abyss->CheckCollisions();

    EXPECT_FALSE(car->IsDead());
    EXPECT_FALSE(car->Visible);
    EXPECT_TRUE(W.G().SunkInAbyss);
    EXPECT_EQ(W.G().Speed, -1);
    EXPECT_EQ(W.G().Lives, lives);
    EXPECT_EQ(Played("boom"), 1);
    TBoomSprite* boom = W.First<TBoomSprite>();
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->X, 30);
    EXPECT_EQ(boom->Y, 333);

    TSharkFish* shark = Make<TSharkFish>(-100, 300);
    Pass();
    EXPECT_FALSE(shark->IsDead());
    EXPECT_EQ(Ever<TSharkFish>(), 1);
}

} // namespace
