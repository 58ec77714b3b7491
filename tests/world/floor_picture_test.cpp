// A picture of the sea floor in play, with the generated art, written into the
// build folder (world/floor.png) for a person to look at: rocks, seaweed, crabs,
// snails and mines on the sand, under the near layer that is drawn over them.

#include "tests/world/world_fixture.h"

#include "platform/backend/sdl_platform.h"
#include "tests/support/png_file.h"
#include "world/hazards.h"
#include "world/scenery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GeneratedPictures = fs::path(HALVORNE_BINARY_DIR) / "run/Data/GraphicsMain.dxg";

// The share of a sprite's opaque pixels that the frame shows unchanged.
double ShownShare(const Surface& frame, const TImageSprite& s) {
    const TPictureItem& p = *s.Picture;
    const int left = int(s.X), top = int(s.Y), index = s.FrameIndex();
    int opaque = 0, shown = 0;
    for (int y = 0; y < p.FrameHeight; ++y)
        for (int x = 0; x < p.FrameWidth; ++x) {
            const std::uint32_t px = p.Row(index * p.FrameHeight + y)[x];
            const int fx = left + x, fy = top + y;
            if ((px >> 24) != 0xFF || fx < 0 || fy < 0 || fx >= frame.Width || fy >= frame.Height)
                continue;
            ++opaque;
            shown += (frame.At(fx, fy) & 0xFFFFFFu) == (px & 0xFFFFFFu);
        }
    return opaque ? double(shown) / opaque : 0.0;
}

} // namespace

TEST(FloorPicture, FloorLifeShowsUnderTheNearLayer) {
    if (!fs::exists(GeneratedPictures)) GTEST_SKIP() << "the run folder is made by `make data`";
    std::unique_ptr<IFontRenderer> fonts = CreateTtfFontRenderer();
    world_test::World w(*fonts, true);
    fs::copy_file(GeneratedPictures, "Data/GraphicsMain.dxg", fs::copy_options::overwrite_existing);
    w.StartGame();
    w.Hold(PhysicalKey::Right);
    w.Ticks(200);

    // The floor's life laid out along the sand, clear of the submarine and the radar.
    std::vector<TImageSprite*> floor;
    auto place = [&floor](TImageSprite* s, double x) {
        s->X = x;
        floor.push_back(s);
    };
    const double rockX[] = {20, 215, 335, 505};
    for (int i = 0; i < 4; ++i) {
        w.Seeds(0x1000u + 77u * std::uint32_t(i));
        place(TSprite::Create<TRocksMassovka>(w.Root()), rockX[i]);
    }
    place(TSprite::Create<TCrab>(w.Root()), 85);
    place(TSprite::Create<TCrab>(w.Root()), 385);
    place(TSprite::Create<TUlitka>(w.Root()), 275);
    place(TSprite::Create<TUlitka>(w.Root()), 560);
    place(TSprite::Create<TMina>(w.Root()), 150);
    place(TSprite::Create<TMina>(w.Root()), 450);
    w.Ticks(1);

    const Surface& frame = w.Video.LastPresented;
    fs::create_directories(fs::path(HALVORNE_BINARY_DIR) / "world");
    test_support::WritePng((fs::path(HALVORNE_BINARY_DIR) / "world/floor.png").string(), frame);
    // The near layer's lower edge hides at most half of any of them; when it was
    // thick, it hid a small rock whole.
    for (const TImageSprite* s : floor)
        EXPECT_GE(ShownShare(frame, *s), 0.5)
            << s->Picture->Name << " at " << int(s->X) << "," << int(s->Y);
}
