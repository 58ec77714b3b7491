#include "platform/backend/xmp_music.h"

#include "tests/platform/sound_fixtures.h"
#include "tests/platform/xm_builder.h"
#include "tests/support/guarded_fifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <thread>

namespace {

using xm_builder::Cell;
using xm_builder::Module;

class XmpMusicTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = sound_fixtures::FreshTempFolder("halvorne_xmp_"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // Renders `frames` in small pieces, as the audio thread does, and gives the
    // orders seen, each change once.
    std::vector<int> OrdersWhileRendering(TSongHandle song, int frames) {
        std::vector<int> orders = {player.SongGetOrder(song)};
        std::vector<std::int16_t> buffer(2 * 256);
        for (int done = 0; done < frames; done += 256) {
            player.Render(buffer.data(), 256);
            int order = player.SongGetOrder(song);
            if (order != orders.back()) orders.push_back(order);
        }
        return orders;
    }

    std::filesystem::path dir_;
    XmpMusicPlayer player{44100, 2, nullptr};
};

// At speed 1 and 250 BPM a row lasts 441 frames; a pattern of 4 rows 1764.
constexpr int PatternFrames = 4 * 441;

} // namespace

TEST_F(XmpMusicTest, OrderRunsThroughTheSongAndWrapsToZeroAfterTheEnd) {
    Module restartZero;
    Module restartOne;
    restartOne.Restart = 1;
    Module jumpBack; // the last pattern jumps back to order 0 at its second row
    jumpBack.Cells.push_back({2, 1, 1, Cell{0, 0, 0, 0x0B, 0x00}});
    Module twoOrders;
    twoOrders.Orders = xm_builder::CountingOrders(2);
    twoOrders.Restart = 1;
    struct Case {
        const char* what;
        Module module;
        int frames; // to render
        std::vector<int> orders;
    };
    // Each song is played twice through and 100 frames into its third time.
    const Case cases[] = {
        {"restart position 0", restartZero, 6 * PatternFrames + 100, {0, 1, 2, 0, 1, 2, 0}},
        {"restart position 1", restartOne, 6 * PatternFrames + 100, {0, 1, 2, 0, 1, 2, 0}},
        {"pattern jump to order 0",
         jumpBack,
         2 * (2 * PatternFrames + 2 * 441) + 100,
         {0, 1, 2, 0, 1, 2, 0}},
        {"two orders, restart 1", twoOrders, 4 * PatternFrames + 100, {0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        TSongHandle song =
            player.SongLoadFromFile(WriteFile("song.xm", xm_builder::Build(c.module)));
        ASSERT_NE(song, 0u) << c.what;
        EXPECT_EQ(player.SongGetOrder(song), 0) << c.what << ": before playing";
        player.SongPlay(song);
        EXPECT_EQ(OrdersWhileRendering(song, c.frames), c.orders) << c.what;
        player.SongFree(song);
        EXPECT_EQ(player.SongGetOrder(song), 0) << "a freed handle reports 0";
    }
}

TEST_F(XmpMusicTest, PlayingAgainStartsFromTheBeginningAndSilenceWithoutASong) {
    TSongHandle song = player.SongLoadFromFile(WriteFile("song.xm", xm_builder::Build(Module{})));
    std::vector<std::int16_t> buffer(2 * 1024, 1);
    player.Render(buffer.data(), 1024);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 2 * 1024) << "loaded, not playing";

    player.SongPlay(song);
    OrdersWhileRendering(song, PatternFrames + 500);
    EXPECT_EQ(player.SongGetOrder(song), 1);
    player.Render(buffer.data(), 1024);
    EXPECT_GT(std::count_if(buffer.begin(), buffer.end(), [](int v) { return v != 0; }), 100);
    player.SongPlay(song);
    EXPECT_EQ(player.SongGetOrder(song), 0);
    EXPECT_EQ(OrdersWhileRendering(song, PatternFrames - 300), (std::vector<int>{0}));

    // Starting another song stops this one.
    TSongHandle other = player.SongLoadFromFile(WriteFile("other.xm", xm_builder::Build(Module{})));
    player.SongPlay(other);
    OrdersWhileRendering(other, PatternFrames + 500);
    EXPECT_EQ(player.SongGetOrder(other), 1);
    EXPECT_EQ(player.SongGetOrder(song), 0);
}

TEST_F(XmpMusicTest, MissingOrDamagedModulesLoadAsNoSong) {
    const std::vector<std::uint8_t> good = xm_builder::Build(Module{});
    auto damaged = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
        std::vector<std::uint8_t>(5000, 0xAB),
    };
    EXPECT_EQ(player.SongLoadFromFile((dir_ / "none.xm").string()), 0u);
    for (const auto& bytes : refused)
        EXPECT_EQ(player.SongLoadFromFile(WriteFile("bad.xm", bytes)), 0u) << bytes.size();

    // libxmp refuses these or takes what it can; a module it takes must play unharmed.
    std::vector<std::vector<std::uint8_t>> damagedFiles = {
        std::vector<std::uint8_t>(good.begin(), good.begin() + 100),
        std::vector<std::uint8_t>(good.begin(), good.end() - 40),
        damaged(336, 0xFF), // the first pattern's header length
        damaged(343, 0xFF), // its packed size
    };
    for (std::size_t at = 37; at < 80; ++at)
        damagedFiles.push_back(damaged(at, 0xFF));
    // And a few hundred with bytes changed at random places (a fixed seed).
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 134775813u + 1u) >> 8; };
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> b = good;
        for (std::uint32_t k = 0, n = 1 + next() % 8; k < n; ++k)
            b[next() % b.size()] = std::uint8_t(next());
        damagedFiles.push_back(std::move(b));
    }
    // Unharmed: the order stays one of the song's at most 256, a freed song
    // falls silent, and a sound module plays on as it should afterwards.
    std::vector<std::int16_t> buffer(2 * 4096);
    int taken = 0;
    for (const auto& bytes : damagedFiles) {
        TSongHandle song = player.SongLoadFromFile(WriteFile("bad.xm", bytes));
        taken += song != 0;
        player.SongPlay(song);
        for (int k = 0; k < 5; ++k) {
            player.Render(buffer.data(), 4096);
            const int order = player.SongGetOrder(song);
            EXPECT_TRUE(order >= 0 && order < 256) << order;
        }
        player.SongFree(song);
        EXPECT_EQ(player.SongGetOrder(song), 0);
        player.Render(buffer.data(), 4096);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 2 * 4096)
            << "a freed song is silent";
    }
    EXPECT_GT(taken, 0) << "none of the damaged modules reached the player";
    TSongHandle song = player.SongLoadFromFile(WriteFile("good.xm", good));
    player.SongPlay(song);
    EXPECT_EQ(OrdersWhileRendering(song, 3 * PatternFrames + 100), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(XmpMusicTest, FreeingTheSongWhileTheAudioThreadPlaysItIsSafe) {
    std::string path = WriteFile("song.xm", xm_builder::Build(Module{}));
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<std::int16_t> buffer(2 * 64);
        while (!stop)
            player.Render(buffer.data(), 64);
    });
    std::set<TSongHandle> handles;
    for (int i = 0; i < 200; ++i) {
        TSongHandle song = player.SongLoadFromFile(path);
        ASSERT_NE(song, 0u);
        handles.insert(song);
        player.SongPlay(song);
        for (int k = 0; k < 5; ++k) {
            const int order = player.SongGetOrder(song);
            EXPECT_TRUE(order >= 0 && order < 3) << order;
        }
        player.SongFree(song);
        EXPECT_EQ(player.SongGetOrder(song), 0);
    }
    stop = true;
    audio.join();
    EXPECT_EQ(handles.size(), 200u) << "a handle is never given out twice";
    std::vector<std::int16_t> buffer(2 * 1024, 1);
    player.Render(buffer.data(), 1024);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 2 * 1024) << "nothing plays on";
    // The player still plays a song through.
    TSongHandle song = player.SongLoadFromFile(path);
    player.SongPlay(song);
    EXPECT_EQ(OrdersWhileRendering(song, 3 * PatternFrames + 100), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(XmpMusicTest, ASongThatIsAFifoOrADeviceIsSilenceAndNoWait) {
    GuardedFifo fifo(dir_ / "1.xm");
    std::filesystem::create_symlink("/dev/zero", dir_ / "2.xm");
    std::filesystem::create_directory(dir_ / "3.xm");
    for (const char* name : {"1.xm", "2.xm", "3.xm"})
        EXPECT_EQ(player.SongLoadFromFile((dir_ / name).string()), 0u) << name;
    EXPECT_FALSE(fifo.WasOpened());
    // Beside them, a real song still loads.
    EXPECT_NE(player.SongLoadFromFile(WriteFile("4.xm", xm_builder::Build(Module{}))), 0u);
}
