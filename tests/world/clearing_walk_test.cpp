// The clearing pickup's walk meets a fish or a mine that something killed
// earlier in the same pass: not yet freed, it is still one of the scene's
// sprites, so the walk replaces and explodes it once more.

#include "tests/world/sea_fixture.h"

#include "world/explosion.h"
#include "world/hazards.h"
#include "world/pickups.h"
#include "world/submarine.h"
#include "world/triggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

using ClearingWalk = world_test::Sea;

TEST_F(ClearingWalk, VisitsWhatWasKilledEarlierInThePass) {
    struct Case {
        const char* Name;
        // After the submarine: what kills, then the victim, which it returns.
        std::function<TSprite*(ClearingWalk&)> Scene;
        std::vector<double> LiveOfKindX; // the victim's kind after the pass
        int Explosions;
    };
    const Case cases[] = {
        // The strip kills the saw fish; the walk brings one at 700 + 860.
        {"saw fish in the strip",
         [](ClearingWalk& t) -> TSprite* {
             t.Make<Tcr_prSprite>();
             return t.Make<TPilaFish>(-295, 10);
         },
         {1560},
         1},
        // The abyss kills the shark and brings one at 860, which the walk
        // finds too: two sharks at 300 + 860, two explosions.
        {"shark in the abyss",
         [](ClearingWalk& t) -> TSprite* {
             t.Make<TPropast>();
             return t.Make<TSharkFish>(-150, 300);
         },
         {1160, 1160},
         2},
        // The submarine's touch kills the mine with an explosion; the walk
        // explodes it again.
        {"mine on the submarine",
         [](ClearingWalk& t) -> TSprite* {
             TSprite* mine = t.Make<TMina>();
             mine->X = 30;
             mine->Y = 300;
             return mine;
         },
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear();
        TCarSprite* car = Make<TCarSprite>();
        car->Y = 300;
        W.G().CarX = 20;
        TSprite* victim = c.Scene(*this);
        TKrugSprite* krug = Make<TKrugSprite>();
        krug->X = 30;
        krug->Y = 290;
        Pass();
        ASSERT_TRUE(krug->IsDead()) << "the submarine took the clearing pickup";
        EXPECT_TRUE(victim->IsDead());
        std::vector<double> xs;
        for (const auto& child : W.Root()->Children())
            if (!child->IsDead() && typeid(*child) == typeid(*victim)) xs.push_back(child->X);
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.LiveOfKindX);
        const auto booms = W.SpritesOf<TBoomSprite>();
        EXPECT_EQ(int(booms.size()), c.Explosions);
        if (booms.empty()) continue;
        // The walk's explosion stands 10 right of where the victim moved to.
        const TBoomSprite* boom = typeid(*victim) == typeid(TMina) ? booms.back() : booms.front();
        EXPECT_EQ(boom->X, victim->X + 10);
        EXPECT_EQ(boom->Y, victim->Y);
    }
}

} // namespace
