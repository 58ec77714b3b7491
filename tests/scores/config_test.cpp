#include "scores/atomic_file.h"
#include "scores/config.h"
#include "scores/high_scores.h"
#include "tests/scores/standalone_config_host.h"
#include "tests/support/child_process.h"
#include "tests/support/ordinary_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {

// The code of each value these tests write or expect, worked out by hand from
// the alphabet: 8 bits a byte, zeros in front to a multiple of 5, 5 bits a symbol.
std::string Code(const std::string& value) {
    static const std::map<std::string, std::string> codes = {
        {"false", "KMXYU9TV"},
        {"true", "A86DWBV"},
        {"FALSE", "CME0U08V"},
        {"false ", "2PKVY6PMQE"},
        {"\0false"s, "EEKMXYU9TV"},
        {"%%%%%", "D0NN4QQV"},
        {"UK%%%", "47VN4QQV"},
        {"BOB%%", "CQ60DQQV"},
        {"ANN%%", "CV6D9QQV"},
        {"ZED%%", "BQ30CQQV"},
        {"NEG%%", "QM30HQQV"},
        {"BOBBY", "CQ60DXNM"},
        {"ABCDE", "CVADPS3V"},
        {"ABCDEFGHIJ", "CVADPS3VCM20XN44"},
        {"FRANCE%%%%", "CMQD3GN2C0NN4QQV"},
        {"ANONYMOUS%", "CV6D5GNMQ76740MV"},
        {"A%%%%", "CDNN4QQV"},
        {"B%%%%", "CCNN4QQV"},
        {"C%%%%", "CKNN4QQV"},
        {"D%%%%", "CXNN4QQV"},
        {"E%%%%", "C0NN4QQV"},
        {"F%%%%", "CUNN4QQV"},
        {"G%%%%", "C9NN4QQV"},
        {"H%%%%", "QENN4QQV"},
        {"I%%%%", "QDNN4QQV"},
        {"J%%%%", "QCNN4QQV"},
        {"K%%%%", "QKNN4QQV"},
        {"X%%%%", "BENN4QQV"},
        {"Y%%%%", "BDNN4QQV"},
        {"Z%%%%", "BCNN4QQV"},
        {"1%%%%", "PDNN4QQV"},
        {"2%%%%", "PCNN4QQV"},
        {"3%%%%", "PKNN4QQV"},
        {"4%%%%", "PXNN4QQV"},
        {"5%%%%", "P0NN4QQV"},
        {"6%%%%", "PUNN4QQV"},
        {"7%%%%", "P9NN4QQV"},
        {"8%%%%", "6ENN4QQV"},
        {"9%%%%", "6DNN4QQV"},
        {"10%%%", "PDU34QQV"},
        {"11%%%", "PDUN4QQV"},
        {"12%%%", "PDM34QQV"},
        {"77%%%", "P9TN4QQV"},
        {"777%%", "P9TGHQQV"},
        {"-5%%%", "V08N4QQV"},
        {"+5%%%", "VK8N4QQV"},
        {"12", "EKQN"},
        {"100%%", "PDU2EQQV"},
        {"200%%", "PCU2EQQV"},
        {"300%%", "PKU2EQQV"},
        {"400%%", "PXU2EQQV"},
        {"500%%", "P0U2EQQV"},
        {"1000%", "PDU2EKAV"},
        {"1500%", "PD8GEKAV"},
        {"2000%", "PCU2EKAV"},
        {"2400%", "PC82EKAV"},
        {"2500%", "PC8GEKAV"},
        {"9999%", "6D9GNHQV"},
        {"1234567%%%", "PDM2PJA7PUTN4QQV"},
    };
    const auto found = codes.find(value);
    if (found != codes.end()) return found->second;
    ADD_FAILURE() << "no code written out for '" << value << "'";
    return {};
}

std::string Lines(const std::vector<std::string>& values) {
    std::string content;
    for (const std::string& v : values)
        content += (v.empty() ? "" : Code(v)) + "\r\n";
    return content;
}

// What the first save writes: the start values and the built-in table, the
// lines spelt out in the alphabet's symbols.
std::string DefaultContent() {
    const std::string anonymous = "CV6D5GNMQ76740MV\r\n";
    return "KMXYU9TV\r\nA86DWBV\r\nA86DWBV\r\n\r\n\r\n" +            //
           anonymous + "PKU2EKAV\r\n" + anonymous + "PC8GEKAV\r\n" + // 3000, 2500
           anonymous + "PCU2EKAV\r\n" + anonymous + "PD8GEKAV\r\n" + // 2000, 1500
           anonymous + "PDU2EKAV\r\n" + anonymous + "P0U2EQQV\r\n" + // 1000, 500
           anonymous + "PXU2EQQV\r\n" + anonymous + "PKU2EQQV\r\n" + // 400, 300
           anonymous + "PCU2EQQV\r\n" + anonymous + "PDU2EQQV\r\n";  // 200, 100
}

// The built-in table with the entries given by rank changed.
THighScoreTable BuiltInWith(std::initializer_list<std::pair<int, TLocal_HighScores>> changes) {
    THighScoreTable table = DefaultHighScores;
    for (const auto& [rank, entry] : changes)
        table[rank - 1] = entry;
    return table;
}

// What the settings file decides.
struct Settings {
    bool fullScreen = false;
    bool music = true;
    bool sound = true;
    std::string country{};
    std::string name{};
    THighScoreTable table = DefaultHighScores;

    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s) {
    out << "full screen " << s.fullScreen << ", music " << s.music << ", sound " << s.sound
        << ", country '" << s.country << "', name '" << s.name << "', table";
    for (const TLocal_HighScores& e : s.table)
        out << " " << e.Name << ":" << e.Score;
    return out;
}

class ConfigTest : public testing::Test, protected StandaloneConfigHost {
  protected:
    std::filesystem::path folder;
    std::filesystem::path file;

    void SetUp() override {
        std::string pattern = testing::TempDir() + "config_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder = pattern;
        file = folder / "Config.cfg";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Settings Current() const {
        EXPECT_EQ(edit1.Text, country);
        EXPECT_EQ(edit2.Text, playerName);
        return {fullScreen.Checked, music.Checked, sound.Checked, country, playerName, HighScores};
    }

    void Write(const std::string& content) const {
        std::ofstream(file, std::ios::binary) << content;
    }
    std::string Read() const {
        std::ostringstream content;
        content << std::ifstream(file, std::ios::binary).rdbuf();
        return content.str();
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(ConfigTest, WithoutAFileTheStartValuesStandAndTheFirstSaveWritesThemExactly) {
    LoadConfig(host, file);
    EXPECT_EQ(Current(), Settings{});
    EXPECT_EQ(fullScreenClicks, 0);

    SaveConfig(host, file);
    EXPECT_EQ(Read(), DefaultContent());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.cfg"});
    EXPECT_TRUE(messages.Errors.empty());
}

TEST_F(ConfigTest, ReadsEachLineByItsOwnRule) {
    struct Case {
        const char* what;
        std::string content;
        Settings expected;
    };
    const std::string f = "false", t = "true";
    const std::string rank1 = Lines({f, f, f, "", ""});
    std::string noisy;
    for (char c : "KMXYU9TV"s)
        noisy += c + " x\t"s;
    const Case cases[] = {
        {"an empty file asks for full screen", "", {.fullScreen = true}},
        {"the stored true", Lines({t, t, t}), {.fullScreen = true}},
        {"three lines only", Lines({f, f, t}), {.music = false}},
        {"music and sound off", Lines({f, f, f}), {.music = false, .sound = false}},
        {"only the exact word false counts",
         Lines({"FALSE", "false ", "\0false"s}),
         {.fullScreen = true}},
        {"junk inside a line is skipped", Lines({f}) + noisy + "\r\n", {.music = false}},
        {"a six-letter country and a five-letter name",
         Lines({f, t, t, "FRANCE%%%%", "BOBBY"}),
         {.country = "FRANCE", .name = "BOBBY"}},
        {"a name of ten letters", Lines({f, t, t, "", "ABCDEFGHIJ"}), {.name = "ABCDEFGHIJ"}},
        {"a name of five % leaves the entry nameless",
         rank1 + Lines({"%%%%%", "12%%%", "ANN%%", "-5%%%"}),
         {.music = false, .sound = false, .table = BuiltInWith({{1, {"", 12}}, {2, {"ANN", -5}}})}},
        {"empty entry lines keep the built-in entry",
         rank1 + Lines({"", "", "", "777%%", "ZED%%", ""}),
         {.music = false,
          .sound = false,
          .table = BuiltInWith({{2, {"ANONYMOUS", 777}}, {3, {"ZED", 2000}}})}},
        {"lines past the 25th are not read",
         Lines({f,       t,       t,       "",      "",      "A%%%%", "1%%%%", "B%%%%", "2%%%%",
                "C%%%%", "3%%%%", "D%%%%", "4%%%%", "E%%%%", "5%%%%", "F%%%%", "6%%%%", "G%%%%",
                "7%%%%", "H%%%%", "8%%%%", "I%%%%", "9%%%%", "J%%%%", "10%%%", "K%%%%", "11%%%"}),
         {.table = {{{"A", 1},
                     {"B", 2},
                     {"C", 3},
                     {"D", 4},
                     {"E", 5},
                     {"F", 6},
                     {"G", 7},
                     {"H", 8},
                     {"I", 9},
                     {"J", 10}}}}},
    };
    for (const Case& c : cases) {
        StartValues();
        Write(c.content);
        LoadConfig(host, file);
        EXPECT_EQ(Current(), c.expected) << c.what;
        EXPECT_EQ(fullScreenClicks, c.expected.fullScreen ? 1 : 0) << c.what;
        EXPECT_TRUE(messages.Errors.empty()) << c.what;
    }
}

TEST_F(ConfigTest, AScoreThatIsNoNumberIsReportedOnceAndTheRestIsStillRead) {
    Write(Lines({"false", "false", "true", "UK%%%", "BOB%%", "X%%%%", "ABCDE", "Y%%%%", "+5%%%",
                 "Z%%%%", "77%%%"}));
    LoadConfig(host, file);
    EXPECT_EQ(messages.Errors, std::vector<std::string>{"'ABCDE' is not a valid integer value"});
    EXPECT_EQ(
        Current(),
        (Settings{.music = false,
                  .country = "UK",
                  .name = "BOB",
                  .table = BuiltInWith({{1, {"X", 3000}}, {2, {"Y", 2500}}, {3, {"Z", 77}}})}));

    // A score written without its filling decodes with a byte 0 in front, which
    // the message shows as '?'; a value of filling only is empty.
    StartValues();
    messages.Errors.clear();
    Write(Lines({"false", "true", "true", "", "", "", "12"}));
    LoadConfig(host, file);
    EXPECT_EQ(messages.Errors, std::vector<std::string>{"'?12' is not a valid integer value"});
    messages.Errors.clear();
    Write(Lines({"false", "true", "true", "", "", "", "%%%%%"}));
    LoadConfig(host, file);
    EXPECT_EQ(messages.Errors, std::vector<std::string>{"'' is not a valid integer value"});
    EXPECT_EQ(HighScores, DefaultHighScores);
}

TEST_F(ConfigTest, OfAHugeDamagedFileOnlyTheFirstMebibyteIsRead) {
    // Symbol 'E' has the value 0, so the long line decodes to zero bytes.
    const std::string start = Lines({"false", "false", "false"});
    const std::size_t symbolsRead = (1u << 20) - start.size();
    Write(start + std::string(2u << 20, 'E') + "\r\n" + Lines({"BOB%%"}));
    LoadConfig(host, file);
    EXPECT_FALSE(music.Checked);
    EXPECT_EQ(country, std::string((5 * symbolsRead + 7) / 8, '\0'));
    EXPECT_EQ(playerName, "") << "the lines after the cut are not read";
    EXPECT_EQ(HighScores, DefaultHighScores);
}

TEST(TextToInt, TakesAnOptionalMinusAndDigitsWithin32Bits) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"-5", -5},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
        {"", {}},
        {"-", {}},
        {"+5", {}},
        {" 5", {}},
        {"5 ", {}},
        {"0x10", {}},
        {"$10", {}},
        {"1e3", {}},
        {"--5", {}},
        {"5-", {}},
        {"\0"s
         "5",
         {}},
        {"1.0", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << "'" << c.text << "'";
}

TEST_F(ConfigTest, AFullScreenSwitchThatFailsIsReportedAndReadingGoesOn) {
    host.GameFullScreenClick = [] {
        throw std::runtime_error("Display mode cannot be changed (800x600 32bit)");
    };
    Write(Lines({"true", "false", "false", "FRANCE%%%%"}));
    LoadConfig(host, file);
    EXPECT_EQ(messages.Errors,
              std::vector<std::string>{"Display mode cannot be changed (800x600 32bit)"});
    EXPECT_EQ(Current(), (Settings{.music = false, .sound = false, .country = "FRANCE"}));
}

TEST_F(ConfigTest, WhatIsSavedIsReadBackAndSavedAgainUnchanged) {
    fullScreen.Checked = true;
    music.Checked = false;
    edit1.Text = "FRANCE";
    edit2.Text = "ABCDEFGHIJ";
    HighScores = BuiltInWith({{1, {"BOBBY", 1234567}}, {2, {"", 2400}}, {10, {"NEG", -5}}});
    SaveConfig(host, file);
    EXPECT_EQ(country, "FRANCE") << "the filling goes only into the file";
    EXPECT_EQ(playerName, "ABCDEFGHIJ");
    const std::string saved = Read();
    EXPECT_EQ(saved, Lines({"true",       "false",      "true",       "FRANCE%%%%", "ABCDEFGHIJ",
                            "BOBBY",      "1234567%%%", "",           "2400%",      "ANONYMOUS%",
                            "2000%",      "ANONYMOUS%", "1500%",      "ANONYMOUS%", "1000%",
                            "ANONYMOUS%", "500%%",      "ANONYMOUS%", "400%%",      "ANONYMOUS%",
                            "300%%",      "ANONYMOUS%", "200%%",      "NEG%%",      "-5%%%"}));

    StartValues();
    LoadConfig(host, file);
    EXPECT_EQ(Current(), (Settings{.fullScreen = true,
                                   .music = false,
                                   .country = "FRANCE",
                                   .name = "ABCDEFGHIJ",
                                   .table = BuiltInWith({{1, {"BOBBY", 1234567}},
                                                         {2, {"ANONYMOUS", 2400}},
                                                         {10, {"NEG", -5}}})}));
    HighScores[1].Name = "";
    SaveConfig(host, file);
    EXPECT_EQ(Read(), saved);
}

TEST_F(ConfigTest, ASaveThatCannotBeDoneNamesTheFileAndTheReasonAndLeavesNoTrace) {
    std::filesystem::create_directory(file);
    LoadConfig(host, file);
    EXPECT_EQ(Current(), Settings{}) << "a folder named Config.cfg is no settings file";
    EXPECT_EQ(fullScreenClicks, 0);

    struct Case {
        std::filesystem::path target;
        const char* reason;
    };
    const Case cases[] = {
        {file, std::strerror(EISDIR)},
        {folder / "missing" / "Config.cfg", std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        try {
            SaveConfig(host, c.target);
            ADD_FAILURE() << "saved to " << c.target;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Could not save " + c.target.string() + ": " + c.reason);
        }
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.cfg"});

    bool failureShown = false;
    SaveConfigReportingOnce(host, failureShown, file);
    SaveConfigReportingOnce(host, failureShown, file);
    EXPECT_TRUE(failureShown);
    EXPECT_EQ(messages.Errors, std::vector<std::string>{"Could not save " + file.string() + ": " +
                                                        std::strerror(EISDIR)});
}

TEST_F(ConfigTest, ASaveKeepsTheFilesAccessRightsAndItsSymbolicLink) {
    const std::filesystem::path real = folder / "elsewhere.cfg";
    Write("old");
    std::filesystem::rename(file, real);
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real.filename(), file);

    SaveConfig(host, file);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Read(), DefaultContent());
}

TEST_F(ConfigTest, AFreshFileGetsTheUsualRightsLessTheUmask) {
    using std::filesystem::perms;
    struct Case {
        mode_t umask;
        perms rights;
    };
    const Case cases[] = {
        {022, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
        {002, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                  perms::others_read},
        {0, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                perms::others_read | perms::others_write},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        const mode_t before = umask(c.umask);
        SaveConfig(host, file);
        umask(before);
        EXPECT_EQ(std::filesystem::status(file).permissions(), c.rights) << std::oct << c.umask;
    }
}

TEST_F(ConfigTest, ASaveCutOffPartWayLeavesThePreviousFileIntact) {
    SaveConfig(host, file);
    const std::string before = Read();
    const std::string after = Lines({"true", "false", "false"});
    const auto fewBytesThen = [](auto stop) {
        return [stop](int fd, const void* data, std::size_t size) -> ssize_t {
            if (write(fd, data, std::min<std::size_t>(size, 3)) != 3) return -1;
            return stop();
        };
    };

    // A write that fails.
    EXPECT_THROW(WriteFileAtomically(file, after, fewBytesThen([]() -> ssize_t {
                                         errno = ENOSPC;
                                         return -1;
                                     })),
                 std::runtime_error);
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.cfg"});

    // A crash in the middle of the write. The child is forked right here, so it writes
    // into this test's folder (a re-run child would make a folder of its own, which
    // nothing removes) and the leftover temporary file is this test's to see and clear.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(WriteFileAtomically(file, after, fewBytesThen([]() -> ssize_t { _exit(3); })),
                testing::ExitedWithCode(3), "");
    EXPECT_EQ(Read(), before);
    std::vector<std::string> entries = FolderEntries();
    std::erase(entries, "Config.cfg");
    ASSERT_EQ(entries.size(), 1u) << "the cut-off write left its part beside the file";
    EXPECT_EQ(std::filesystem::file_size(folder / entries[0]), 3u);

    WriteFileAtomically(file, after);
    EXPECT_EQ(Read(), after);
}

// --- Files the game must leave alone, and files written by others -----------

namespace {

// A settings file of the player's, unlike the defaults in every line that counts.
std::string PlayersFile() {
    return Lines({"false", "false", "false", "UK%%%", "BOB%%", "ANN%%", "9999%"});
}

std::filesystem::file_type TypeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).type();
}

} // namespace

TEST_F(ConfigTest, AFileTheUserMayNotReadOrWriteIsNeverReplaced) {
    namespace fs = std::filesystem;
    const std::string name = file.string();
    const fs::path real = folder / "real.cfg";
    struct Case {
        const char* what;
        std::function<void()> protect; // after the player's file is written
        std::string loadError;         // empty: it reads
        std::string saveError;
        std::function<void()> unprotect;
    };
    const Case cases[] = {
        {"mode 000", [&] { fs::permissions(file, fs::perms::none); },
         "Could not read " + name + ": Permission denied",
         "Settings not saved: " + name +
             " could not be read (Permission denied) and is kept as it is",
         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }},
        {"mode 0444",
         [&] {
             fs::permissions(file, fs::perms::all & ~fs::perms::owner_write &
                                       ~fs::perms::group_write & ~fs::perms::others_write &
                                       ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                       ~fs::perms::others_exec);
         },
         "", "Could not save " + name + ": Permission denied",
         [&] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }},
        {"mode 0444 behind a symbolic link",
         [&] {
             fs::rename(file, real);
             fs::permissions(real, fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read);
             fs::create_symlink(real.filename(), file);
         },
         "", "Could not save " + name + ": Permission denied",
         [&] {
             fs::remove(file);
             fs::rename(real, file);
             fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
         }},
        {"a folder the user may not write",
         [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove); }, "",
         "Could not save " + name + ": Permission denied",
         [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }},
    };
    ordinary_user::Run(folder, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            StartValues();
            messages.Errors.clear();
            Write(PlayersFile());
            c.protect();
            const fs::perms rights = fs::status(file).permissions();
            try {
                LoadConfig(host, file);
                EXPECT_EQ(c.loadError, "");
                EXPECT_FALSE(music.Checked) << "the file was read";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), c.loadError);
            }
            bool failureShown = false;
            SaveConfigReportingOnce(host, failureShown, file);
            SaveConfigReportingOnce(host, failureShown, file);
            EXPECT_EQ(messages.Errors, std::vector<std::string>{c.saveError});
            EXPECT_EQ(fs::status(file).permissions(), rights);
            c.unprotect();
            EXPECT_EQ(Read(), PlayersFile());
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.cfg"});
        }
    });
}

TEST_F(ConfigTest, ALinkIsFollowedOnlyToARegularFileOrToOneNotThereYet) {
    namespace fs = std::filesystem;
    const std::string name = file.string();
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_directory(folder / "sub");
    struct Case {
        const char* what;
        fs::path target;
        std::string saveError; // empty: saved through the link
    };
    // The devices come last: a fault that would replace them shows on the
    // cases before, and stops the test there.
    const Case cases[] = {
        {"a FIFO", folder / "pipe",
         "Could not save " + name + ": " + (folder / "pipe").string() +
             " is a FIFO, not a regular file"},
        {"a folder", folder / "sub", "Could not save " + name + ": Is a directory"},
        {"a file not there yet", "new.cfg", ""},
        {"a link to a regular file", "hop.cfg", ""},
        {"/dev/null", "/dev/null",
         "Could not save " + name + ": /dev/null is a device, not a regular file"},
        {"/dev/zero", "/dev/zero",
         "Could not save " + name + ": /dev/zero is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        if (HasFailure()) break;
        SCOPED_TRACE(c.what);
        StartValues();
        if (c.target == "hop.cfg") fs::create_symlink("new.cfg", folder / "hop.cfg");
        fs::remove(file);
        fs::create_symlink(c.target, file);
        const fs::path target = c.target.is_absolute() ? c.target : folder / c.target;
        const fs::file_type type = TypeOf(target);

        LoadConfig(host, file); // nothing to read, and no wait for a writer
        EXPECT_EQ(Current(), Settings{});
        try {
            SaveConfig(host, file);
            EXPECT_EQ(c.saveError, "");
            EXPECT_EQ(Read(), DefaultContent());
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.saveError);
            EXPECT_EQ(TypeOf(target), type) << "the link's target was replaced";
        }
        EXPECT_TRUE(fs::is_symlink(file));
    }
    EXPECT_TRUE(fs::is_symlink(folder / "hop.cfg"));

    // A FIFO of that name itself.
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << std::strerror(errno);
    LoadConfig(host, file);
    try {
        SaveConfig(host, file);
        ADD_FAILURE() << "saved over a FIFO";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(),
                  "Could not save " + name + ": " + name + " is a FIFO, not a regular file");
    }
    EXPECT_EQ(TypeOf(file), fs::file_type::fifo);
}

TEST_F(ConfigTest, LinesEndWithCrLfOrWithACrOrAnLfAlone) {
    const std::vector<std::string> values = {"false", "false", "true", "UK%%%",
                                             "",      "ANN%%", "777%%"};
    struct Case {
        const char* what;
        std::vector<const char*> ends; // used in turn
    };
    const Case cases[] = {
        {"CR LF", {"\r\n"}},
        {"CR", {"\r"}},
        {"LF", {"\n"}},
        {"all three", {"\n", "\r", "\r\n"}},
    };
    for (const Case& c : cases) {
        std::string content;
        for (std::size_t i = 0; i < values.size(); ++i)
            content += (values[i].empty() ? "" : Code(values[i])) + c.ends[i % c.ends.size()];
        StartValues();
        Write(content);
        LoadConfig(host, file);
        EXPECT_EQ(
            Current(),
            (Settings{.music = false, .country = "UK", .table = BuiltInWith({{1, {"ANN", 777}}})}))
            << c.what;
        SaveConfig(host, file);
        EXPECT_EQ(Read(),
                  Lines({"false",      "false",      "true",       "UK%%%",      "",
                         "ANN%%",      "777%%",      "ANONYMOUS%", "2500%",      "ANONYMOUS%",
                         "2000%",      "ANONYMOUS%", "1500%",      "ANONYMOUS%", "1000%",
                         "ANONYMOUS%", "500%%",      "ANONYMOUS%", "400%%",      "ANONYMOUS%",
                         "300%%",      "ANONYMOUS%", "200%%",      "ANONYMOUS%", "100%%"}))
            << c.what << ": written with CR LF";
    }
}

TEST_F(ConfigTest, ASaveRemovesTheTemporariesThatCrashedSavesLeftBehind) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended), self = std::to_string(getpid()),
                      alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"Config.cfg.tmp" + dead + "-0", true},
        {"Config.cfg.tmp" + dead + "-17", true},
        {"Config.cfg.tmp" + self + "-3", true},   // this process's own, from a save cut off
        {"Config.cfg.tmp" + alive + "-0", false}, // a save under way in another process
        {"Config.cfg.tmp", false},
        {"Config.cfg.tmp" + dead, false},
        {"Config.cfg.tmp" + dead + "-", false},
        {"Config.cfg.tmp" + dead + "-1x", false},
        {"Config.cfg.tmpx-1", false},
        {"Config.cfg.tmp-1-0", false},
        {"Other.cfg.tmp" + dead + "-0", false},
    };
    std::vector<std::string> kept = {"Config.cfg", "Config.cfg.tmp" + dead + "-5"};
    std::filesystem::create_directory(folder / kept[1]); // not a file
    for (const Case& c : cases) {
        std::ofstream(folder / c.name) << "left over";
        if (!c.removed) kept.push_back(c.name);
    }
    SaveConfig(host, file);
    std::vector<std::string> entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries, kept);
    EXPECT_EQ(Read(), DefaultContent());
}

TEST_F(ConfigTest, AFileMountedOverItsNameIsWrittenInPlace) {
    // A file bind-mounted over its name cannot be renamed over: EBUSY.
    Write(PlayersFile() + PlayersFile());
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    const ino_t before = inode();
    FileCalls busy;
    busy.Rename = [](const char*, const char*) {
        errno = EBUSY;
        return -1;
    };
    WriteFileAtomically(file, DefaultContent(), busy);
    EXPECT_EQ(Read(), DefaultContent());
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.cfg"});

    // The real thing, where this process may make a mount of its own.
    if (geteuid() != 0) return;
    const std::filesystem::path outside = folder / "outside.cfg";
    std::ofstream(outside, std::ios::binary) << PlayersFile();
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(outside.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(ordinary_user::CannotDropRoot);
        SaveConfig(host, file);
        _exit(Read() == DefaultContent() ? 0 : 1);
    }
    std::string failure;
    const std::optional<int> ended = test_support::AwaitChild(child, "the save through the mount",
                                                              std::chrono::minutes(1), failure);
    ASSERT_TRUE(ended) << failure;
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == ordinary_user::CannotDropRoot) return; // no mounts here
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not go through the mount";
    std::ostringstream written;
    written << std::ifstream(outside, std::ios::binary).rdbuf();
    EXPECT_EQ(written.str(), DefaultContent());
}
