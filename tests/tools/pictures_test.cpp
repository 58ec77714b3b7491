// The picture part of the data generator, run as the build runs it: the real
// index and SVGs into a temporary run folder, and small fixture indexes for the
// rasteriser's rules and the index's errors.

#include "tests/tools/picture_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace picture_test_support;

TEST(PictureRasteriser, RestacksFramesAndKeysOutTransparentPixels) {
    // Two 4x2 frames: frame 0 red on the left half, frame 1 a half-transparent
    // blue square; the rest is empty.
    fs::path assets =
        FixtureAssets("strip", "strip | menu | 4 | 2 | 2 | #FF00FF | strip.svg\n",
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
        const char* Row;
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
