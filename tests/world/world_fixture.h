#pragma once
// A whole game on the fake platform: the shell's window with the game's
// pictures at the generated art's sizes, a scripted seed source, scripted
// held keys, and helpers to look into the world.

#include "platform/random.h"
#include "tests/app/shell_fixture.h"
#include "world/game_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace world_test {

// The seed that makes the next draw of RandomBelow(n) give `want`, found by
// stepping the generator by its published formula (not by the game's code).
inline std::uint32_t SeedDrawing(std::int32_t n, std::int32_t want) {
    for (std::uint64_t s = 0; s < (1ull << 32); ++s) {
        const std::uint32_t next = std::uint32_t(s) * 134775813u + 1u;
        if (std::int32_t((std::uint64_t(std::uint32_t(n)) * next) >> 32) == want)
            return std::uint32_t(s);
    }
    return 0;
}

class World : public shell_test::Shell {
  public:
    explicit World(bool writeData = true) : Shell(writeData) { Seeds(0x5EED); }
    World(IFontRenderer& fonts, bool writeData) : Shell(fonts, writeData) { Seeds(0x5EED); }
    ~World() { SetSeedSource({}); }

    // The names of the effects started since the last call, in order.
    std::vector<std::string> SoundsPlayed() {
        std::vector<std::string> names;
        for (const std::string& line : Mixer.Log)
            if (line.rfind("start ", 0) == 0) names.push_back(line.substr(line.find(' ', 6) + 1));
        Mixer.Log.clear();
        return names;
    }

    // Every SeedRandom takes the next number of a fixed sequence.
    void Seeds(std::uint32_t first) {
        next_ = first;
        SetSeedSource([this] {
            next_ = next_ * 1103515245u + 12345u;
            return next_;
        });
    }
    // Every SeedRandom gives this seed, until the next call of Seeds.
    void FixedSeed(std::uint32_t seed) {
        SetSeedSource([seed] { return seed; });
    }

    // Start-up, then a new game as Enter on the main menu starts it; the level
    // banner is left to run.
    void StartGame() {
        ASSERT_TRUE(Start());
        // The recording mixer names each sound's sample by the sound's name.
        for (int i = 0; i < F().DXWaveList.ItemCount(); ++i) {
            const TDXWaveItem& w = F().DXWaveList.WaveAt(i);
            Mixer.SampleNames[w.Sample] = w.Name;
        }
        F().FormKeyDown(vk::Return, 0);
        ASSERT_EQ(F().CurrentScreen, TGameScreen::gsGame);
    }

    // The rules run on as before, but no sprite is drawn and no frame kept:
    // long replays go faster.
    void DrawNothing() {
        Video.KeepFrames = false;
        F().SpriteEngine.SetSurface(nullptr);
    }

    void Hold(PhysicalKey key, bool held = true) { Video.Held[std::size_t(key)] = held; }
    void ReleaseAll() { Video.Held.fill(false); }

    TGameState& G() { return F().Game; }
    TSprite* Root() { return F().SpriteEngine.EngineRoot; }

    // The classes of the root's children, in creation order, the dead left out.
    template <class T> int Count() { return int(SpritesOf<T>().size()); }
    template <class T> T* First() {
        auto all = SpritesOf<T>();
        return all.empty() ? nullptr : all.front();
    }

  private:
    std::uint32_t next_ = 0;
};

} // namespace world_test
