// Scaling a frame to the screen: every target pixel is the textbook bilinear
// sample of the frame, computed here in floating point, and nothing outside
// the target rectangle is written.

#include "platform/backend/sdl_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Byte `shift` of frame pixel (x, y), the edge pixels repeated outward.
double ByteAt(const Surface& frame, int x, int y, int shift) {
    x = std::clamp(x, 0, frame.Width - 1);
    y = std::clamp(y, 0, frame.Height - 1);
    return double((frame.At(x, y) >> shift) & 0xFF);
}

// The bilinear sample of the frame at target pixel (x, y) of a width x height
// picture: the point ((x + 0.5) * frameW / width, (y + 0.5) * frameH / height).
std::uint32_t Expected(const Surface& frame, int width, int height, int x, int y) {
    const double sx = (x + 0.5) * frame.Width / width - 0.5;
    const double sy = (y + 0.5) * frame.Height / height - 0.5;
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    const double fx = sx - x0, fy = sy - y0;
    std::uint32_t pixel = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double top =
            (1 - fx) * ByteAt(frame, x0, y0, shift) + fx * ByteAt(frame, x0 + 1, y0, shift);
        const double bottom =
            (1 - fx) * ByteAt(frame, x0, y0 + 1, shift) + fx * ByteAt(frame, x0 + 1, y0 + 1, shift);
        pixel |= std::uint32_t(std::lround((1 - fy) * top + fy * bottom)) << shift;
    }
    return pixel;
}

int LargestByteDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

// Noise: neighbouring pixels differ by anything, so a sample taken a fraction
// of a pixel off shows.
Surface Noise(int width, int height) {
    Surface frame(width, height);
    std::uint32_t state = 12345;
    for (std::uint32_t& p : frame.Pixels) {
        state = state * 1103515245u + 12345u;
        p = state ^ (state >> 15);
    }
    return frame;
}

} // namespace

TEST(FrameScaler, EveryPixelIsTheBilinearSampleAndNothingAroundTheTargetIsWritten) {
    struct Case {
        int FrameW, FrameH, Width, Height;
        FrameScaler::Way Way;
        int Tolerance;
    };
    using W = FrameScaler::Way;
    // The game's frame to a 1920 x 1080 and a 1280 x 1024 desktop, down to a
    // smaller one, sizes that are no multiple of any vector, and the
    // smallest frames. pixman's fixed-point steps add up over a row, so it
    // is let off by more.
    const Case cases[] = {
        {800, 600, 1440, 1080, W::Own, 4},
        {800, 600, 1280, 960, W::Own, 4},
        {800, 600, 400, 300, W::Own, 4},
        {7, 5, 23, 13, W::Own, 4},
        {13, 9, 31, 29, W::Own, 4},
        {8, 3, 17, 9, W::Own, 4},
        {2, 2, 5, 3, W::Own, 4},
        {1, 1, 3, 2, W::Own, 0},
        {800, 600, 1440, 1080, W::Best, 4},
        {800, 600, 1440, 1080, W::Pixman, 12},
    };
    constexpr std::uint32_t Untouched = 0x5A5A5A5Au;
    // The target rectangle lies inside a larger picture, at a column that
    // starts on no vector boundary.
    constexpr int Left = 3, Right = 5, Above = 1, Below = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.FrameW) + "x" + std::to_string(c.FrameH) + " to " +
                     std::to_string(c.Width) + "x" + std::to_string(c.Height) + " way " +
                     std::to_string(int(c.Way)));
        const Surface frame = Noise(c.FrameW, c.FrameH);
        const int pictureW = Left + c.Width + Right, pictureH = Above + c.Height + Below;
        std::vector<std::uint32_t> picture(std::size_t(pictureW) * std::size_t(pictureH),
                                           Untouched);
        FrameScaler scaler(c.Way);
        // Twice: the second frame goes through the plan made for the first.
        for (int pass = 0; pass < 2; ++pass)
            scaler.Scale(frame, picture.data() + std::size_t(Above) * pictureW + Left, pictureW * 4,
                         c.Width, c.Height);
        int worst = 0, outside = 0;
        for (int y = 0; y < pictureH; ++y)
            for (int x = 0; x < pictureW; ++x) {
                const std::uint32_t got = picture[std::size_t(y) * pictureW + std::size_t(x)];
                const int tx = x - Left, ty = y - Above;
                if (tx < 0 || ty < 0 || tx >= c.Width || ty >= c.Height)
                    outside += got != Untouched;
                else
                    worst = std::max(worst, LargestByteDifference(
                                                got, Expected(frame, c.Width, c.Height, tx, ty)));
            }
        EXPECT_LE(worst, c.Tolerance);
        EXPECT_EQ(outside, 0);
    }
}
