#pragma once
// Replays of whole games: a seed, a script of held keys and pressed keys per
// tick, and a digest of the world after every tick (every live sprite's class,
// position, size and frame, the game state, the level and the score), so that a
// change of behaviour shows as a changed digest.

#include "tests/world/world_fixture.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

namespace world_test {

class Digest {
  public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& value) { Add(&value, sizeof value); }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

inline std::uint64_t WorldDigest(World& w) {
    Digest d;
    for (const auto& child : w.Root()->Children()) {
        const TSprite& s = *child;
        if (s.IsDead()) continue;
        const char* name = typeid(s).name();
        d.Add(name, std::strlen(name));
        d.Add(s.X);
        d.Add(s.Y);
        d.Add(s.Width);
        d.Add(s.Height);
        d.Add(s.Visible);
        d.Add(s.CanCollide);
        if (const auto* image = dynamic_cast<const TImageSprite*>(&s)) {
            d.Add(image->FramePos);
            d.Add(image->FrameSpeed);
        }
    }
    const TGameState& g = w.G();
    for (std::int32_t v :
         {g.Speed, g.Lives, g.Health, g.GunsAmmo, g.ShieldTicks, g.BlinkTicks, g.SpeedTicks,
          g.Distance, g.LevelLength, g.BossHealth, g.CarZ, w.F().Level, w.F().Score})
        d.Add(v);
    for (bool b : {g.InPlay, g.Paused, g.GameOver, g.GunsActive, g.TorpedoInFlight, g.ShieldActive,
                   g.Invulnerable, g.SunkInAbyss, g.Stalled, g.BossLevel, g.EasyRowArmed})
        d.Add(b);
    d.Add(g.BrakeAccum);
    d.Add(g.CarX);
    d.Add(g.CarY);
    d.Add(std::uint8_t(w.F().CurrentScreen));
    return d.Value();
}

// What the player does at a tick, before it runs.
using Script = std::function<void(int tick, World&)>;

// A new game from the main menu, then `ticks` ticks of the script; the digest
// after each tick.
inline std::vector<std::uint64_t> Replay(std::uint32_t seed, const Script& script, int ticks) {
    World w;
    w.Seeds(seed);
    w.StartGame();
    w.DrawNothing();
    std::vector<std::uint64_t> digests;
    digests.reserve(std::size_t(ticks));
    for (int tick = 0; tick < ticks; ++tick) {
        script(tick, w);
        w.Ticks(1);
        digests.push_back(WorldDigest(w));
    }
    return digests;
}

// A player who keeps full speed, sweeps up and down, and fires every half second.
inline void SweepingPlayer(int tick, World& w) {
    w.Hold(PhysicalKey::Right);
    const bool down = (tick / 150) % 2 == 0;
    w.Hold(PhysicalKey::S, down);
    w.Hold(PhysicalKey::W, !down);
    if (tick % 50 == 0) w.Video.PushKey(vk::Control, ssCtrl);
}

} // namespace world_test
