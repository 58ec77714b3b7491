/*
 * Round-trips sound lists through the DXW writer and reader, and decodes small WAV images into
 * 16-bit samples. Both halves test damage in the same way: they overwrite or cut a good byte
 * vector at a known offset and look for an expected phrase in the exception's text. The offsets
 * are tied to the first sample item and to a plain 44-byte WAV header, so they must move when that
 * data does.
 */
#include "platform/dxw_format.h"
#include "platform/wav_format.h"
#include "tests/platform/sound_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace sound_fixtures;

namespace {

// The items cover both looped states, limits 0, 1 and 2, and a sound with no wave bytes. The first
// name must keep four characters, because the damage offsets 16 and 19 depend on it.
std::vector<WaveData> SampleList() {
    return {
        {"boom", false, 0, SquareWav(100)},
        {"back1", true, 1, SquareWav(7)},
        {"Button_Up", false, 2, {}},
    };
}

std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
    try {
        ReadDxwBytes(bytes.data(), bytes.size(), "Sound.dxw");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The returned path owns nothing, so a caller has to remove the folder itself at the end of its
// test.
std::filesystem::path TempDir() {
    return FreshTempFolder("halvorne_dxw_");
}

} // namespace

TEST(DxwFormat, WrittenListReadsBackItemForItem) {
    auto dir = TempDir();
    std::string path = (dir / "Sound.dxw").string();
    WriteDxwFile(path, SampleList());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::vector<WaveData> back = ReadDxwFile(path);
    std::vector<WaveData> want = SampleList();
    ASSERT_EQ(back.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(back[i].Name, want[i].Name);
        EXPECT_EQ(back[i].Looped, want[i].Looped);
        EXPECT_EQ(back[i].MaxPlayingCount, want[i].MaxPlayingCount);
        EXPECT_EQ(back[i].Wav, want[i].Wav);
    }
    // An empty list is a valid list.
    WriteDxwFile(path, {});
    // The empty list was written over the three-item file, so this also shows that the old
    // contents are gone.
    EXPECT_TRUE(ReadDxwFile(path).empty());
    std::filesystem::remove_all(dir);
}

TEST(DxwFormat, DamagedFilesGiveAnErrorNamingTheFileAndTheFault) {
    const std::vector<std::uint8_t> good = EncodeDxw(SampleList(), "x");
    // Overwrites bytes in a copy without growing it, so at + bytes.size() must stay within the
    // good list.
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = good;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            b[at + i] = bytes[i];
        return b;
    };
    auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
    };
    // The first item starts at 10: name length, "boom", looped at 16, limit at 17, wave length
    // at 19.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Numbers are little-endian: a 4 at offset 6 changes just the low byte of the count, turning 3
    // into 4, and the reader then misses item 4. Lengths are unsigned, so bytes of 0xFF read as
    // 65535 or 4294967295 rather than -1. The last item has no wave bytes, so cutting three bytes
    // off the end takes them from its four-byte wave length, and the error names item 3.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"bad magic", with(0, {'R'}), "bad magic"},
        {"other version", with(4, {2, 0}), "version 2"},
        {"huge item count", with(6, {0xFF, 0xFF, 0xFF, 0x7F}), "more than the file can hold"},
        {"count above the items", with(6, {4}), "item 4"},
        {"empty name", with(10, {0, 0}), "empty name"},
        {"name past the end", with(10, {0xFF, 0xFF}), "name needs 65535 bytes"},
        {"control character in name", with(12, {'\n'}), "control character"},
        {"looped flag 2", with(16, {2}), "looped flag of 2"},
        {"wave past the end", with(19, {0xFF, 0xFF, 0xFF, 0xFF}), "wave needs 4294967295 bytes"},
        {"truncated in the header", cut(7), "the header needs"},
        {"truncated in a wave", cut(good.size() - 3), "item 3"},
        {"stray bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "1 stray bytes"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find("Sound.dxw: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(DxwFormat, MissingFileAndUnwritableItemsAreRefused) {
    auto dir = TempDir();
    std::string path = (dir / "none.dxw").string();
    try {
        ReadDxwFile(path);
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": cannot open sound list (No such file or directory)");
    }
    try {
        ReadDxwFile(dir.string());
        ADD_FAILURE() << "a folder was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
    }
    // The limit takes two bytes in the file, so -1 and 70000 fall outside 0 to 65535. Nothing
    // exists at the path beforehand, so the check after each throw shows that a refused write
    // leaves no file behind.
    for (const WaveData& bad : {WaveData{"", false, 0, {}}, WaveData{"a", false, -1, {}},
                                WaveData{"a", false, 70000, {}}, WaveData{"a\tb", false, 0, {}}}) {
        EXPECT_THROW(WriteDxwFile(path, {bad}), std::runtime_error) << bad.Name;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_THROW(WriteDxwFile((dir / "no/such/folder.dxw").string(), SampleList()),
                 std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(WavFormat, DecodesSixteenAndEightBitPcm) {
    // Bytes pair up low first: 01 80 is 0x8001, or -32767, and FF 7F is 32767. Left and right
    // count as separate samples, so one stereo frame gives two.
    DecodedWave w16 = DecodeWav(MakeWav(11025, 2, 16, {0x01, 0x80, 0xFF, 0x7F, 0x00}), "w");
    EXPECT_EQ(w16.SampleRate, 11025);
    EXPECT_EQ(w16.Channels, 2);
    EXPECT_EQ(w16.Samples, (std::vector<std::int16_t>{-32767, 32767})) << "the odd byte is dropped";
    // Eight-bit samples are unsigned around 128 and are scaled by 256: 255 becomes (255 - 128) *
    // 256 = 32512, and 0 becomes -32768.
    DecodedWave w8 = DecodeWav(MakeWav(8000, 1, 8, {0, 128, 255}), "w");
    EXPECT_EQ(w8.Samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
}

TEST(WavFormat, SkipsUnknownChunksWithTheirPadByte) {
    std::vector<std::uint8_t> wav = MakeWav(8000, 1, 8, {1, 2});
    // Insert a "LIST" chunk of odd length (3 + pad) between "WAVE" and "fmt ".
    std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 lies right after "WAVE". If the pad byte were not skipped, the next chunk id would
    // be read one byte early and "fmt " would be missed.
    wav.insert(wav.begin() + 12, extra.begin(), extra.end());
    EXPECT_EQ(DecodeWav(wav, "w").Samples.size(), 2u);
}

TEST(WavFormat, RefusesDamagedOrUnsupportedWaves) {
    const std::vector<std::uint8_t> good = MakeWav(22050, 1, 16, {0, 0, 0, 0});
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = good;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            b[at + i] = bytes[i];
        return b;
    };
    // fmt body at 20: tag 20, channels 22, rate 24, block 32, bits 34; data id at 36, length 40.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Mono 16-bit sound has blocks of 1 * 2 = 2 bytes, so a stored 4 contradicts the other fields.
    // Renaming "fmt " to "junk" turns it into an unknown chunk to skip, which leaves the data
    // without a format before it. Cutting at 36 ends the file just after the format chunk.
    const Case cases[] = {
        {"not RIFF", with(0, {'X'}), "no RIFF WAVE"},
        {"too short", {'R', 'I', 'F', 'F'}, "no RIFF WAVE"},
        {"compressed", with(20, {2}), "not plain PCM"},
        {"six channels", with(22, {6}), "6 channels"},
        {"24-bit", with(34, {24}), "24-bit"},
        {"rate zero", with(24, {0, 0, 0, 0}), "sample rate 0"},
        {"block size", with(32, {4}), "block size"},
        {"fmt too short", with(16, {8}), "format chunk is too short"},
        {"data past the end", with(40, {0xFF, 0xFF, 0xFF, 0xFF}), "'data' chunk runs past"},
        {"no data", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
        {"no fmt", with(12, {'j', 'u', 'n', 'k'}), "data comes before its format"},
    };
    for (const Case& c : cases) {
        try {
            DecodeWav(c.bytes, "\"boom\"");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::runtime_error& e) {
            std::string error = e.what();
            EXPECT_NE(error.find("\"boom\": "), std::string::npos) << c.what << ": " << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        }
    }
}
