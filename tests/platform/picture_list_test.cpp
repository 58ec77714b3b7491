/*
 * Tests the in-memory picture list and the picture items it hands out. The fixture tests write
 * small DXG files, load them with LoadPictures, then look pictures up by name and compare the
 * colour table, which follows the loaded file only once BuildColorTable is called. The last test
 * builds a TPictureItem directly and checks how its rows are split into runs by alpha.
 */
#include "platform/picture_list.h"

#include "platform/dxg_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

PictureData MakePicture(const std::string& name, int width, int height, int frames = 1) {
    PictureData p;
    p.Name = name;
    p.FrameWidth = width;
    p.FrameHeight = height;
    p.FrameTotal = frames;
    p.Pixels.assign(std::size_t(width) * height * frames, 0xFF102030u);
    return p;
}

// Marks the first and last entries, so one number tells two tables apart and a lost end entry is
// noticed.
ColorTable256 TableOf(std::uint32_t first) {
    ColorTable256 t{};
    t[0] = first;
    t[255] = first + 1;
    return t;
}

// The folder name depends on the process id alone, so the tests of one process share it. That
// works because they run one after another and TearDown deletes the folder before the next SetUp
// creates it again.
class PictureListTest : public ::testing::Test {
  protected:
    fs::path folder =
        fs::temp_directory_path() / ("halvorne-pictures-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    std::string Write(const std::string& file, const std::vector<PictureData>& pictures,
                      std::uint32_t table) {
        const std::string path = (folder / file).string();
        WriteDxgFile(path, pictures, TableOf(table));
        return path;
    }
};

TEST_F(PictureListTest, FindsNamesWithoutRegardToCaseAndTheLaterEqualNameWins) {
    TDXImageList list;
    list.LoadPictures(Write("GraphicsMain.dxg",
                            {MakePicture("easyFish", 30, 20, 4), MakePicture("panel", 800, 2),
                             MakePicture("EASYFISH", 7, 5, 2)},
                            0x11));
    // The later duplicate does not replace the earlier entry, so the count stays 3; it is the
    // lookup that prefers it. Even the exact spelling "easyFish" yields the 7 x 5 picture stored
    // as "EASYFISH".
    EXPECT_EQ(list.Count(), 3u);
    struct Case {
        const char* name;
        int width, height, frames;
    };
    for (const Case& c : std::vector<Case>{{"easyFish", 7, 5, 2},
                                           {"easyfish", 7, 5, 2},
                                           {"EasyFish", 7, 5, 2},
                                           {"PANEL", 800, 2, 1}}) {
        SCOPED_TRACE(c.name);
        const PicturePtr p = list.FindPicture(c.name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->FrameWidth, c.width);
        EXPECT_EQ(p->FrameHeight, c.height);
        EXPECT_EQ(p->FrameTotal, c.frames);
    }
    try {
        list.FindPicture("boom");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image 'boom' not found");
    }
}

TEST_F(PictureListTest, LoadingReplacesTheWholeListAndTheColourTableIsBuiltFromIt) {
    TDXImageList list;
    list.LoadPictures(Write("GraphicsMenu.dxg", {MakePicture("menu", 4, 4)}, 0x100));
    EXPECT_EQ(list.ColorTable, ColorTable256{}); // not built yet
    list.BuildColorTable();
    EXPECT_EQ(list.ColorTable, TableOf(0x100));

    const PicturePtr held = list.FindPicture("menu");
    list.LoadPictures(Write("GraphicsMain.dxg", {MakePicture("All_car", 5, 3)}, 0x200));
    EXPECT_THROW(list.FindPicture("menu"), std::runtime_error); // only the new list's pictures
    EXPECT_EQ(list.FindPicture("all_car")->FrameWidth, 5);
    list.BuildColorTable();
    EXPECT_EQ(list.ColorTable, TableOf(0x200));
    // A picture still held by a sprite outlives the list it came from.
    EXPECT_EQ(held->Name, "menu");
    EXPECT_EQ(held->Pixels.size(), 16u);
}

TEST_F(PictureListTest, AFailedLoadNamesTheFileAndKeepsTheOldList) {
    TDXImageList list;
    list.LoadPictures(Write("GraphicsMenu.dxg", {MakePicture("menu", 4, 4)}, 0x100));
    list.BuildColorTable();

    const std::string damaged = (folder / "Damaged.dxg").string();
    {
        const std::string good =
            Write("Good.dxg", {MakePicture("a", 2, 2), MakePicture("b", 2, 2)}, 1);
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 2); // the second picture is cut off
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    for (const std::string& path : {damaged, (folder / "Missing.dxg").string()}) {
        SCOPED_TRACE(path);
        try {
            list.LoadPictures(path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(list.FindPicture("menu")->FrameWidth, 4);
        EXPECT_THROW(list.FindPicture("a"), std::runtime_error);
        // Building again would expose a table that the failed load had stored before its error;
        // the old one has to come out.
        list.BuildColorTable();
        EXPECT_EQ(list.ColorTable, TableOf(0x100));
    }
}

TEST(PictureItem, RowsSplitIntoOpaqueAndEdgeRunsWithoutTheTransparentPixels) {
    PictureData d = MakePicture("runs", 8, 1, 2);
    // Frame 0: . O O e e . O .   (. transparent, O opaque, e edge); frame 1 all transparent.
    d.Pixels = {0x00000000u, 0xFF000001u, 0xFF000002u, 0x80000003u,
                0x01000004u, 0x00FFFFFFu, 0xFF000005u, 0x00000000u};
    // Adds the eight pixels of frame 1. They have a colour but alpha 0, so they count as
    // transparent.
    d.Pixels.resize(16, 0x00FF00FFu);
    const TPictureItem item(std::move(d));
    // Alpha alone sorts the pixels: 0xFF is opaque, 0 is transparent even with colour 0xFFFFFF,
    // and 0x80 and 0x01 are both edge. Neighbours of one kind merge, so columns 1-2, 3-4 and 6
    // give three runs.
    const auto spans = item.RowSpans(0);
    ASSERT_EQ(spans.Last - spans.First, 3);
    EXPECT_EQ(spans.First[0].X, 1);
    EXPECT_EQ(spans.First[0].Length, 2);
    EXPECT_TRUE(spans.First[0].Opaque);
    EXPECT_EQ(spans.First[1].X, 3);
    EXPECT_EQ(spans.First[1].Length, 2);
    EXPECT_FALSE(spans.First[1].Opaque);
    EXPECT_EQ(spans.First[2].X, 6);
    EXPECT_EQ(spans.First[2].Length, 1);
    // Row numbers run on through the stacked frames: at a height of 1, row 1 is frame 1. A row
    // without visible pixels gives an empty range.
    EXPECT_EQ(item.RowSpans(1).First, item.RowSpans(1).Last);
    EXPECT_TRUE(item.IsVisibleAt(0, 4, 0));
    EXPECT_FALSE(item.IsVisibleAt(0, 5, 0));

    PictureData wrong = MakePicture("wrong", 3, 3);
    // Leaves 8 pixels where 3 x 3 needs 9.
    wrong.Pixels.pop_back();
    EXPECT_THROW(TPictureItem{std::move(wrong)}, std::invalid_argument);
}

} // namespace
