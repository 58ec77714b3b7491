#include "platform/canvas.h"
#include "platform/fake_video.h"
#include "platform/input.h"

#include <gtest/gtest.h>

TEST(Canvas, FontSizesInPointsBecomePixelHeightsAt96Dpi) {
    const std::pair<int, int> cases[] = {{8, 11}, {10, 13}, {12, 16}, {14, 19}, {20, 27}, {36, 48}};
    for (auto [points, pixels] : cases)
        EXPECT_EQ(PixelHeightOfPoints(points), pixels) << points;
}

TEST(Canvas, PutsTheTopOfTheCellAtYInTheFontColourAndClips) {
    BlockFontRenderer fonts;
    TCanvas canvas(fonts);
    Surface surface(40, 40);
    canvas.SetTarget(&surface);
    canvas.Font.Size = 12; // 16 px high, 8 px a character in the block face
    canvas.Font.Color = clTeal;
    canvas.DrawTextAt(10, 5, "AB");
    EXPECT_EQ(surface.At(10, 5), OpaquePixel(clTeal));
    EXPECT_EQ(surface.At(25, 20), OpaquePixel(clTeal));
    EXPECT_EQ(surface.At(9, 5), OpaquePixel(clBlack));
    EXPECT_EQ(surface.At(26, 5), OpaquePixel(clBlack));
    EXPECT_EQ(surface.At(10, 4), OpaquePixel(clBlack));
    EXPECT_EQ(surface.At(10, 21), OpaquePixel(clBlack));
    EXPECT_EQ(canvas.TextPixelWidth("AB"), 16);
    // Partly or wholly off the surface: clipped, never out of bounds.
    canvas.DrawTextAt(-5, -5, "XYZ");
    canvas.DrawTextAt(35, 35, "XYZ");
    canvas.DrawTextAt(1000, -1000, "XYZ");
    EXPECT_EQ(surface.At(0, 0), OpaquePixel(clTeal));
    EXPECT_EQ(surface.At(39, 39), OpaquePixel(clTeal));
}

TEST(Canvas, RendersEachStringOnceAndRecordsWhatItDraws) {
    BlockFontRenderer fonts;
    TCanvas canvas(fonts);
    Surface surface(100, 100);
    canvas.SetTarget(&surface);
    canvas.RecordTexts = true;
    for (int frame = 0; frame < 5; ++frame) {
        canvas.DrawTextAt(0, 0, "Score");
        canvas.DrawTextAt(0, 20, "Level");
    }
    EXPECT_EQ(fonts.Renders, 2);
    canvas.Font.Size = 20;
    canvas.DrawTextAt(0, 40, "Score");
    EXPECT_EQ(fonts.Renders, 3) << "another size is another string";
    ASSERT_EQ(canvas.Drawn.size(), 11u);
    EXPECT_EQ(canvas.Drawn.back().Text, "Score");
    EXPECT_EQ(canvas.Drawn.back().Size, 20);
    EXPECT_EQ(canvas.Drawn.back().Y, 40);
}

TEST(Input, ReadsTheDirectionsFromKeysAndJoystickOnlyWhileActive) {
    VirtualClock clock;
    FakeVideoDevice video(clock);
    bool active = true;
    TDXInput input(video, [&] { return active; });
    video.Held[std::size_t(PhysicalKey::Pad8)] = true;
    video.Held[std::size_t(PhysicalKey::D)] = true;
    video.Axes = {-20000, 0};
    input.PollInput();
    EXPECT_TRUE(input.InputUp);
    EXPECT_TRUE(input.InputRight);
    EXPECT_TRUE(input.InputLeft) << "the stick is past half its range";
    EXPECT_FALSE(input.InputDown);
    video.Axes = {-16000, 16384};
    input.PollInput();
    EXPECT_FALSE(input.InputLeft);
    EXPECT_TRUE(input.InputDown);
    active = false;
    input.PollInput();
    EXPECT_FALSE(input.InputUp || input.InputDown || input.InputLeft || input.InputRight);
}
