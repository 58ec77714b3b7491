// Two hazards on the submarine in one tick, the first taking the last health:
// the same collision check goes on to the second, which meets the values the
// rebuild has just set (health 100, speed 0) and costs health unless the new
// scene made the submarine invulnerable.

#include "tests/world/sea_fixture.h"

#include "world/hazards.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TwoHazards = world_test::Sea;

TEST_F(TwoHazards, TheSecondMeetsTheRebuiltSceneOrTheEndedGame) {
    struct Case {
        const char* Name;
        int Level;
        bool Boss;
        std::int32_t Lives;
        std::int32_t HealthAfter, LivesAfter;
        bool GameOver;
    };
    // The shark at speed 0 takes 5 + 3 x 0.
    const Case cases[] = {
        {"plain level: a new invulnerable submarine", 1, false, 3, 100, 2, false},
        {"boss level: the rebuild makes none invulnerable", 3, true, 3, 95, 2, false},
        {"last life: no rebuild", 1, false, 1, 95, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear();
        TGameState& g = W.G();
        W.F().Level = c.Level;
        g.BossLevel = c.Boss;
        g.Lives = c.Lives;
        g.GameOver = false;
        g.Invulnerable = false;
        g.Health = 20;
        g.Speed = 4;
        TCarSprite* car = Make<TCarSprite>();
        car->Y = 300;
        TMina* mine = Make<TMina>();
        mine->X = 30;
        mine->Y = 300;
        TSharkFish* shark = Make<TSharkFish>(30, 300);
        Pass();
        EXPECT_TRUE(mine->IsDead());
        EXPECT_FALSE(shark->CanCollide) << "the shark's row ran";
        EXPECT_EQ(g.Health, c.HealthAfter);
        EXPECT_EQ(g.Speed, 0);
        EXPECT_EQ(g.Lives, c.LivesAfter);
        EXPECT_EQ(g.GameOver, c.GameOver);
        EXPECT_EQ(W.SoundsPlayed(), (std::vector<std::string>{"boom", "boom_stena"}));
        EXPECT_EQ(car->IsDead(), !c.GameOver) << "the scene is rebuilt while a life is left";
    }
}

} // namespace
