// The game's picture list, Data/GraphicsMain.dxg, as the build generates it from
// the real index and SVGs: every picture the game looks up, at a size that fits
// where the game puts it, and the pictures whose pixels the game relies on.

#include "tests/tools/picture_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

using namespace picture_test_support;

namespace {

class GamePictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(FreshFolder("game"));
        RunResult result = RunGenerator(fs::path(HALVORNE_SOURCE_DIR) / "assets", *folder_ / "run");
        ASSERT_EQ(result.ExitCode, 0) << result.Errors;
        list_ = new std::map<std::string, PictureData>(
            ReadList(*folder_ / "run" / "Data" / "GraphicsMain.dxg"));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
        delete list_;
    }

    static const PictureData& Picture(const std::string& name) {
        auto it = list_->find(name);
        if (it == list_->end()) {
            ADD_FAILURE() << "no picture '" << name << "' in the game list";
            static const PictureData empty;
            return empty;
        }
        return it->second;
    }

    static std::uint32_t Pixel(const PictureData& p, int frame, int x, int y) {
        return p.Pixels[(std::size_t(frame) * p.FrameHeight + y) * p.FrameWidth + x];
    }

    // Pixels of a frame that the engine draws at all (alpha above 0).
    static long DrawnPixels(const PictureData& p, int frame) {
        long n = 0;
        for (int y = 0; y < p.FrameHeight; ++y)
            for (int x = 0; x < p.FrameWidth; ++x)
                n += (Pixel(p, frame, x, y) >> 24) != 0;
        return n;
    }

    static bool FramesEqual(const PictureData& p, int a, int b) {
        const std::size_t size = std::size_t(p.FrameWidth) * p.FrameHeight;
        return std::equal(p.Pixels.begin() + a * size, p.Pixels.begin() + (a + 1) * size,
                          p.Pixels.begin() + b * size);
    }

    static fs::path* folder_;
    static std::map<std::string, PictureData>* list_;
};

fs::path* GamePictures::folder_ = nullptr;
std::map<std::string, PictureData>* GamePictures::list_ = nullptr;

struct SizeRule {
    const char* Name;
    int MinWidth, MaxWidth, MinHeight, MaxHeight;
    int MinFrames;
    // Creatures and hazards collide with their whole frame: what they show must
    // reach within 2 px of every edge of it, over all frames.
    bool Tight;
};

// Sizes that fit where the game draws each picture and what it collides with.
const SizeRule kSizes[] = {
    {"background2", 800, 800, 600, 600, 1, false},
    {"back", 800, 800, 600, 600, 1, false},
    {"All_car", 50, 70, 32, 48, 2, true},
    {"GunsOnSubmarine", 4, 24, 4, 16, 1, false},
    {"shitOnSubmarine", 58, 70, 44, 56, 1, true},
    {"easyFish", 24, 36, 14, 26, 2, true},
    {"easyFish_s", 24, 36, 14, 26, 1, true},
    {"pilaFish", 30, 100, 10, 60, 1, true},
    {"pilaFish_s", 30, 100, 10, 60, 1, true},
    {"Konek", 20, 100, 30, 80, 2, true},
    {"konekFish_s", 20, 100, 30, 80, 1, true},
    {"skat", 30, 100, 20, 80, 2, true},
    {"skatFish_s", 30, 100, 20, 80, 1, true},
    {"shark", 60, 120, 20, 80, 2, true},
    {"sharkFish_s", 60, 120, 20, 80, 1, true},
    {"molniaSkata", 8, 40, 4, 20, 1, true},
    {"mina", 20, 50, 20, 50, 2, true},
    {"BigRock", 60, 160, 90, 150, 1, true},
    {"bulet", 24, 36, 5, 12, 1, true},
    {"boom", 40, 100, 40, 100, 3, false},
    {"boss", 130, 170, 110, 150, 2, true},
    {"panel", 800, 800, 50, 70, 1, false},
    {"helthLine", 100, 100, 20, 20, 1, false},
    {"BossHelthLine", 100, 100, 10, 10, 1, false},
    {"radar", 100, 110, 100, 110, 2, false},
    {"radar_pixel", 2, 10, 2, 10, 1, false},
    {"ind_guns", 40, 75, 20, 40, 1, false},
    {"ind_shit", 40, 75, 20, 40, 1, false},
    {"live", 16, 40, 16, 40, 2, true},
    {"guns", 16, 40, 16, 40, 2, true},
    {"shit", 16, 40, 16, 40, 2, true},
    {"bonus", 16, 40, 16, 40, 2, true},
    {"Krug", 30, 80, 30, 80, 1, true},
    {"rock1", 16, 80, 10, 40, 1, true},
    {"rock2", 16, 80, 10, 40, 1, true},
    {"rock3", 16, 80, 10, 40, 1, true},
    {"rock4", 16, 80, 10, 40, 1, true},
    {"vodorosl", 30, 80, 95, 115, 2, true},
    {"Crab", 30, 80, 40, 55, 2, true},
    {"Ulitka", 30, 80, 40, 50, 2, true},
    {"propast", 40, 170, 600, 600, 1, false},
    {"cr_pr", 1, 100, 600, 600, 1, false},
};

TEST_F(GamePictures, GameListHoldsExactlyThePicturesTheGameLooksUp) {
    // Every entry of the size table, and the exit dialog that the game shares with
    // the front end; nothing of the front end's own.
    std::set<std::string> expected = {"Exit_Main", "Exit_Main_Word", "Exit_Main_Yes_d",
                                      "Exit_Main_No_d"};
    for (const SizeRule& rule : kSizes)
        expected.insert(rule.Name);
    ASSERT_EQ(expected.size(), 46u);
    std::set<std::string> names;
    for (const auto& entry : *list_)
        names.insert(entry.first);
    EXPECT_EQ(names, expected);
}

TEST_F(GamePictures, EveryGamePictureFitsWhereTheGameDrawsIt) {
    for (const SizeRule& rule : kSizes) {
        SCOPED_TRACE(rule.Name);
        const PictureData& p = Picture(rule.Name);
        EXPECT_GE(p.FrameWidth, rule.MinWidth);
        EXPECT_LE(p.FrameWidth, rule.MaxWidth);
        EXPECT_GE(p.FrameHeight, rule.MinHeight);
        EXPECT_LE(p.FrameHeight, rule.MaxHeight);
        EXPECT_GE(p.FrameTotal, rule.MinFrames);
        if (p.FrameTotal >= 2) {
            bool moves = false;
            for (int f = 1; f < p.FrameTotal && !moves; ++f)
                moves = !FramesEqual(p, 0, f);
            EXPECT_TRUE(moves) << "all frames alike";
        }
        if (!rule.Tight || p.Pixels.empty()) continue;
        int left = p.FrameWidth, right = -1, top = p.FrameHeight, bottom = -1;
        for (int f = 0; f < p.FrameTotal; ++f)
            for (int y = 0; y < p.FrameHeight; ++y)
                for (int x = 0; x < p.FrameWidth; ++x)
                    if ((Pixel(p, f, x, y) >> 24) >= 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
        EXPECT_LE(left, 2);
        EXPECT_LE(top, 2);
        EXPECT_GE(right, p.FrameWidth - 3);
        EXPECT_GE(bottom, p.FrameHeight - 3);
    }
}

TEST_F(GamePictures, HitLooksHaveTheFramesOfTheirFishAndLookDifferent) {
    const std::pair<const char*, const char*> pairs[] = {{"easyFish", "easyFish_s"},
                                                         {"pilaFish", "pilaFish_s"},
                                                         {"Konek", "konekFish_s"},
                                                         {"skat", "skatFish_s"},
                                                         {"shark", "sharkFish_s"}};
    for (const auto& [live, hit] : pairs) {
        SCOPED_TRACE(hit);
        const PictureData& a = Picture(live);
        const PictureData& b = Picture(hit);
        EXPECT_EQ(b.FrameTotal, a.FrameTotal);
        ASSERT_EQ(b.Pixels.size(), a.Pixels.size());
        // Frame 0 is the one a harmless fish shows: most of it must change.
        long changed = 0, drawn = DrawnPixels(a, 0);
        for (int y = 0; y < a.FrameHeight; ++y)
            for (int x = 0; x < a.FrameWidth; ++x)
                changed += Pixel(a, 0, x, y) != Pixel(b, 0, x, y);
        EXPECT_GT(changed, drawn / 2);
        // ...and still show the whole fish, not only the marks drawn over it.
        EXPECT_GE(DrawnPixels(b, 0), drawn * 9 / 10);
    }
}

TEST_F(GamePictures, OpaquePicturesHaveNoTransparentPixel) {
    // The game never clears the surface under background2; the bars are stretched solid.
    for (const char* name : {"background2", "helthLine", "BossHelthLine"}) {
        SCOPED_TRACE(name);
        const PictureData& p = Picture(name);
        EXPECT_TRUE(std::all_of(p.Pixels.begin(), p.Pixels.end(),
                                [](std::uint32_t px) { return (px >> 24) == 255; }));
    }
}

TEST_F(GamePictures, TriggerMarkerIsInvisibleAndExplosionEndsFaint) {
    const PictureData& marker = Picture("cr_pr");
    EXPECT_EQ(DrawnPixels(marker, 0), 0);
    for (std::uint32_t px : marker.Pixels)
        EXPECT_EQ(px, marker.TransparentColor);

    const PictureData& boom = Picture("boom");
    ASSERT_GE(boom.FrameTotal, 2);
    const long area = long(boom.FrameWidth) * boom.FrameHeight;
    EXPECT_GT(DrawnPixels(boom, 0), 0);
    EXPECT_LE(DrawnPixels(boom, boom.FrameTotal - 1), area / 50);
}

TEST_F(GamePictures, TextsStandOnLightGround) {
    const double black = 0.0;
    const double teal = Luminance(0x008080);
    const double navy = Luminance(0x000080);
    struct Ground {
        const char* Picture;
        int X0, Y0, X1, Y1; // where the text's digits stand, in the picture
        double Text;
        double MinContrast;
    };
    const Ground grounds[] = {
        // "PAUSE" and the level banner
        {"background2", 320, 250, 480, 310, black, 7.0},
        // score, speed and level at y 19, lives at (74, 31)
        {"panel", 260, 22, 320, 38, teal, 3.0},
        {"panel", 471, 22, 500, 38, teal, 3.0},
        {"panel", 688, 22, 720, 38, teal, 3.0},
        {"panel", 74, 35, 100, 50, teal, 3.0},
        // torpedoes and shield seconds at x 775, 7 below the indicator's top
        {"ind_guns", 51, 10, 68, 26, navy, 4.5},
        {"ind_shit", 51, 10, 68, 26, navy, 4.5},
    };
    for (const Ground& g : grounds) {
        SCOPED_TRACE(std::string(g.Picture) + " at x " + std::to_string(g.X0));
        const PictureData& p = Picture(g.Picture);
        ASSERT_LE(g.X1, p.FrameWidth);
        ASSERT_LE(g.Y1, p.FrameHeight);
        EXPECT_GE(Contrast(g.Text, MeanLuminance(p, g.X0, g.Y0, g.X1, g.Y1)), g.MinContrast);
    }
}

TEST_F(GamePictures, TiledLayersMeetAtTheirSeamAndTheNearLayerLeavesThePlayOpen) {
    for (const char* name : {"background2", "back"}) {
        SCOPED_TRACE(name);
        const PictureData& p = Picture(name);
        long worst = 0;
        for (int y = 0; y < p.FrameHeight; ++y) {
            std::uint32_t a = Pixel(p, 0, 0, y), b = Pixel(p, 0, p.FrameWidth - 1, y);
            for (int shift : {24, 16, 8, 0})
                worst = std::max<long>(
                    worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
        EXPECT_LE(worst, 24);
    }
    // The near layer is drawn over every play sprite: nothing of it above the floor.
    const PictureData& back = Picture("back");
    long drawnAbove = 0;
    for (int y = 60; y < 440; ++y)
        for (int x = 0; x < back.FrameWidth; ++x)
            drawnAbove += (Pixel(back, 0, x, y) >> 24) != 0;
    EXPECT_EQ(drawnAbove, 0);
    EXPECT_LE(DrawnPixels(back, 0), long(back.FrameWidth) * back.FrameHeight / 10);
}

TEST_F(GamePictures, MineRestsDarkAndBlinksWhenItRises) {
    const PictureData& mine = Picture("mina");
    ASSERT_GE(mine.FrameTotal, 3);
    // Frame 0 stands still on the floor; the rising frames show at least two
    // looks, the first of them not the resting one.
    EXPECT_FALSE(FramesEqual(mine, 0, 1));
    int looks = 0;
    for (int f = 1; f < mine.FrameTotal; ++f) {
        bool seen = false;
        for (int g = 1; g < f && !seen; ++g)
            seen = FramesEqual(mine, g, f);
        looks += !seen;
    }
    EXPECT_GE(looks, 2);
}

} // namespace
