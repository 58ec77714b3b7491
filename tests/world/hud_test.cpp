// The heads-up display: the radar dot, the two health bars and the numbers
// beside the power-up indicators.

#include "tests/world/world_fixture.h"
#include "world/boss.h"
#include "world/hud.h"
#include "world/pickups.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Hud : public ::testing::Test {
  protected:
    void SetUp() override { W.StartGame(); }
    world_test::World W;
};

// The dot starts 16 pixels right of its base by the level's place in the
// cycle of three and reaches the base when the level's length is covered.
TEST_F(Hud, TheRadarDotFollowsTheLevelAndItsDistance) {
    struct Case {
        std::int32_t Level, Distance;
        double X;
    };
    const Case cases[] = {
        {1, 0, 792},
        {1, 3500, 784},
        {1, 7000, 776},
        {2, 0, 776},
        {2, 7700, 760},
        {3, 8400, 744},
        {3, 10500, 740},               // a boss fight, 2100 past the length
        {3, 12600, 736},               // 4200 past
        {4, -700, 793.23076923076923}, // 776 + 16 x 9800 / 9100
        {100, 76300, 776},
        {101, 77000, 760},
        {102, 77700, 744},
    };
    for (const Case& c : cases) {
        W.F().Level = c.Level;
        W.G().LevelLength = 7000 + 700 * (c.Level - 1);
        auto* dot = TSprite::Create<TIndexRadarPixel>(W.Root());
        EXPECT_EQ(dot->Y, 539);
        EXPECT_EQ(dot->Z, 801);
        W.G().Distance = c.Distance;
        dot->MoveFrame(1);
        EXPECT_NEAR(dot->X, c.X, 1e-9) << "level " << c.Level << " distance " << c.Distance;
        dot->Kill();
    }
}

TEST_F(Hud, TheSceneHasItsDotWhichFollowsTheDistanceAlsoWhilePaused) {
    W.F().NextLevel(); // level 2: the dot sets off from 776
    auto* dot = W.First<TIndexRadarPixel>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->BaseX, 760);
    W.G().InPlay = false;
    W.G().Distance = 7700 / 2;
    W.F().SpriteEngine.MoveAll(1);
    EXPECT_EQ(dot->X, 768);
}

TEST_F(Hud, TheHealthBarIsAsWideAsTheHealthAndHalvedForTheBossFight) {
    auto* bar = W.First<THelthLine>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->X, 72);
    EXPECT_EQ(bar->Y, 9);
    EXPECT_EQ(bar->Z, 801);
    struct Case {
        std::int32_t Health;
        bool Boss, InPlay;
        int Width, Height;
    };
    const Case cases[] = {
        {100, false, true, 100, 20}, {37, false, true, 37, 20},  {0, false, true, 0, 20},
        {55, true, true, 55, 10},    {80, false, false, 55, 10}, // out of play: kept
        {80, false, true, 80, 20},
    };
    for (const Case& c : cases) {
        W.G().Health = c.Health;
        W.G().BossLevel = c.Boss;
        W.G().InPlay = c.InPlay;
        bar->MoveFrame(1);
        EXPECT_EQ(bar->Width, c.Width) << c.Health;
        EXPECT_EQ(bar->Height, c.Height) << c.Health;
    }
}

TEST_F(Hud, TheBossBarFollowsTheBossHealthAndGoesWithIt) {
    W.G().BossHealth = 70;
    auto* bar = TSprite::Create<TBossHelthLine>(W.Root());
    EXPECT_EQ(bar->X, 72);
    EXPECT_EQ(bar->Y, 19);
    EXPECT_EQ(bar->Z, 801);
    EXPECT_EQ(bar->Width, 70);
    EXPECT_EQ(bar->Height, 10);
    W.G().BossHealth = 52;
    bar->MoveFrame(1);
    EXPECT_EQ(bar->Width, 52);
    W.G().InPlay = false;
    W.G().BossHealth = 40;
    bar->MoveFrame(1);
    EXPECT_EQ(bar->Width, 52);
    EXPECT_FALSE(bar->IsDead());
    W.G().BossHealth = 0;
    bar->MoveFrame(1);
    EXPECT_TRUE(bar->IsDead());
}

// The frame that brings on the boss draws its bar before it sets the health
// to 100: the bar has the last boss's final health, and a width of zero or
// less draws nothing.
TEST_F(Hud, TheBossBarBornWithTheLastBossesHealthDrawsNothing) {
    while (W.F().Level < 3)
        W.F().NextLevel();
    for (const std::int32_t lastHealth : {-8, 0, 100}) {
        W.G().BossLevel = false;
        W.G().BossHealth = lastHealth;
        W.G().Distance = W.G().LevelLength;
        W.F().GameFrame();
        TBossHelthLine* bar = W.SpritesOf<TBossHelthLine>().back();
        EXPECT_EQ(bar->Width, lastHealth);
        EXPECT_EQ(W.G().BossHealth, 100);

        // Until its next move the submarine's bar is 20 high and covers the
        // boss's, which is newer at the same Z.
        W.First<THelthLine>()->MoveFrame(1);
        const Surface& presented = W.Video.LastPresented;
        W.F().SpriteEngine.DrawAll();
        W.F().DXDraw.PresentFrame();
        const Surface shown = presented;
        bar->Visible = false;
        W.F().SpriteEngine.DrawAll();
        W.F().DXDraw.PresentFrame();
        if (lastHealth > 0)
            EXPECT_NE(shown.Pixels, presented.Pixels);
        else
            EXPECT_EQ(shown.Pixels, presented.Pixels) << "width " << lastHealth;
        W.First<TBoss>()->Kill();
        bar->Kill();
    }
}

// Each indicator shows its own picture, whichever pickup came first.
TEST_F(Hud, EachIndicatorShowsItsOwnPicture) {
    for (bool shieldFirst : {true, false}) {
        SCOPED_TRACE(shieldFirst ? "shield first" : "launcher first");
        W.F().ByeByeMyCar();
        W.F().SpriteEngine.FreeDead();
        const auto take = [this](TPickup* p) {
            const TCarSprite* car = W.First<TCarSprite>();
            p->X = car->X;
            p->Y = car->Y;
            p->MoveFrame(1);
        };
        if (shieldFirst) take(TSprite::Create<TShitSprite>(W.Root()));
        take(TSprite::Create<TGunsSprite>(W.Root()));
        if (!shieldFirst) take(TSprite::Create<TShitSprite>(W.Root()));
        const TIndexShit* shield = W.First<TIndexShit>();
        const TIndexGuns* guns = W.First<TIndexGuns>();
        ASSERT_TRUE(shield && guns);
        ASSERT_TRUE(shield->Picture && guns->Picture);
        EXPECT_EQ(shield->Picture->Name, "ind_shit");
        EXPECT_EQ(guns->Picture->Name, "ind_guns");
    }
}

TEST_F(Hud, TheIndicatorsShowTheTorpedoesAndTheShieldSecondsLeft) {
    const auto take = [this](TPickup* p) {
        const TCarSprite* car = W.First<TCarSprite>();
        p->X = car->X;
        p->Y = car->Y;
        p->MoveFrame(1);
    };
    take(TSprite::Create<TGunsSprite>(W.Root()));
    take(TSprite::Create<TGunsSprite>(W.Root()));
    take(TSprite::Create<TShitSprite>(W.Root()));
    W.G().GunsAmmo = 7;
    W.G().ShieldTicks = 2;
    const TIndexGuns* guns = W.First<TIndexGuns>();
    const TIndexShit* shield = W.First<TIndexShit>();
    ASSERT_TRUE(guns && shield);
    EXPECT_EQ(guns->X, 725);
    EXPECT_EQ(guns->Y, 440);
    EXPECT_EQ(guns->Z, 10);
    EXPECT_EQ(shield->X, 725);
    EXPECT_EQ(shield->Y, 390);
    EXPECT_EQ(shield->Z, 10);

    TCanvas& canvas = W.F().DXDraw.SurfaceCanvas();
    canvas.RecordTexts = true;
    const auto besideIndicators = [&] {
        canvas.Drawn.clear();
        W.F().GameFrame();
        std::vector<TCanvas::DrawnText> found;
        std::copy_if(canvas.Drawn.begin(), canvas.Drawn.end(), std::back_inserter(found),
                     [](const TCanvas::DrawnText& t) { return t.X == 775; });
        return found;
    };
    const auto shown = besideIndicators();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "7");
    EXPECT_EQ(shown[0].Y, 447);
    EXPECT_EQ(shown[1].Text, "3");
    EXPECT_EQ(shown[1].Y, 397);
    for (const auto& t : shown) {
        EXPECT_EQ(t.Color, RGB(0, 0, 128));
        EXPECT_EQ(t.Size, 16);
    }

    W.G().GunsActive = false;
    W.G().ShieldActive = false;
    EXPECT_TRUE(besideIndicators().empty());
    W.F().SpriteEngine.MoveAll(1);
    EXPECT_EQ(W.Count<TIndexGuns>(), 0);
    EXPECT_EQ(W.Count<TIndexShit>(), 0);
}

} // namespace
