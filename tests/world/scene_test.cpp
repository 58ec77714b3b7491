// The scene rebuild: the fixed sprites, the boss, the spawn table and the
// random rule beyond level 20, the lost life and the last one.

#include "tests/world/world_fixture.h"

#include "world/boss.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/scenery.h"
#include "world/submarine.h"
#include "world/triggers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using world_test::World;

// The class of a scene sprite by its short name; fish also by their X.
std::string Describe(TSprite* s) {
    if (dynamic_cast<TScrollBackground*>(s)) return "far";
    if (dynamic_cast<TScrollBackground2*>(s)) return "near";
    if (dynamic_cast<TCarSprite*>(s)) return "car";
    if (dynamic_cast<Tcr_prSprite*>(s)) return "strip";
    if (dynamic_cast<TMarker*>(s)) return "marker";
    if (dynamic_cast<TPropast*>(s)) return "abyss";
    if (dynamic_cast<TBoss*>(s)) return "boss";
    if (dynamic_cast<TBossHelthLine*>(s)) return "bossbar";
    if (dynamic_cast<TPanel*>(s)) return "panel";
    if (dynamic_cast<THelthLine*>(s)) return "bar";
    if (dynamic_cast<TIndexRadar*>(s)) return "radar";
    if (dynamic_cast<TIndexRadarPixel*>(s)) return "dot";
    const int x = int(s->X);
    if (dynamic_cast<TEasyFish*>(s)) return "easy" + std::to_string(x);
    if (dynamic_cast<TPilaFish*>(s)) return "pila" + std::to_string(x);
    if (dynamic_cast<TKonekFish*>(s)) return "konek" + std::to_string(x);
    if (dynamic_cast<TSkatFish*>(s)) return "skat" + std::to_string(x);
    if (dynamic_cast<TSharkFish*>(s)) return "shark" + std::to_string(x);
    return "other";
}

std::vector<std::string> Scene(World& w) {
    std::vector<std::string> names;
    for (const auto& child : w.Root()->Children())
        if (!child->IsDead()) names.push_back(Describe(child.get()));
    return names;
}

// The seven fish of a row at an offset, in the order of the formation.
std::vector<std::string> Row(int offset) {
    std::vector<std::string> fish;
    for (int x : {860, 835, 800, 860, 885, 840, 880})
        fish.push_back("easy" + std::to_string(offset + x));
    return fish;
}

std::vector<std::string> Expected(const std::vector<std::vector<std::string>>& enemies,
                                  bool boss = false) {
    std::vector<std::string> all = {"far", "near", "car", "strip", "marker", "abyss"};
    if (boss) all.insert(all.end(), {"boss", "bossbar"});
    for (const auto& group : enemies)
        all.insert(all.end(), group.begin(), group.end());
    all.insert(all.end(), {"panel", "bar", "radar", "dot"});
    return all;
}

// A started game rebuilt for the given level, with lives to spare.
void Rebuild(World& w, int level, bool boss = false) {
    w.F().Level = level;
    w.G().BossLevel = boss;
    w.G().Lives = 3;
    w.F().ByeByeMyCar();
    w.F().SpriteEngine.FreeDead();
}

TEST(SceneRebuild, TheSpawnTableOfLevelsOneToTwenty) {
    using V = std::vector<std::vector<std::string>>;
    const std::vector<std::string> pila = {"pila860"}, konek = {"konek860"}, skat = {"skat900"},
                                   shark = {"shark860"};
    const V table[20] = {
        {Row(0)},
        {Row(0), {"pila900"}},
        {pila, konek},
        {Row(0), {"shark880"}},
        {pila, shark},
        {konek, shark},
        {pila, skat},
        {skat, shark},
        {konek, skat},
        {pila, Row(20), konek},
        {shark, skat},
        {pila, shark, {"skat980"}},
        {Row(20), konek, {"skat980"}},
        {Row(20), shark, {"skat980"}},
        {konek, shark, {"skat980"}},
        {Row(20), pila, konek, {"skat980"}},
        {skat, {"skat1390"}},
        {pila, konek, skat},
        {shark, {"shark1360"}, skat},
        {Row(20), shark, {"shark1360"}, skat},
    };
    World w;
    w.StartGame();
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE(level);
        Rebuild(w, level);
        EXPECT_EQ(Scene(w), Expected(table[level - 1]));
        EXPECT_TRUE(w.G().InPlay);
        EXPECT_TRUE(w.G().Invulnerable);
        EXPECT_EQ(w.G().Lives, 2);
    }
}

TEST(SceneRebuild, BeyondLevelTwentyAPerhapsARowAndOneToLevelOver4Point3Enemies) {
    World w;
    w.StartGame();
    // The most enemies besides the row: RoundHalfEven(Level / 4.3).
    const std::pair<int, int> levels[] = {{21, 5},  {22, 5},   {25, 6},  {30, 7},
                                          {43, 10}, {100, 23}, {101, 23}};
    for (const auto& [level, most] : levels) {
        for (int run = 0; run < 12; ++run) {
            SCOPED_TRACE(testing::Message() << "level " << level << " run " << run);
            Rebuild(w, level);
            const auto scene = Scene(w);
            ASSERT_GE(scene.size(), 11u);
            const std::vector<std::string> head(scene.begin(), scene.begin() + 6);
            const std::vector<std::string> tail(scene.end() - 4, scene.end());
            EXPECT_EQ(head,
                      std::vector<std::string>({"far", "near", "car", "strip", "marker", "abyss"}));
            EXPECT_EQ(tail, std::vector<std::string>({"panel", "bar", "radar", "dot"}));
            std::size_t i = 6, end = scene.size() - 4;
            if (scene[i].rfind("easy", 0) == 0) {
                // The row's third fish stands at the offset + 800.
                const int offset = std::stoi(scene[i + 2].substr(4)) - 800;
                EXPECT_GE(offset, 0);
                EXPECT_LE(offset, 99);
                i += 7;
            }
            const int enemies = int(end - i);
            EXPECT_GE(enemies, 1);
            EXPECT_LE(enemies, most);
            for (; i < end; ++i) {
                const std::string& e = scene[i];
                const auto digit = e.find_first_of("0123456789");
                const int x = std::stoi(e.substr(digit));
                const int base = e.rfind("skat", 0) == 0 ? 900 : 860;
                EXPECT_NE(e.rfind("easy", 0), 0u) << e;
                EXPECT_GE(x, base);
                EXPECT_LE(x, base + 99);
            }
        }
    }
}

// The random rule's draws in their order, with the i-th SeedRandom of the
// rebuild giving first + i x 0x9E3779B9: the rule reseeds once, the row's
// spawner once and each of its fish once, each enemy's spawner once before its
// depth and its constructor once after. Worked through the generator's formula
// (seed x 134775813 + 1, the draw the high half of n x seed):
// - level 21 from seed 18: RandomBelow(2) 1, a row at offset 96 around d -69;
//   then RandomBelow(5) 4, so five enemies, each its kind, then its offset:
//   skate 2/61, shark 1/41, seahorse 3/11, shark 1/80, saw fish 0/49;
// - level 30 from seed 1: RandomBelow(2) 0, no row; RandomBelow(7) 6, so seven:
//   saw fish 0/27, skate 2/55, saw fish 0/24, skate 2/93, shark 1/62,
//   seahorse 3/31, shark 1/0.
TEST(SceneRebuild, BeyondLevelTwentyTheKindIsDrawnBeforeItsOffset) {
    struct Fish {
        std::string Name; // kind and X
        double Y;
    };
    struct Case {
        int Level;
        std::uint32_t First;
        int RowOffset; // -1: no row
        double RowTop; // d + 250, the first fish's Y
        std::vector<Fish> Enemies;
    };
    const Case cases[] = {
        {21,
         18,
         96,
         -69 + 250,
         {{"skat961", 384},
          {"shark901", 243},
          {"konek871", 419},
          {"shark940", 195},
          {"pila909", 372}}},
        {30,
         1,
         -1,
         0,
         {{"pila887", 376},
          {"skat955", 225},
          {"pila884", 328},
          {"skat993", 202},
          {"shark922", 280},
          {"konek891", 457},
          {"shark860", 232}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        World w;
        w.StartGame();
        SetSeedSource([next = c.First]() mutable {
            const std::uint32_t seed = next;
            next += 0x9E3779B9u;
            return seed;
        });
        Rebuild(w, c.Level);
        std::vector<std::vector<std::string>> enemies;
        if (c.RowOffset >= 0) enemies.push_back(Row(c.RowOffset));
        for (const Fish& f : c.Enemies)
            enemies.push_back({f.Name});
        EXPECT_EQ(Scene(w), Expected(enemies));

        std::vector<double> ys;
        for (const auto& child : w.Root()->Children())
            if (!child->IsDead() &&
                Describe(child.get()).find_first_of("0123456789") != std::string::npos)
                ys.push_back(child->Y);
        std::vector<double> expected;
        if (c.RowOffset >= 0)
            for (double dy : {0, 20, 50, 60, 35, 80, 90})
                expected.push_back(c.RowTop + dy);
        for (const Fish& f : c.Enemies)
            expected.push_back(f.Y);
        EXPECT_EQ(ys, expected);
    }
}

TEST(SceneRebuild, OnABossLevelTheBossComesBackAfterTheTriggersAndNoInvulnerability) {
    World w;
    w.StartGame();
    w.G().Invulnerable = false;
    w.G().BossHealth = 40;
    Rebuild(w, 3, true);
    EXPECT_EQ(Scene(w), Expected({{"pila860"}, {"konek860"}}, true));
    EXPECT_FALSE(w.G().Invulnerable);
    EXPECT_EQ(w.G().BossHealth, 40) << "the damage done survives the lost life";
}

TEST(SceneRebuild, TheLastLifeEndsTheGameAndTouchesNoSprite) {
    World w;
    w.StartGame();
    const auto before = Scene(w);
    TGameState& g = w.G();
    g.Lives = 1;
    g.Health = 0;
    g.GunsActive = true;
    g.GunsAmmo = 3;
    g.ShieldActive = true;
    w.F().Timer_Nitro.SetEnabled(true);
    w.F().ByeByeMyCar();
    EXPECT_EQ(g.Lives, 0);
    EXPECT_TRUE(g.GameOver);
    EXPECT_EQ(g.Health, 100);
    EXPECT_FALSE(g.InPlay);
    EXPECT_FALSE(g.GunsActive || g.ShieldActive || w.F().Timer_Nitro.Enabled());
    EXPECT_EQ(g.GunsAmmo, 0);
    EXPECT_EQ(w.F().SpriteEngine.DeadCount(), 0u);
    EXPECT_EQ(Scene(w), before);
}

// A rebuild under a pause or the exit dialog leaves play stopped, with the
// dialog still shown.
TEST(SceneRebuild, PlayStaysStoppedUnderAPauseOrTheExitDialog) {
    World w;
    w.StartGame();
    w.F().Timer_Level.SetEnabled(false);
    w.Ticks(1);
    w.F().FormKeyDown('P', 0);
    ASSERT_TRUE(w.G().Paused);
    Rebuild(w, 1);
    EXPECT_FALSE(w.G().InPlay);
    w.F().FormKeyDown('P', 0);
    EXPECT_TRUE(w.G().InPlay) << "the pause key still resumes";
    EXPECT_FALSE(w.G().Paused);

    w.F().FormKeyDown(vk::Escape, 0);
    ASSERT_TRUE(w.F().GameMainExit.Checked);
    Rebuild(w, 1);
    EXPECT_FALSE(w.G().InPlay);
    int dialogParts = 0;
    for (TImageSprite* s : w.SpritesOf<TImageSprite>())
        dialogParts +=
            s->Picture && (s->Picture->Name == "Exit_Main" || s->Picture->Name == "Exit_Main_Word");
    EXPECT_EQ(dialogParts, 2) << "the open dialog shows again over the new scene";

    // The banner's end does not start play under the dialog either.
    w.F().Timer_Level.SetEnabled(true);
    w.RunFor(2100);
    EXPECT_FALSE(w.G().InPlay);
}

TEST(SceneRebuild, ANewGameNeverStartsPaused) {
    World w;
    w.StartGame();
    w.G().Paused = true;
    w.F().SwitchScreen(TGameScreen::gsGame);
    EXPECT_FALSE(w.G().Paused);
    EXPECT_TRUE(w.G().InPlay);
}

TEST(SceneRebuild, EnemySpawnersPlaceTheirFishByTheTable) {
    World w;
    w.StartGame();
    struct Case {
        void (TMainForm::*Spawn)(std::int32_t);
        std::int32_t Draw, Y;
    };
    // The draw is RandomBelow(401) or RandomBelow(201); both ends of each range.
    const Case cases[] = {
        {&TMainForm::CreatePilaFish, 0, 500},    {&TMainForm::CreatePilaFish, 400, 100},
        {&TMainForm::CreateSkatFish, 0, 400},    {&TMainForm::CreateSkatFish, 200, 200},
        {&TMainForm::CreateSharkFish, 400, 100}, {&TMainForm::CreateKonekFish, 0, 500},
    };
    for (const Case& c : cases) {
        const bool skate = c.Spawn == &TMainForm::CreateSkatFish;
        w.FixedSeed(world_test::SeedDrawing(skate ? 201 : 401, c.Draw));
        w.F().SpriteEngine.FreeAll();
        (w.F().*c.Spawn)(0);
        ASSERT_EQ(w.Root()->Children().size(), 1u);
        TSprite* fish = w.Root()->Children()[0].get();
        EXPECT_EQ(fish->Y, c.Y);
        EXPECT_EQ(fish->X, skate ? 900 : 860);
    }
    // The row around d = -100 and d = 100.
    for (auto [draw, top] : {std::pair{200, 150}, std::pair{0, 350}}) {
        w.FixedSeed(world_test::SeedDrawing(201, draw));
        w.F().SpriteEngine.FreeAll();
        w.F().CreateEasyFishRow(0);
        double least = 1e9, most = -1e9;
        for (TEasyFish* f : w.SpritesOf<TEasyFish>()) {
            least = std::min(least, f->Y);
            most = std::max(most, f->Y);
        }
        EXPECT_EQ(least, top);
        EXPECT_EQ(most, top + 90);
    }
}

} // namespace
