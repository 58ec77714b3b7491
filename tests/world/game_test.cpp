// A game from its start: the new game, the level change with its bonus, and
// the in-game frame's level end, game-over tick, engine hum and spawns.

#include "tests/world/world_fixture.h"

#include "world/boss.h"
#include "world/hazards.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using world_test::World;

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(NewGame, StartsLevelOneWithItsBannerAndTheGameMusic) {
    World w;
    w.StartGame();
    TGameState& g = w.G();
    EXPECT_EQ(w.F().Level, 1);
    EXPECT_EQ(g.Lives, 3);
    EXPECT_EQ(g.Health, 100);
    EXPECT_EQ(w.F().Score, 0);
    EXPECT_EQ(g.LevelLength, 7000);
    EXPECT_TRUE(g.InPlay);
    EXPECT_TRUE(w.F().Timer_Level.Enabled());
    EXPECT_FALSE(Has(w.SoundsPlayed(), "viva")) << "no fanfare for level 1";
    EXPECT_EQ(w.Music.Log.rbegin()[1].rfind("load Music/2.xm", 0), 0u);

    TCanvas& canvas = w.F().DXDraw.SurfaceCanvas();
    canvas.RecordTexts = true;
    w.Ticks(1);
    bool banner = false;
    for (const auto& t : canvas.Drawn)
        banner = banner || (t.Text == "Level 1" && t.X == 320 && t.Y == 250 && t.Size == 30);
    EXPECT_TRUE(banner);
    w.RunFor(2000);
    EXPECT_FALSE(w.F().Timer_Level.Enabled()) << "the banner shows for 2 s";
    canvas.Drawn.clear();
    w.Ticks(1);
    for (const auto& t : canvas.Drawn)
        EXPECT_NE(t.Text, "Level 1");
}

TEST(NewGame, AMissingGamePictureListIsReportedOnceAndLeavesForTheMainMenu) {
    World w;
    ASSERT_TRUE(w.Start());
    std::filesystem::remove("Data/GraphicsMain.dxg");
    w.Video.PushKey(vk::Return);
    w.Ticks(1);
    EXPECT_EQ(w.F().CurrentScreen, TGameScreen::gsMainMenu);
    EXPECT_NO_THROW(w.F().ImageList.FindPicture("Start Game_n")) << "the menu's pictures are back";
    ASSERT_EQ(w.Box.Errors.size(), 1u);
    EXPECT_NE(w.Box.Errors[0].find("GraphicsMain.dxg"), std::string::npos) << w.Box.Errors[0];
    w.Ticks(20);
    EXPECT_EQ(w.Box.Errors.size(), 1u) << "the menu runs on without errors";
}

struct BonusCase {
    int Level, LevelLength, Torpedoes, Lives, Health, Bonus;
};

TEST(NextLevel, PaysTheLevelBonusAndKeepsTheLives) {
    // length RoundHalfEven(LevelLength / 1000) + torpedoes + lives +
    // RoundHalfEven(health / 3) + the new level.
    const BonusCase cases[] = {
        {1, 7000, 2, 3, 100, 7 + 2 + 3 + 33 + 2},    // 47
        {6, 10500, 0, 3, 100, 10 + 0 + 3 + 33 + 7},  // 10.5 rounds to 10
        {16, 17500, 4, 2, 61, 18 + 4 + 2 + 20 + 17}, // 17.5 to 18, 61 / 3 to 20
        {2, 7700, 0, 5, 1, 8 + 0 + 5 + 0 + 3},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(c.Level);
        World w;
        w.StartGame();
        TGameState& g = w.G();
        w.F().Level = c.Level;
        g.LevelLength = c.LevelLength;
        g.GunsAmmo = c.Torpedoes;
        g.Lives = c.Lives;
        g.Health = c.Health;
        w.F().Score = 1000;
        w.SoundsPlayed();
        w.F().NextLevel();
        EXPECT_EQ(w.F().Level, c.Level + 1);
        EXPECT_EQ(w.F().Score, 1000 + c.Bonus);
        EXPECT_EQ(g.Lives, c.Lives);
        EXPECT_EQ(g.LevelLength, c.LevelLength + 700);
        EXPECT_EQ(g.Distance, 0);
        EXPECT_TRUE(Has(w.SoundsPlayed(), "viva"));
    }
}

TEST(NextLevel, DoesNothingWhileTheBossIsOn) {
    World w;
    w.StartGame();
    w.G().BossLevel = true;
    w.G().Distance = 123;
    const std::size_t sprites = w.Root()->Children().size();
    w.F().NextLevel();
    EXPECT_EQ(w.F().Level, 1);
    EXPECT_EQ(w.G().Distance, 123);
    EXPECT_EQ(w.Root()->Children().size(), sprites);
    EXPECT_EQ(w.F().SpriteEngine.DeadCount(), 0u);
}

TEST(GameFrame, TheLevelEndsOneTickAfterTheDistanceIsCovered) {
    World w;
    w.StartGame();
    w.F().Timer_Level.SetEnabled(false);
    TGameState& g = w.G();
    g.Speed = 8;
    g.SpeedTicks = 0;
    g.Distance = g.LevelLength - 8;
    w.Ticks(1);
    EXPECT_EQ(g.Distance, g.LevelLength);
    EXPECT_EQ(w.F().Level, 1);
    w.Ticks(1);
    EXPECT_EQ(w.F().Level, 2);
    EXPECT_EQ(g.Distance, 0) << "the new level starts from 0 and at Speed 0";
    EXPECT_EQ(g.LevelLength, 7700);
}

TEST(GameFrame, TheGameOverTickOnlySwitchesToTheGameOverScreen) {
    World w;
    w.StartGame();
    w.G().Speed = 5;
    w.G().GameOver = true;
    TCanvas& canvas = w.F().DXDraw.SurfaceCanvas();
    canvas.RecordTexts = true;
    w.SoundsPlayed();
    w.F().GameFrame();
    EXPECT_EQ(w.F().CurrentScreen, TGameScreen::gsGameOver);
    EXPECT_FALSE(Has(w.SoundsPlayed(), "back1")) << "no engine hum in that tick";
    for (const auto& t : canvas.Drawn)
        EXPECT_NE(t.Text, "Level 1");
    EXPECT_EQ(w.Music.Log.rbegin()[1].rfind("load Music/3.xm", 0), 0u);
}

TEST(GameFrame, TheEngineHumsByTheSpeed) {
    World w;
    w.StartGame();
    struct Case {
        int Speed;
        bool Back, Forward;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{3, true, false},
                   Case{4, true, true}, Case{8, true, true}, Case{-1, true, false}}) {
        w.G().Speed = c.Speed;
        w.SoundsPlayed();
        w.F().GameFrame();
        const auto sounds = w.SoundsPlayed();
        EXPECT_EQ(Has(sounds, "back1"), c.Back) << c.Speed;
        EXPECT_EQ(Has(sounds, "forward1"), c.Forward) << c.Speed;
    }
}

// The draws of one tick's spawns with every gate open (Level above 7, no
// boss), by the generator's published formula: the seed whose draws miss up to
// `hit` and hit there. For the pickup, k is drawn next.
std::uint32_t SeedForSpawn(int hit, int k = 40) {
    struct Draw {
        std::uint32_t Range, Hit;
    };
    const Draw draws[] = {{170, 5},    {170, 15}, {280, 15}, {280, 25},
                          {1500, 113}, {1600, 2}, {1550, 1}};
    for (std::uint32_t s = 1;; ++s) {
        std::uint32_t seed = s;
        auto next = [&seed](std::uint32_t range) {
            seed = seed * 134775813u + 1u;
            return std::uint32_t((std::uint64_t(range) * seed) >> 32);
        };
        bool ok = true;
        for (int i = 0; i <= hit && ok; ++i) {
            const bool hits = next(draws[i].Range) == draws[i].Hit;
            ok = hits == (i == hit);
        }
        if (ok && hit == 0) ok = next(101) == std::uint32_t(k);
        if (ok) return s;
    }
}

TEST(GameFrame, EachSpawnNeedsItsLevelPlayAndSpeed) {
    struct Case {
        const char* Name;
        int Draw;
        int Level;
        std::function<int(World&)> Count;
    };
    const Case cases[] = {
        {"pickup", 0, 1, [](World& w) { return w.Count<TBonusSprite>(); }},
        {"rocks", 1, 1, [](World& w) { return w.Count<TRocksMassovka>(); }},
        {"mine", 2, 8, [](World& w) { return w.Count<TMina>(); }},
        {"big rock", 3, 4, [](World& w) { return w.Count<TBigRock>(); }},
        {"krug", 4, 3, [](World& w) { return w.Count<TKrugSprite>(); }},
        {"crab", 5, 1, [](World& w) { return w.Count<TCrab>(); }},
        {"snail", 6, 1, [](World& w) { return w.Count<TUlitka>(); }},
    };
    enum { Open, NotInPlay, Standing, LevelTooLow, Boss };
    for (const Case& c : cases) {
        for (int gate : {Open, NotInPlay, Standing, LevelTooLow, Boss}) {
            if (gate == LevelTooLow && c.Level == 1) continue;
            SCOPED_TRACE(testing::Message() << c.Name << " gate " << gate);
            World w;
            w.StartGame();
            TGameState& g = w.G();
            // The level of the gate, or the one below it; the draws of the
            // gates below stay open so that the draw keeps its place.
            w.F().Level = gate == LevelTooLow ? c.Level - 1 : 8;
            g.InPlay = gate != NotInPlay;
            g.Speed = gate == Standing ? 0 : 3;
            g.BossLevel = gate == Boss;
            const std::uint32_t seed = SeedForSpawn(c.Draw);
            bool first = true;
            SetSeedSource([&first, seed] {
                const std::uint32_t s = first ? seed : 0x12345u;
                first = false;
                return s;
            });
            const int before = c.Count(w);
            w.F().GameFrame();
            const bool bossBlocks = gate == Boss && c.Draw == 4;
            const bool expected = gate == Open || (gate == Boss && !bossBlocks);
            EXPECT_EQ(c.Count(w) - before, expected ? 1 : 0);
        }
    }
}

TEST(GameFrame, DuringTheBossFightTheBonusDrawBringsLaunchers) {
    for (auto [boss, k] : {std::pair{false, 80}, std::pair{true, 80}, std::pair{true, 50}}) {
        World w;
        w.StartGame();
        w.G().Speed = 3;
        w.G().BossLevel = boss;
        w.FixedSeed(SeedForSpawn(0, k));
        w.F().GameFrame();
        const bool launcher = boss && k > 70;
        EXPECT_EQ(w.Count<TGunsSprite>(), launcher ? 1 : 0) << boss << " " << k;
        EXPECT_EQ(w.Count<TBonusSprite>(), launcher ? 0 : 1) << boss << " " << k;
    }
}

// The pickup of a hit of the first draw by k, the second draw, at the borders
// of the table's rows, off and on the boss level.
TEST(GameFrame, ThePickupTableByItsSecondDraw) {
    enum Kind { Life, Launcher, Shield, Bonus };
    struct Case {
        int K;
        Kind Plain, Boss;
    };
    const Case cases[] = {
        {0, Life, Life},          {4, Life, Life},      {5, Launcher, Launcher},
        {20, Launcher, Launcher}, {21, Shield, Shield}, {30, Shield, Shield},
        {31, Bonus, Bonus},       {70, Bonus, Bonus},   {71, Bonus, Launcher},
        {100, Bonus, Launcher},
    };
    for (const Case& c : cases) {
        for (bool boss : {false, true}) {
            SCOPED_TRACE(testing::Message() << "k " << c.K << (boss ? " boss" : ""));
            World w;
            w.StartGame();
            w.G().Speed = 3;
            w.G().BossLevel = boss;
            w.FixedSeed(SeedForSpawn(0, c.K));
            w.F().GameFrame();
            const Kind want = boss ? c.Boss : c.Plain;
            EXPECT_EQ(w.Count<TLiveSprite>(), want == Life ? 1 : 0);
            EXPECT_EQ(w.Count<TGunsSprite>(), want == Launcher ? 1 : 0);
            EXPECT_EQ(w.Count<TShitSprite>(), want == Shield ? 1 : 0);
            EXPECT_EQ(w.Count<TBonusSprite>(), want == Bonus ? 1 : 0);
        }
    }
}

TEST(GameFrame, DistanceGrowsBySpeedOnlyInPlayAndOncePerTick) {
    World w;
    w.StartGame();
    w.F().Timer_Level.SetEnabled(false);
    w.G().Speed = 5;
    w.G().SpeedTicks = 0;
    w.F().DXTimerTimer(3);
    EXPECT_EQ(w.G().Distance, 5);
    w.G().InPlay = false;
    w.F().DXTimerTimer(1);
    EXPECT_EQ(w.G().Distance, 5);
    w.G().InPlay = true;
    w.G().Speed = -1;
    w.F().DXTimerTimer(1);
    EXPECT_EQ(w.G().Distance, 4) << "sunk into the abyss, the distance shrinks";
}

// The same game at lag counts 1 and 3: every position the same but the easy
// fish's depth, whose wave follows its age in move counts; the animations further on.
TEST(GameFrame, ALagCountOfThreeChangesOnlyTheAnimation) {
    struct Look {
        double X, Y, FramePos;
        bool Fish;
    };
    auto run = [](int lag) {
        World w;
        w.StartGame();
        w.F().Timer_Level.SetEnabled(false);
        w.Hold(PhysicalKey::Right);
        for (int i = 0; i < 300; ++i)
            w.F().DXTimerTimer(lag);
        std::vector<Look> looks;
        for (TImageSprite* s : w.SpritesOf<TImageSprite>())
            looks.push_back({s->X, s->Y, s->FramePos, dynamic_cast<TEasyFish*>(s) != nullptr});
        return looks;
    };
    const auto one = run(1), three = run(3);
    ASSERT_EQ(one.size(), three.size());
    int animated = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].X, three[i].X) << i;
        if (!one[i].Fish) {
            EXPECT_EQ(one[i].Y, three[i].Y) << i;
        }
        animated += one[i].FramePos != three[i].FramePos;
    }
    EXPECT_GT(animated, 5);
}

} // namespace
