// A long stretch of play on the fake platform: random keys, many games in a
// row, each lost game through the game-over screen (and the high-score screen
// when it qualifies) back to a new one. No error may come, the number of live
// sprites stays bounded and the memory stays flat after the first minute.
//
// `make test` plays 30,000 ticks (five minutes of game time); `make soak` sets
// HALVORNE_SOAK_TICKS=360000, an hour.

#include "tests/world/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace world_test;

// The process's peak resident set so far, in KiB.
long PeakRssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int SoakTicks() {
    const char* ticks = std::getenv("HALVORNE_SOAK_TICKS");
    return ticks ? std::atoi(ticks) : 30000;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true; // freed memory is held back in quarantine
#else
constexpr bool Sanitized = false;
#endif

// A careless player: mostly full speed, the other keys held at random for a
// while, torpedoes fired at random; between games, the keys that lead through
// the game-over and high-score screens to the next game.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint32_t seed) : random_(seed) {}

    void Act(World& w) {
        switch (w.F().CurrentScreen) {
        case TGameScreen::gsGame:
            if (--holdFor_ <= 0) {
                holdFor_ = Between(20, 150);
                w.ReleaseAll();
                w.Hold(PhysicalKey::Right, Between(0, 19) != 0);
                w.Hold(PhysicalKey::Left, Between(0, 19) == 0);
                sweepingDown_ = !sweepingDown_;
                w.Hold(sweepingDown_ ? PhysicalKey::Down : PhysicalKey::W, Between(0, 9) != 0);
            }
            if (Between(0, 40) == 0) w.Video.PushKey(vk::Control, ssCtrl);
            break;
        case TGameScreen::gsGameOver:
            w.ReleaseAll();
            // After the pause: a name for a qualifying score, then Enter.
            if (!w.F().Timer1.Enabled() && Between(0, 30) == 0) {
                if (w.F().GameEnterName.Checked && w.F().Edit2.Text.empty())
                    for (int key : {int('S'), int('O'), int('A'), int('K'), '0' + Between(0, 9)})
                        w.Video.PushKey(key);
                w.Video.PushKey(vk::Return);
            }
            break;
        case TGameScreen::gsHighScore:
            if (Between(0, 30) == 0) w.Video.PushKey(vk::Escape);
            break;
        case TGameScreen::gsMainMenu:
            if (Between(0, 30) == 0) w.Video.PushKey(vk::Return);
            break;
        default:
            break;
        }
    }

  private:
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

    std::mt19937 random_;
    int holdFor_ = 0;
    bool sweepingDown_ = false;
};

TEST(Soak, ManyGamesInARowRaiseNoErrorAndStayBoundedInSpritesAndMemory) {
    const int ticks = SoakTicks();
    // The generated pictures and sounds, as the game ships them.
    World w(false);
    for (const char* list : {"GraphicsMenu.dxg", "GraphicsMain.dxg", "Sound.dxw"})
        std::filesystem::copy_file(std::string(HALVORNE_BINARY_DIR "/run/Data/") + list,
                                   std::string("Data/") + list);
    w.Seeds(0x50A4);
    ASSERT_TRUE(w.Start());
    w.DrawNothing();
    RandomPlayer player(20261219);
    std::size_t mostSprites = 0;
    long rssAtMinute = -1;
    int gamesOver = 0, newGames = 0;
    TGameScreen last = w.F().CurrentScreen;
    for (int tick = 1; tick <= ticks; ++tick) {
        player.Act(w);
        w.Ticks(1);
        // The fakes' logs would grow for ever; the game's memory is measured.
        w.Mixer.Log.clear();
        w.Music.Log.clear();
        mostSprites = std::max(mostSprites, w.Root()->Children().size());
        const TGameScreen now = w.F().CurrentScreen;
        gamesOver += now == TGameScreen::gsGameOver && last != now;
        newGames += now == TGameScreen::gsGame && last != now;
        last = now;
        if (tick == 6000) rssAtMinute = PeakRssKiB();
        ASSERT_TRUE(w.Box.Errors.empty()) << "tick " << tick << ": " << w.Box.Errors.front();
    }
    EXPECT_TRUE(w.ErrorLog.str().empty()) << w.ErrorLog.str();
    EXPECT_GE(gamesOver, ticks / 6000) << "games are lost";
    EXPECT_GE(newGames, gamesOver) << "and new ones started";
    // A busy boss level holds about a hundred sprites; without a leak the
    // count never comes near a thousand.
    EXPECT_LT(mostSprites, 1000u);
    RecordProperty("most_sprites", int(mostSprites));
    RecordProperty("games_over", gamesOver);
    if (!Sanitized && ticks > 6000) {
        const long growth = PeakRssKiB() - rssAtMinute;
        RecordProperty("rss_growth_kib", int(growth));
        EXPECT_LE(growth, 2048) << "peak RSS grew by " << growth << " KiB after tick 6000";
    }
}

} // namespace
