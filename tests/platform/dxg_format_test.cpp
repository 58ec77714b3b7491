/*
 * Checks that picture lists written in the DXG binary layout read back unchanged, and that damaged
 * ones are refused with a message naming the file. Pictures and a colour table built by formula go
 * through WriteDxgBytes or WriteDxgFile and come back through ReadDxgBytes or ReadDxgFile, in many
 * tests after bytes were patched or cut off. The patching relies on fixed offsets into one sample
 * list, so a change to that sample or to the layout must be carried into the offsets.
 */
#include "platform/dxg_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

PictureData MakePicture(const std::string& name, int width, int height, int frames) {
    PictureData p;
    p.Name = name;
    p.FrameWidth = width;
    p.FrameHeight = height;
    p.FrameTotal = frames;
    p.TransparentColor = 0xFF00FF;
    p.Pixels.resize(std::size_t(width) * height * frames);
    // The values vary by position, so a shifted or swapped pixel fails a comparison. 37 is odd, so
    // alpha runs through 256 different values before it repeats; pixel 1 gets alpha 0x25 and
    // colour 0x3779B1, together 0x253779B1.
    for (std::size_t i = 0; i < p.Pixels.size(); ++i)
        p.Pixels[i] =
            (std::uint32_t(i * 37 % 256) << 24) | std::uint32_t(i * 2654435761u & 0xFFFFFF);
    return p;
}

ColorTable256 MakeTable() {
    ColorTable256 t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = std::uint32_t(i * 0x01010101u);
    return t;
}

std::vector<std::uint8_t> SampleList() {
    return WriteDxgBytes({MakePicture("easyFish", 3, 2, 2), MakePicture("panel", 2, 2, 1)},
                         MakeTable(), "sample");
}

// Stores v low byte first, as the format does: 1000 becomes E8 03 00 00. The vector is not grown,
// so at + 4 must not exceed its size.
void PutU32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Offsets into SampleList(): header 12 bytes, then "easyFish" (length byte + 8).
constexpr std::size_t kFirstName = 12;
// The length byte and eight characters put the width at 12 + 1 + 8 = 21. Height, frame count,
// transparent colour and PNG length follow at 25, 29, 33 and 37, and the PNG itself begins at 41.
constexpr std::size_t kFirstWidth = kFirstName + 1 + 8;
constexpr std::size_t kFirstHeight = kFirstWidth + 4;
constexpr std::size_t kFirstFrames = kFirstWidth + 8;
constexpr std::size_t kFirstColour = kFirstWidth + 12;
constexpr std::size_t kFirstPngLength = kFirstWidth + 16;
constexpr std::size_t kFirstPng = kFirstWidth + 20;

// Turns the outcome of a read into a string: the exception's text, or an empty string when the
// bytes were accepted. Another exception type than std::runtime_error escapes and fails the
// calling test.
std::string ReadError(const std::vector<std::uint8_t>& bytes) {
    ColorTable256 table{};
    try {
        ReadDxgBytes(bytes.data(), bytes.size(), table, "Data/Damaged.dxg");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Owns one directory and deletes it with its contents in the destructor, which also runs when an
// ASSERT leaves a test early. The process id keeps parallel runs apart, and the shared counter
// does the same for several folders within one process.
class TempFolder {
  public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("halvorne-dxg-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

} // namespace

TEST(DxgFormat, RoundTripKeepsEveryFieldAndPixel) {
    // Every alpha value and a spread of colours must survive the PNG step unchanged.
    PictureData all = MakePicture("All_car", 16, 16, 3);
    // Each 256-pixel frame carries alpha 0 to 255 once. Pixel 256 is 0x001EEF00, fully transparent
    // yet coloured, so a PNG step that cleared or premultiplied colour under alpha 0 would fail
    // here.
    for (std::size_t i = 0; i < all.Pixels.size(); ++i)
        all.Pixels[i] = (std::uint32_t(i % 256) << 24) | std::uint32_t((i * 7919u) & 0xFFFFFF);
    PictureData one = MakePicture("x", 1, 1, 1);
    one.TransparentColor = 0x123456;
    // "All_car" and "ALL_CAR" differ only in case; the format has to keep them as separate
    // pictures, in this order.
    const std::vector<PictureData> pictures = {all, one, MakePicture("ALL_CAR", 4, 5, 1)};

    TempFolder folder;
    const std::string path = folder.File("GraphicsMain.dxg");
    WriteDxgFile(path, pictures, MakeTable());
    ColorTable256 table{};
    const std::vector<PictureData> back = ReadDxgFile(path, table);

    EXPECT_EQ(table, MakeTable());
    ASSERT_EQ(back.size(), pictures.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(pictures[i].Name);
        EXPECT_EQ(back[i].Name, pictures[i].Name);
        EXPECT_EQ(back[i].FrameWidth, pictures[i].FrameWidth);
        EXPECT_EQ(back[i].FrameHeight, pictures[i].FrameHeight);
        EXPECT_EQ(back[i].FrameTotal, pictures[i].FrameTotal);
        EXPECT_EQ(back[i].TransparentColor, pictures[i].TransparentColor);
        EXPECT_EQ(back[i].Pixels, pictures[i].Pixels);
    }
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// Without pictures the bytes are the 12-byte header followed directly by the 1024-byte colour
// table, which must still be found and read.
TEST(DxgFormat, EmptyListRoundTrips) {
    ColorTable256 table{};
    const std::vector<std::uint8_t> bytes = WriteDxgBytes({}, MakeTable(), "empty");
    EXPECT_TRUE(ReadDxgBytes(bytes.data(), bytes.size(), table, "empty").empty());
    EXPECT_EQ(table, MakeTable());
}

TEST(DxgFormat, DamagedFilesGiveAnErrorNamingFileAndFault) {
    const std::vector<std::uint8_t> good = SampleList();
    ASSERT_EQ(ReadError(good), "");
    const std::uint32_t pngLength = U32At(good, kFirstPngLength);

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // The messages also pin the order of checks: ten bytes count as wrong magic although the magic
    // itself is intact, and a count of 0xFFFFFFFF meets the fixed limit before the question of
    // whether the records fit. Frames are stacked in one PNG, 3 x 4 for the two 3 x 2 frames, so
    // patching the frame count to 1 leaves an expected size of 3 x 2.
    const std::vector<Case> cases = {
        {"empty file", [](auto& b) { b.clear(); }, "wrong magic"},
        {"wrong magic", [](auto& b) { b[0] = 'P'; }, "wrong magic"},
        {"future version", [](auto& b) { PutU32At(b, 4, 2); }, "version 2"},
        {"header cut short", [](auto& b) { b.resize(10); }, "wrong magic"},
        {"count past the end", [](auto& b) { PutU32At(b, 8, 1000); }, "cannot fit"},
        {"count beyond the limit", [](auto& b) { PutU32At(b, 8, 0xFFFFFFFFu); },
         "exceeds the limit"},
        {"empty name", [](auto& b) { b[kFirstName] = 0; }, "empty picture name"},
        {"name past the end", [](auto& b) { b.resize(kFirstName + 1 + 4); }, "truncated"},
        {"zero frame width", [](auto& b) { PutU32At(b, kFirstWidth, 0); }, "frame size 0 x 2"},
        {"zero frame height", [](auto& b) { PutU32At(b, kFirstHeight, 0); }, "frame size"},
        {"enormous frame width", [](auto& b) { PutU32At(b, kFirstWidth, 0xFFFFFFFFu); },
         "frame size"},
        {"zero frames", [](auto& b) { PutU32At(b, kFirstFrames, 0); }, "frame count 0"},
        {"enormous frame count", [](auto& b) { PutU32At(b, kFirstFrames, 0x7FFFFFFFu); },
         "frame count"},
        {"too many pixels",
         [](auto& b) {
             // One frame of 4096 x 4096 is allowed. Two make 33554432 pixels, twice the limit of
             // 16777216, so the refusal has to come from the product, not from a single field.
             PutU32At(b, kFirstWidth, 4096);
             PutU32At(b, kFirstHeight, 4096);
             PutU32At(b, kFirstFrames, 2);
         },
         "exceed the limit"},
        {"colour with a high byte", [](auto& b) { PutU32At(b, kFirstColour, 0x01000000); },
         "transparent colour"},
        {"pixel data past the end", [](auto& b) { PutU32At(b, kFirstPngLength, 0x7FFFFFFF); },
         "runs past the end"},
        {"pixel data garbled", [](auto& b) { std::memset(&b[kFirstPng], 0x5A, 16); },
         "damaged pixel data"},
        {"pixel data cut short inside the list",
         [&](auto& b) {
             // Shrink the declared PNG and remove its tail: the PNG's own data ends early.
             PutU32At(b, kFirstPngLength, pngLength - 20);
             // Removing the same 20 bytes keeps the second picture where the shortened length says
             // it begins, so the PNG data is the one thing damaged.
             b.erase(b.begin() + std::ptrdiff_t(kFirstPng + pngLength - 20),
                     b.begin() + std::ptrdiff_t(kFirstPng + pngLength));
         },
         "damaged pixel data"},
        {"frames disagree with the pixel data", [](auto& b) { PutU32At(b, kFirstFrames, 1); },
         "pixel data is 3 x 4, expected 3 x 2"},
        {"colour table cut short", [](auto& b) { b.resize(b.size() - 3); }, "colour table"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "unexpected bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        const std::string error = ReadError(bytes);
        EXPECT_EQ(error.rfind("Data/Damaged.dxg: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Tries each length from 0 to size - 1, so a bounds check missing at some field shows up. At
// length 0 data() may be null, so the reader has to look at the size before it touches the
// pointer.
TEST(DxgFormat, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> good = SampleList();
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        EXPECT_NE(ReadError(cut), "") << "cut at " << length;
    }
}

TEST(DxgFormat, MissingOrUnfitFilesNameTheFile) {
    TempFolder folder;
    const std::string empty = folder.File("Empty.dxg");
    std::ofstream(empty).close();
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/Data/GraphicsMenu.dxg", "/nonexistent/Data/GraphicsMenu.dxg: cannot open "
                                               "picture list (No such file or directory)"},
        {folder.Path().string(), folder.Path().string() + ": is a folder, not a picture list"},
        {empty, empty + ": not a picture list (wrong magic)"},
    };
    for (const Case& c : cases) {
        ColorTable256 table{};
        try {
            ReadDxgFile(c.path, table);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(DxgFormat, WriterRefusesPicturesItCannotStore) {
    struct Case {
        const char* what;
        std::function<void(PictureData&)> spoil;
        const char* message;
    };
    // The picture being spoiled has 3 x 2 x 2 = 12 pixels, so dropping one gives the 11 in the
    // message. A name's length is stored in a single byte, which makes 256 characters one too
    // many.
    const std::vector<Case> cases = {
        {"empty name", [](PictureData& p) { p.Name.clear(); }, "1 to 255 bytes"},
        {"long name", [](PictureData& p) { p.Name.assign(256, 'a'); }, "1 to 255 bytes"},
        {"pixels missing", [](PictureData& p) { p.Pixels.pop_back(); }, "holds 11 pixels"},
        {"zero frames", [](PictureData& p) { p.FrameTotal = 0; }, "frame count 0"},
        {"negative width", [](PictureData& p) { p.FrameWidth = -3; }, "frame size"},
        {"colour with alpha", [](PictureData& p) { p.TransparentColor = 0xFF000000u; },
         "transparent colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureData p = MakePicture("fish", 3, 2, 2);
        c.spoil(p);
        try {
            WriteDxgBytes({p}, MakeTable(), "out.dxg");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("out.dxg: picture 1", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(DxgFormat, FailedWriteNamesTheFileAndKeepsTheOldOne) {
    TempFolder folder;
    const std::string path = folder.File("GraphicsMenu.dxg");
    WriteDxgFile(path, {MakePicture("menu", 2, 2, 1)}, MakeTable());
    const auto before = fs::file_size(path);

    PictureData bad = MakePicture("menu", 2, 2, 1);
    bad.Pixels.clear();
    EXPECT_THROW(WriteDxgFile(path, {bad}, MakeTable()), std::runtime_error);
    EXPECT_EQ(fs::file_size(path), before);

    try {
        // An empty list is valid, so the error can come only from the missing parent folder, which
        // the writer does not create.
        WriteDxgFile(folder.File("missing/folder/x.dxg"), {}, MakeTable());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/folder/x.dxg: cannot create"),
                  std::string::npos)
            << e.what();
    }
}

TEST(DxgFormat, AListWhosePicturesWouldDecodeToMoreThan64MiBIsRefused) {
    // A zero-filled 4096 x 4096 picture, the largest one a list may hold,
    // compresses to a few tens of kilobytes.
    PictureData big;
    big.Name = "big";
    big.FrameWidth = big.FrameHeight = 4096;
    // This is exactly one frame, so the default FrameTotal has to be 1 for the writer to accept
    // it. At four bytes per pixel it decodes to 64 MiB, right on the limit.
    big.Pixels.assign(4096u * 4096u, 0);
    const std::vector<std::uint8_t> one = WriteDxgBytes({big}, MakeTable(), "one.dxg");
    const std::vector<std::uint8_t> record(one.begin() + 12, one.end() - 1024);
    // Builds a well-formed list by repeating the record and patching the count at offset 8, which
    // saves compressing the pixels again for each case.
    const auto listOf = [&](std::uint32_t copies) {
        std::vector<std::uint8_t> list(one.begin(), one.begin() + 12);
        PutU32At(list, 8, copies);
        for (std::uint32_t i = 0; i < copies; ++i)
            list.insert(list.end(), record.begin(), record.end());
        list.insert(list.end(), one.end() - 1024, one.end());
        return list;
    };

    TempFolder folder;
    const std::string path = folder.File("GraphicsMenu.dxg");
    const std::string refused =
        path + ": picture 2 'big': the list's pictures exceed 64 MiB of pixels (16777216 pixels)";
    struct Case {
        std::uint32_t copies;
        std::string error; // empty: it loads
    };
    // One copy sits on the limit and loads. Two and four copies give the same message, because the
    // running total passes the limit at picture 2 and reading stops there.
    for (const Case& c : {Case{1, ""}, Case{2, refused}, Case{4, refused}}) {
        const std::vector<std::uint8_t> bytes = listOf(c.copies);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before ReadDxgFile opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        EXPECT_LT(bytes.size(), 1024u * 1024u) << c.copies;
        ColorTable256 table{};
        try {
            const std::vector<PictureData> pictures = ReadDxgFile(path, table);
            EXPECT_EQ(c.error, "") << c.copies;
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0].Pixels, big.Pixels);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error) << c.copies;
        }
    }
}
