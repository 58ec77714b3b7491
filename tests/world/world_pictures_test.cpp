// Pictures of the game in the real face and with the generated art, written
// into the build folder (world/*.png) for a person to look at, with a few
// pixels checked.

#include "tests/world/world_fixture.h"

#include "platform/backend/sdl_platform.h"
#include "tests/support/png_file.h"
#include "world/boss.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

const fs::path OutputFolder = fs::path(HALVORNE_BINARY_DIR) / "world";
const fs::path GeneratedPictures = fs::path(HALVORNE_BINARY_DIR) / "run/Data/GraphicsMain.dxg";

class WorldPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(GeneratedPictures)) GTEST_SKIP() << "the run folder is made by `make data`";
        Fonts = CreateTtfFontRenderer();
        W = std::make_unique<world_test::World>(*Fonts, true);
        fs::copy_file(GeneratedPictures, "Data/GraphicsMain.dxg",
                      fs::copy_options::overwrite_existing);
        W->StartGame();
        fs::create_directories(OutputFolder);
    }
    const Surface& Picture(const std::string& file) {
        const Surface& frame = W->Video.LastPresented;
        test_support::WritePng((OutputFolder / file).string(), frame);
        return frame;
    }

    std::unique_ptr<IFontRenderer> Fonts;
    std::unique_ptr<world_test::World> W;
};

} // namespace

// The share of a sprite's opaque picture pixels that the frame shows as drawn.
double ShownShare(const Surface& frame, const TImageSprite& sprite) {
    const TPictureItem& p = *sprite.Picture;
    int opaque = 0, same = 0;
    for (int y = 0; y < p.FrameHeight; ++y)
        for (int x = 0; x < p.FrameWidth; ++x) {
            const std::uint32_t pixel = p.Row(sprite.FrameIndex() * p.FrameHeight + y)[x];
            const int sx = int(sprite.X) + x, sy = int(sprite.Y) + y;
            if ((pixel >> 24) != 255 || sx >= frame.Width || sy >= frame.Height) continue;
            ++opaque;
            same += (frame.At(sx, sy) & 0xFFFFFFu) == (pixel & 0xFFFFFFu);
        }
    return opaque ? double(same) / opaque : 0.0;
}

TEST_F(WorldPictures, LevelOneUnderWay) {
    W->Hold(PhysicalKey::Right);
    W->Ticks(400);
    const Surface& frame = Picture("level1.png");
    // At full speed the submarine shows for good, over the sea and under the panel.
    const TCarSprite* car = W->First<TCarSprite>();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->Visible);
    EXPECT_GT(ShownShare(frame, *car), 0.9);
    EXPECT_GT(ShownShare(frame, *W->First<TPanel>()), 0.8) << "the texts lie over the panel";
}

namespace {

// A pickup laid on the submarine, to be taken in the next move pass.
template <class T> T* OnTheSubmarine(world_test::World& w) {
    T* pickup = TSprite::Create<T>(w.Root());
    const TCarSprite* car = w.First<TCarSprite>();
    pickup->X = car->X;
    pickup->Y = car->Y - 20;
    return pickup;
}

} // namespace

// The boss fight of level 6 with everything the game shows at once: the boss,
// a torpedo, explosions, fish, pickups, rocks, seaweed, a crab and a snail,
// the launcher and the shield with their indicators.
TEST_F(WorldPictures, BusyBossFightOnLevelSix) {
    while (W->F().Level < 6)
        W->F().NextLevel();
    W->Hold(PhysicalKey::Right);
    W->Ticks(250);
    W->ReleaseAll();
    W->G().Distance = W->G().LevelLength;
    W->Ticks(1);
    ASSERT_NE(W->First<TBoss>(), nullptr);
    W->Ticks(160); // the boss comes in
    OnTheSubmarine<TGunsSprite>(*W)->X += 10;
    OnTheSubmarine<TShitSprite>(*W)->X += 10;
    W->Ticks(1);

    TSprite* root = W->Root();
    W->F().CreateEasyFishRow(-520);
    W->F().CreatePilaFish(-380);
    TSprite::Create<TBoomSprite>(root, 330, 160);
    TSprite::Create<TBoomSprite>(root, 560, 420);
    for (const double x : {120.0, 420.0, 700.0}) {
        W->FixedSeed(world_test::SeedDrawing(4, 1));
        TSprite::Create<TRocksMassovka>(root)->X = x;
    }
    W->FixedSeed(world_test::SeedDrawing(4, 0));
    TSprite::Create<TRocksMassovka>(root)->X = 250;
    W->Seeds(77);
    TSprite::Create<TCrab>(root)->X = 330;
    TSprite::Create<TUlitka>(root)->X = 520;
    auto* life = TSprite::Create<TLiveSprite>(root);
    life->X = 440;
    life->Y = 230;
    auto* bonus = TSprite::Create<TBonusSprite>(root);
    bonus->X = 520;
    bonus->Y = 120;
    W->F().FormKeyDown('X', ssCtrl);
    W->Ticks(6);
    ASSERT_EQ(W->F().Level, 6);
    ASSERT_TRUE(W->G().BossLevel);
    ASSERT_TRUE(W->G().ShieldActive);
    Picture("level6_boss.png");
}

// The frame in which the submarine takes a shield and a launcher: the pickups
// are drawn a last time, the overlays and indicators for the first time.
TEST_F(WorldPictures, APickupBeingTaken) {
    W->Hold(PhysicalKey::Right);
    W->Ticks(300);
    W->ReleaseAll();
    // Both touch the submarine's nose, one above the other.
    OnTheSubmarine<TShitSprite>(*W)->X += 40;
    auto* guns = OnTheSubmarine<TGunsSprite>(*W);
    guns->X += 40;
    guns->Y += 30;
    W->Ticks(1);
    ASSERT_TRUE(W->G().ShieldActive);
    ASSERT_TRUE(W->G().GunsActive);
    Picture("pickup_taken.png");
    W->Ticks(1);
    Picture("pickup_taken_next.png");
}
