// The game's data files read from whatever stands at their names: a FIFO or a
// device is refused without being opened, and a file beyond its bound is
// refused before anything is allocated for it.

#include "platform/data_file.h"
#include "platform/dxg_format.h"
#include "platform/dxw_format.h"
#include "tests/support/guarded_fifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DataFileTest : public testing::Test {
  protected:
    fs::path folder;

    void SetUp() override {
        std::string pattern = testing::TempDir() + "data_file_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Link(const std::string& name, const fs::path& target) const {
        fs::create_symlink(target, folder / name);
        return folder / name;
    }
    fs::path File(const std::string& name, const std::string& content) const {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
};

std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST_F(DataFileTest, OnlyARegularFileWithinTheBoundIsRead) {
    GuardedFifo fifo(folder / "fifo");
    fs::create_directory(folder / "sub");
    using Fault = DataFileRead::Fault;
    struct Case {
        const char* what;
        fs::path path;
        bool keepBeginning;
        Fault fault;
        int error;
        mode_t type;
        std::string bytes;
    };
    const Case cases[] = {
        {"a file", File("a", "abcdef"), false, Fault::None, 0, 0, "abcdef"},
        {"an empty file", File("e", ""), false, Fault::None, 0, 0, ""},
        {"a file at the bound", File("b", "abcdefgh"), false, Fault::None, 0, 0, "abcdefgh"},
        {"a file past the bound", File("c", "abcdefghi"), false, Fault::TooLarge, 0, 0, ""},
        {"its beginning", folder / "c", true, Fault::None, 0, 0, "abcdefgh"},
        {"a link to a file", Link("l", "a"), false, Fault::None, 0, 0, "abcdef"},
        {"no file", folder / "none", false, Fault::CannotOpen, ENOENT, 0, ""},
        {"a folder", folder / "sub", false, Fault::NotRegular, 0, S_IFDIR, ""},
        {"a FIFO", fifo.Path(), false, Fault::NotRegular, 0, S_IFIFO, ""},
        {"a link to a FIFO", Link("lf", "fifo"), true, Fault::NotRegular, 0, S_IFIFO, ""},
        {"a link to /dev/zero", Link("z", "/dev/zero"), true, Fault::NotRegular, 0, S_IFCHR, ""},
        {"a link to /dev/null", Link("n", "/dev/null"), false, Fault::NotRegular, 0, S_IFCHR, ""},
    };
    for (const Case& c : cases) {
        const DataFileRead read = ReadRegularFile(c.path.string(), 8, c.keepBeginning);
        EXPECT_EQ(read.Problem, c.fault) << c.what;
        EXPECT_EQ(read.Error, c.error) << c.what;
        EXPECT_EQ(read.FileType, c.type) << c.what;
        EXPECT_EQ(std::string(read.Bytes.begin(), read.Bytes.end()), c.bytes) << c.what;
    }
    EXPECT_FALSE(fifo.WasOpened());
}

TEST_F(DataFileTest, APictureOrSoundListThatIsNoRegularFileOrTooLargeGivesAClearError) {
    GuardedFifo fifo(folder / "GraphicsMenu.dxg");
    // Sparse, and one byte past the larger of the two bounds, on no disk space.
    const fs::path huge = File("Huge", "");
    fs::resize_file(huge, 512u * 1024u * 1024u + 1);
    struct Case {
        fs::path path;
        std::string pictureError, soundError;
    };
    const std::string f = fifo.Path().string(), z = Link("zero", "/dev/zero").string(),
                      h = huge.string();
    const Case cases[] = {
        {f, f + ": is a FIFO, not a picture list", f + ": is a FIFO, not a sound list"},
        {z, z + ": is a device, not a picture list", z + ": is a device, not a sound list"},
        {h, h + ": file is too large for a picture list",
         h + ": file is too large for a sound list"},
    };
    for (const Case& c : cases) {
        ColorTable256 table{};
        EXPECT_EQ(ErrorOf([&] { ReadDxgFile(c.path.string(), table); }), c.pictureError);
        EXPECT_EQ(ErrorOf([&] { ReadDxwFile(c.path.string()); }), c.soundError);
    }
    EXPECT_FALSE(fifo.WasOpened());
}
