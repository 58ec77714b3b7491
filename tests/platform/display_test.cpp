// The display on the fake window: a frame that looks as the last one did is
// neither drawn nor presented, and the display still gets a frame when it asks.

#include "platform/display.h"
#include "platform/fake_video.h"
#include "platform/sprite_engine.h"
#include "tests/platform/test_pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

PicturePtr Solid(int w, int h, std::uint32_t colour, int frames = 1) {
    return MakeTestPicture(w, h, frames, [colour](int, int, int f) { return colour + f; });
}

class DisplayTest : public ::testing::Test {
  public:
    void SetUp() override {
        Video.KeepFrames = true;
        Draw.InitializeDisplay();
        Engine.SetSurface(&Draw.GetSurface(), &Draw.Frame());
        Backdrop = TSprite::Create<TBackgroundSprite>(Engine.EngineRoot);
        Backdrop->Picture = Solid(16, 16, 0xFF102030u);
        Backdrop->Tiled = true;
        Ship = TSprite::Create<TImageSprite>(Engine.EngineRoot);
        Ship->Picture = Solid(10, 10, kRed, 2);
        Ship->X = 100;
        Ship->Y = 50;
        Ship->Width = Ship->Height = 10;
        Ship->Z = 1;
    }
    // One tick of a screen: black, the sprites, a text; then the present.
    void Tick() {
        Clock.Advance(10);
        Draw.FillSurface(clBlack);
        Engine.DrawAll();
        TCanvas& canvas = Draw.SurfaceCanvas();
        canvas.Font = Font;
        canvas.DrawTextAt(TextX, 20, Text);
        Draw.PresentFrame();
    }

    VirtualClock Clock;
    FakeVideoDevice Video{Clock};
    BlockFontRenderer Fonts;
    TDXDraw Draw{Video, Fonts};
    TSpriteEngine Engine;
    TBackgroundSprite* Backdrop = nullptr;
    TImageSprite* Ship = nullptr;
    TFont Font;
    int TextX = 20;
    std::string Text = "Score 100";
};

TEST_F(DisplayTest, AFrameLikeTheLastIsNeitherDrawnNorPresented) {
    Tick();
    const int presents = Video.Presents;
    EXPECT_EQ(Fonts.Renders, 1);
    for (int i = 0; i < 50; ++i)
        Tick();
    EXPECT_EQ(Video.Presents, presents);
    EXPECT_EQ(Video.LastPresented.At(100, 50), kRed);
}

TEST_F(DisplayTest, AnyChangeOfWhatIsDrawnIsPresented) {
    const struct {
        const char* name;
        std::function<void(DisplayTest&)> change;
        int x, y;
        std::uint32_t shows;
    } cases[] = {
        {"moved", [](DisplayTest& t) { t.Ship->X = 200; }, 200, 50, kRed},
        {"next frame", [](DisplayTest& t) { t.Ship->FramePos = 1; }, 100, 50, kRed + 1},
        {"other picture", [](DisplayTest& t) { t.Ship->Picture = Solid(10, 10, kBlue); }, 100, 50,
         kBlue},
        {"stretched", [](DisplayTest& t) { t.Ship->Width = 30; }, 125, 55, kRed},
        {"hidden", [](DisplayTest& t) { t.Ship->Visible = false; }, 100, 50, 0xFF102030u},
        {"below the backdrop", [](DisplayTest& t) { t.Ship->Z = -1; }, 100, 50, 0xFF102030u},
        {"text moved", [](DisplayTest& t) { t.TextX = 300; }, 300, 20, kBlack},
        {"text changed", [](DisplayTest& t) { t.Text = "Score 1000"; }, 20 + 9 * 5, 20, kBlack},
        {"text colour", [](DisplayTest& t) { t.Font.Color = clWhite; }, 20, 20, 0xFFFFFFFFu},
        {"text size", [](DisplayTest& t) { t.Font.Size = 20; }, 20, 33, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine.FreeAll();
        Font = TFont{};
        TextX = 20;
        Text = "Score 100";
        SetUp();
        Tick();
        Tick();
        const int presents = Video.Presents;
        c.change(*this);
        Tick();
        EXPECT_EQ(Video.Presents, presents + 1);
        EXPECT_EQ(Video.LastPresented.At(c.x, c.y), c.shows);
    }
}

TEST_F(DisplayTest, TheDisplayStillGetsAFrameWhenItAsks) {
    Tick();
    int presents = Video.Presents;
    Video.Exposed = true;
    Tick();
    EXPECT_EQ(Video.Presents, ++presents) << "uncovered";
    for (int i = 0; i < 99; ++i)
        Tick();
    EXPECT_EQ(Video.Presents, presents);
    Tick();
    EXPECT_EQ(Video.Presents, ++presents) << "a second without a present";
    Draw.FinalizeDisplay();
    Draw.InitializeDisplay();
    Engine.SetSurface(&Draw.GetSurface(), &Draw.Frame());
    Tick();
    EXPECT_EQ(Video.Presents, ++presents) << "a new display";
    EXPECT_EQ(Video.LastPresented.At(100, 50), kRed);
}

TEST_F(DisplayTest, TwoDrawPassesInATickCountAsTheFramePresented) {
    TImageSprite* late = nullptr;
    auto twoPasses = [&](bool createBetween) {
        Clock.Advance(10);
        Draw.FillSurface(clBlack);
        Engine.DrawAll();
        if (createBetween) {
            late = TSprite::Create<TImageSprite>(Engine.EngineRoot);
            late->Picture = Solid(4, 4, kBlue);
            late->X = 300;
            late->Width = late->Height = 4;
            late->Z = 2;
        }
        Engine.DrawAll();
        Draw.PresentFrame();
    };
    twoPasses(false);
    int presents = Video.Presents;
    twoPasses(false);
    EXPECT_EQ(Video.Presents, presents) << "the same two passes again";
    twoPasses(true);
    EXPECT_EQ(Video.Presents, ++presents) << "a sprite made between the passes";
    EXPECT_EQ(Video.LastPresented.At(300, 0), kBlue);
    twoPasses(false);
    EXPECT_EQ(Video.Presents, presents);
}

TEST_F(DisplayTest, WhatAnOpaqueBackdropHidesIsNotDrawn) {
    Draw.FillSurface(clBlack);
    Engine.DrawAll();
    EXPECT_EQ(Draw.Frame().Count(), 2u) << "the black fill is dropped under the backdrop";
    Draw.PresentFrame();

    // A backdrop with holes keeps the black beneath it.
    Backdrop->Picture = MakeTestPicture(
        16, 16, 1, [](int x, int, int) { return x == 0 ? 0x00FF00FFu : 0xFF102030u; });
    Draw.FillSurface(clBlack);
    Engine.DrawAll();
    EXPECT_EQ(Draw.Frame().Count(), 3u);
    Draw.PresentFrame();
    EXPECT_EQ(Video.LastPresented.At(16, 0), kBlack);
    EXPECT_EQ(Video.LastPresented.At(17, 0), 0xFF102030u);
}

// The display shows one frame a refresh: frames that come between are
// neither drawn nor shown, and the newest is the one shown when it comes.
TEST_F(DisplayTest, FramesTooSoonForTheRefreshWaitAndTheNewestIsShownWhenItComes) {
    constexpr std::uint32_t kSea = 0xFF102030u;
    Tick();
    int presents = Video.Presents;
    Video.RefreshDue = false;
    Ship->X = 200;
    Tick();
    Ship->X = 300;
    Tick();
    EXPECT_EQ(Video.Presents, presents) << "held back";
    EXPECT_FALSE(Video.NeedsFrame()) << "not before the refresh";
    Video.RefreshDue = true;
    Tick(); // nothing changed since the last frame, but it is not shown yet
    EXPECT_EQ(Video.Presents, ++presents);
    EXPECT_EQ(Video.LastPresented.At(300, 50), kRed);
    EXPECT_EQ(Video.LastPresented.At(200, 50), kSea);
    EXPECT_EQ(Video.LastPresented.At(100, 50), kSea);
    Tick();
    EXPECT_EQ(Video.Presents, presents) << "shown once";

    // Whoever takes the surface itself finds every frame drawn so far on it.
    Video.RefreshDue = false;
    Ship->X = 400;
    Tick();
    EXPECT_EQ(Draw.GetSurface().At(400, 50), kRed);
    EXPECT_EQ(Draw.GetSurface().At(300, 50), kSea);
}

TEST_F(DisplayTest, WritingOnTheSurfaceItselfCountsAsAChange) {
    Tick();
    const int presents = Video.Presents;
    Draw.GetSurface().Row(300)[400] = kBlue;
    Draw.PresentFrame();
    EXPECT_EQ(Video.Presents, presents + 1);
    EXPECT_EQ(Video.LastPresented.At(400, 300), kBlue);
}

} // namespace
