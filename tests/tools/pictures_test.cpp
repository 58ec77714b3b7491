// The picture part of the data generator, run as the build runs it: the real
// index and SVGs into a temporary run folder, and small fixture indexes for the
// rasteriser's rules and the index's errors.

#include "tests/tools/picture_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace picture_test_support;

class GeneratedPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        out_ = FreshFolder("real");
        result_ = RunGenerator(fs::path(HALVORNE_SOURCE_DIR) / "assets", out_,
                               out_ / "contact-sheet.png");
        if (result_.ExitCode == 0) {
            menu_ = ReadList(out_ / "Data" / "GraphicsMenu.dxg");
            main_ = ReadList(out_ / "Data" / "GraphicsMain.dxg");
        }
    }
    static void TearDownTestSuite() { fs::remove_all(out_); }
    void SetUp() override { ASSERT_EQ(result_.ExitCode, 0) << result_.Errors; }

    static const PictureData& Menu(const std::string& name) {
        static const PictureData none;
        auto it = menu_.find(name);
        return it == menu_.end() ? none : it->second;
    }

    static inline fs::path out_;
    static inline RunResult result_;
    static inline std::map<std::string, PictureData> menu_, main_;
};

struct SizeRule {
    const char* Name;
    int MinWidth, MaxWidth, MinHeight, MaxHeight;
};

// The pointer regions and the positions the screens draw at fix these sizes.
const SizeRule MenuSizes[] = {
    {"menu", 800, 800, 600, 600},
    {"gameOver", 800, 800, 600, 600},
    {"Start Game_n", 257, 257, 55, 55},
    {"Start Game_d", 257, 257, 55, 55},
    {"Options_n", 257, 257, 55, 55},
    {"Options_d", 257, 257, 55, 55},
    {"High Score_n", 257, 257, 55, 55},
    {"High Score_d", 257, 257, 55, 55},
    {"Help_n", 257, 257, 55, 55},
    {"Help_d", 257, 257, 55, 55},
    {"Visit Web Site_n", 257, 257, 55, 55},
    {"Visit Web Site_d", 257, 257, 55, 55},
    {"Exit_n", 257, 257, 55, 55},
    {"Exit_d", 257, 257, 55, 55},
    {"Help_prev", 137, 137, 32, 32},
    {"Help_back_n", 137, 137, 32, 32},
    {"Help_next", 137, 137, 32, 32},
    {"Options_Back_n", 137, 137, 32, 32},
    {"HighScore_Clear_n", 137, 137, 32, 32},
    {"HighScore_View_n", 137, 137, 32, 32},
    {"HighScore_Back_n", 137, 137, 32, 32},
    {"Help_Up", 137, 137, 32, 32},
    {"Help_Back_p", 137, 137, 32, 32},
    {"Help_Down", 137, 137, 32, 32},
    {"HighScore_Clear_d", 137, 137, 32, 32},
    {"HighScore_View_d", 137, 137, 32, 32},
    {"HighScore_Back_d", 137, 137, 32, 32},
    // The dialog holds its Yes and No buttons at (240,340) and (414,340).
    {"Exit_Main", 380, 420, 240, 260},
    {"Exit_Main_Word", 1, 330, 1, 120},
    {"HighScore_Clear_Word", 1, 390, 1, 130},
    {"Exit_Main_Yes_d", 147, 147, 57, 57},
    {"Exit_Main_No_d", 147, 147, 57, 57},
    // Centred, it must cover the name field 213..587 x 312..339 and the send box
    // 200..282 x 364..424.
    {"Enter_Name", 400, 420, 280, 320},
    {"Enter_Name_Send", 1, 82, 1, 66},
    // At (17,117): the buttons at Y 523..554 lie on it; X 18..491 is its band.
    {"menuPodmenu", 470, 480, 440, 480},
    {"Options_Country", 200, 210, 30, 36},
    {"HighScore_head", 430, 450, 30, 30},
    {"HighScore_Table_row", 430, 450, 30, 30},
    {"icon", 1, 130, 1, 150},
    // Placed at y 360 and 330, five rows above the baseline of the text it follows.
    {"palka", 1, 4, 4, 5},
};

} // namespace

TEST_F(GeneratedPictures, MenuListHoldsEveryFrontEndPictureAtItsSize) {
    EXPECT_EQ(menu_.size(), std::size(MenuSizes));
    for (const SizeRule& rule : MenuSizes) {
        SCOPED_TRACE(rule.Name);
        ASSERT_TRUE(menu_.count(rule.Name));
        const PictureData& p = Menu(rule.Name);
        EXPECT_EQ(p.FrameTotal, 1);
        EXPECT_GE(p.FrameWidth, rule.MinWidth);
        EXPECT_LE(p.FrameWidth, rule.MaxWidth);
        EXPECT_GE(p.FrameHeight, rule.MinHeight);
        EXPECT_LE(p.FrameHeight, rule.MaxHeight);
        EXPECT_EQ(p.Pixels.size(), std::size_t(p.FrameWidth) * p.FrameHeight * p.FrameTotal);
    }
}

TEST_F(GeneratedPictures, DialogPicturesAreTheSameInBothLists) {
    for (const char* name : {"Exit_Main", "Exit_Main_Word", "Exit_Main_Yes_d", "Exit_Main_No_d"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(main_.count(name));
        EXPECT_EQ(main_.at(name).Pixels, Menu(name).Pixels);
    }
}

TEST_F(GeneratedPictures, ExitDialogFrameDrawsItsButtonsWhereTheHighlightsGo) {
    // Only the highlights are pictures of their own: the frame, at (200,170) on
    // the screen, must show the normal Yes and No buttons under them, at
    // (240,340) and (414,340). Their outlines must line up.
    const PictureData& frame = Menu("Exit_Main");
    ASSERT_EQ(frame.FrameWidth, 400);
    ASSERT_EQ(frame.FrameHeight, 250);
    const int frameX = (800 - 400) / 2, frameY = (600 - 250) / 2 - 5;
    struct Button {
        const char* Highlight;
        int X, Y;
    };
    for (const Button& b :
         {Button{"Exit_Main_Yes_d", 240, 340}, Button{"Exit_Main_No_d", 414, 340}}) {
        SCOPED_TRACE(b.Highlight);
        const PictureData& h = Menu(b.Highlight);
        ASSERT_FALSE(h.Pixels.empty());
        const std::uint32_t outline = h.Pixels[std::size_t(h.FrameHeight / 2) * h.FrameWidth + 1];
        int compared = 0, same = 0;
        for (int y = 0; y < h.FrameHeight; ++y)
            for (int x = 0; x < h.FrameWidth; ++x) {
                int edge = std::min({x, y, h.FrameWidth - 1 - x, h.FrameHeight - 1 - y});
                if (edge > 2 || h.Pixels[std::size_t(y) * h.FrameWidth + x] != outline) continue;
                ++compared;
                int fx = b.X - frameX + x, fy = b.Y - frameY + y;
                same += frame.Pixels[std::size_t(fy) * frame.FrameWidth + fx] == outline;
            }
        EXPECT_GT(compared, 300);
        EXPECT_GE(same, compared * 95 / 100);
    }
}

TEST_F(GeneratedPictures, BackdropsAndCaretAreFullyOpaque) {
    for (const char* name : {"menu", "gameOver", "palka"}) {
        SCOPED_TRACE(name);
        const auto& pixels = Menu(name).Pixels;
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(),
                                [](std::uint32_t px) { return (px >> 24) == 0xFF; }));
    }
}

TEST_F(GeneratedPictures, PanelsLeaveContrastForTheTextsDrawnOverThem) {
    const double black = 0.0, white = 1.0;
    struct Area {
        const char* Name;
        int X0, Y0, X1, Y1; // in the picture, where the screen writes text
        double Text;
        double Minimum; // 4.5:1 where the words are small and the panel mid-tone
    };
    const Area areas[] = {
        {"menuPodmenu", 150, 5, 320, 32, white, 2.5},   // titles at y 120
        {"menuPodmenu", 20, 45, 455, 390, black, 4.5},  // help pages and option labels
        {"menuPodmenu", 40, 135, 420, 225, white, 4.5}, // the chosen option in white
        {"HighScore_Table_row", 40, 3, 430, 27, black, 2.5},
        {"Options_Country", 4, 4, 198, 28, black, 2.5},
        {"Enter_Name", 140, 60, 260, 85, black, 2.5},  // the score at y 210
        {"Enter_Name", 20, 165, 380, 186, black, 2.5}, // the name field
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(std::string(a.Name) + " at " + std::to_string(a.X0) + "," +
                     std::to_string(a.Y0));
        const PictureData& p = Menu(a.Name);
        ASSERT_GE(p.FrameWidth, a.X1);
        ASSERT_GE(p.FrameHeight, a.Y1);
        EXPECT_GE(Contrast(a.Text, MeanLuminance(p, a.X0, a.Y0, a.X1, a.Y1)), a.Minimum);
    }
}

// The rank is written at screen x 85, 43 into the row at x 42, in 19-point
// type: 25 pixels to the em, so a digit, 0.556 em wide, takes 14 and "10" ends
// at 71. The line that closes the rank's cell stands 10 pixels past it or more.
TEST_F(GeneratedPictures, RankCellLeavesRoomAfterTheWidestRank) {
    const PictureData& row = Menu("HighScore_Table_row");
    ASSERT_EQ(row.FrameWidth, 440);
    int x = 43;
    auto dark = [&row](int column) {
        const std::uint32_t px = row.Pixels[std::size_t(15) * row.FrameWidth + column];
        return ((px >> 16) & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80 && (px & 0xFF) < 0x80;
    };
    while (x < row.FrameWidth && !dark(x))
        ++x;
    EXPECT_GE(x, 71 + 10);
}

// The tick lies at (201,358) over the name panel, whose 3-pixel border runs
// down its left side at x 200..202: the tick keeps off it.
TEST_F(GeneratedPictures, SendTickKeepsOffThePanelBorder) {
    const PictureData& tick = Menu("Enter_Name_Send");
    ASSERT_FALSE(tick.Pixels.empty());
    int leftmost = tick.FrameWidth;
    for (int y = 0; y < tick.FrameHeight; ++y)
        for (int x = 0; x < tick.FrameWidth; ++x)
            if (tick.Pixels[std::size_t(y) * tick.FrameWidth + x] >> 24)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(201 + leftmost, 205);
}

// Each caption of the menu column stands clear of its icon: between the icon's
// last white column and the caption's first lie at least 14 empty ones.
TEST_F(GeneratedPictures, MenuCaptionsKeepClearOfTheirIcons) {
    for (const char* name :
         {"Start Game_n", "Options_n", "High Score_n", "Help_n", "Visit Web Site_n", "Exit_n"}) {
        SCOPED_TRACE(name);
        const PictureData& p = Menu(name);
        ASSERT_EQ(p.FrameWidth, 257);
        auto whiteColumn = [&p](int x) {
            for (int y = 22; y < 46; ++y) {
                const std::uint32_t px = p.Pixels[std::size_t(y) * p.FrameWidth + x];
                if (((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) > 200 && (px & 0xFF) > 200)
                    return true;
            }
            return false;
        };
        int x = 15;
        while (x < p.FrameWidth && !whiteColumn(x))
            ++x; // up to the icon
        while (x < p.FrameWidth && whiteColumn(x))
            ++x; // across it
        const int iconEnd = x;
        while (x < p.FrameWidth && !whiteColumn(x))
            ++x; // up to the caption
        EXPECT_LT(x, p.FrameWidth);
        EXPECT_GE(x - iconEnd, 14);
    }
}

TEST_F(GeneratedPictures, ContactSheetShowsThePictures) {
    std::string png = ReadText(out_ / "contact-sheet.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&png](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) |
               (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) |
               std::uint32_t(std::uint8_t(png[at + 3]));
    };
    // The sheet holds two 800x600 backdrops with their captions.
    EXPECT_GE(be32(16), 800u);
    EXPECT_GE(be32(20), 1200u);
}

TEST(PictureRasteriser, RestacksFramesAndKeysOutTransparentPixels) {
    // Two 4x2 frames: frame 0 red on the left half, frame 1 a half-transparent
    // blue square; the rest is empty.
    fs::path assets =
        // The index starts with a byte-order mark, as some editors write it.
        FixtureAssets("strip", "\xEF\xBB\xBFstrip | menu | 4 | 2 | 2 | #FF00FF | strip.svg\n",
                      {{"strip.svg", Svg(8, 2,
                                         "<rect x='0' y='0' width='2' height='2' fill='#ff0000'/>"
                                         "<rect x='4' y='0' width='2' height='2' fill='#0000ff' "
                                         "fill-opacity='0.5'/>")}});
    fs::path out = assets.parent_path() / "run";
    RunResult result = RunGenerator(assets, out);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    ColorTable256 table{};
    auto list = ReadList(out / "Data" / "GraphicsMenu.dxg", &table);
    ASSERT_TRUE(list.count("strip"));
    const PictureData& p = list.at("strip");
    EXPECT_EQ(p.FrameWidth, 4);
    EXPECT_EQ(p.FrameHeight, 2);
    EXPECT_EQ(p.FrameTotal, 2);
    EXPECT_EQ(p.TransparentColor, 0xFF00FFu);
    ASSERT_EQ(p.Pixels.size(), 16u);
    EXPECT_EQ(p.Pixels[0], 0xFFFF0000u);    // frame 0, row 0
    EXPECT_EQ(p.Pixels[2], 0x00FF00FFu);    // empty: the colour key, alpha 0
    std::uint32_t edge = p.Pixels[4 * 2];   // frame 1 starts on row 2
    EXPECT_NEAR(int(edge >> 24), 128, 1);   // partly transparent: alpha kept
    EXPECT_EQ(edge & 0xFFFFFFu, 0x0000FFu); // colour not premultiplied
    EXPECT_EQ(p.Pixels[4 * 2 + 3], 0x00FF00FFu);
    EXPECT_EQ(table[0], 0xFF0000u); // the one fully drawn colour heads the table
    EXPECT_FALSE(fs::exists(out / "contact-sheet.png"));
    fs::remove_all(assets.parent_path());
}

TEST(PictureIndex, BadRowsAndSourcesStopTheGeneratorWithTheirReason) {
    const std::string good = Svg(4, 2, "<rect width='4' height='2' fill='#123456'/>");
    const std::string half = Svg(4, 2, "<rect width='2' height='2' fill='#123456'/>");
    struct Case {
        std::string Row;
        std::string Svg;
        const char* Reason;
    };
    const Case cases[] = {
        {"a | menu | 4 | 2 | 1 | none", good, "index.txt line 2: expected 7 fields"},
        {"a | menus | 4 | 2 | 1 | none | a.svg", good, "list 'menus'"},
        {"a | menu | 4x | 2 | 1 | none | a.svg", good, "frame width '4x' is not a number"},
        {"a | menu | 4 | 0 | 1 | none | a.svg", good, "frame height 0 is out of range"},
        {"a | menu | 4 | 2 | 1 | #12345 | a.svg", good, "transparent colour '#12345'"},
        {" | menu | 4 | 2 | 1 | none | a.svg", good, "name is empty"},
        {std::string(256, 'n') + " | menu | 4 | 2 | 1 | none | a.svg", good,
         "name is longer than 255 bytes"},
        {"a | menu | 2 | 2 | 1 | none | a.svg", good, "the index asks for 2x2"},
        {"a | menu | 4 | 2 | 2 | none | a.svg", good, "the SVG is 4x2, the index asks for 8x2"},
        {"a | menu | 4 | 2 | 1 | none | missing.svg", good,
         "picture 'a' (missing.svg): cannot load"},
        {"a | menu | 4 | 2 | 1 | none | a.svg", "<svg", "cannot load the SVG"},
        {"a | menu | 4 | 2 | 1 | none | a.svg", half, "marked opaque (none) but 4 pixels"},
        {"a | both | 4 | 2 | 1 | none | a.svg\nA | main | 4 | 2 | 1 | none | a.svg", good,
         "line 3: picture 'A' is already in the same list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Row);
        fs::path assets =
            FixtureAssets("bad", std::string("# fixture\n") + c.Row + "\n", {{"a.svg", c.Svg}});
        RunResult result = RunGenerator(assets, assets.parent_path() / "run");
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_NE(result.Errors.find(c.Reason), std::string::npos) << result.Errors;
        fs::remove_all(assets.parent_path());
    }
}

TEST_F(GeneratedPictures, BothListsDecodeToAFractionOfTheReadersBound) {
    for (const auto* list : {&menu_, &main_}) {
        std::uint64_t pixels = 0;
        for (const auto& [name, picture] : *list)
            pixels += picture.Pixels.size();
        EXPECT_GT(pixels, 0u);
        EXPECT_LT(pixels * 8, kDxgMaxPixelsPerList) << pixels << " pixels";
    }
}
