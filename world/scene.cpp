// The scene rebuild, at the start of every level and after every lost life,
// and the spawners through which the enemies enter the game.

#include "platform/random.h"
#include "platform/rounding.h"
#include "world/boss.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/scenery.h"
#include "world/submarine.h"
#include "world/triggers.h"
#include "world/world.h"

#include <array>
#include <vector>

namespace {

using Spawner = void (TMainForm::*)(std::int32_t offset);

struct Spawn {
    Spawner Routine;
    std::int32_t Offset;
};

constexpr Spawner Row = &TMainForm::CreateEasyFishRow;
constexpr Spawner Pila = &TMainForm::CreatePilaFish;
constexpr Spawner Konek = &TMainForm::CreateKonekFish;
constexpr Spawner Skat = &TMainForm::CreateSkatFish;
constexpr Spawner Shark = &TMainForm::CreateSharkFish;

// The first enemies of levels 1 to 20, in call order.
const std::array<std::vector<Spawn>, 20>& SpawnTable() {
    static const std::array<std::vector<Spawn>, 20> table = {{
        {{Row, 0}},
        {{Row, 0}, {Pila, 40}},
        {{Pila, 0}, {Konek, 0}},
        {{Row, 0}, {Shark, 20}},
        {{Pila, 0}, {Shark, 0}},
        {{Konek, 0}, {Shark, 0}},
        {{Pila, 0}, {Skat, 0}},
        {{Skat, 0}, {Shark, 0}},
        {{Konek, 0}, {Skat, 0}},
        {{Pila, 0}, {Row, 20}, {Konek, 0}},
        {{Shark, 0}, {Skat, 0}},
        {{Pila, 0}, {Shark, 0}, {Skat, 80}},
        {{Row, 20}, {Konek, 0}, {Skat, 80}},
        {{Row, 20}, {Shark, 0}, {Skat, 80}},
        {{Konek, 0}, {Shark, 0}, {Skat, 80}},
        {{Row, 20}, {Pila, 0}, {Konek, 0}, {Skat, 80}},
        {{Skat, 0}, {Skat, 490}},
        {{Pila, 0}, {Konek, 0}, {Skat, 0}},
        {{Shark, 0}, {Shark, 500}, {Skat, 0}},
        {{Row, 20}, {Shark, 0}, {Shark, 500}, {Skat, 0}},
    }};
    return table;
}

// The kinds the random rule draws from, by the number drawn.
constexpr std::array<Spawner, 4> FishKinds = {Pila, Shark, Skat, Konek};

// Beyond level 20: perhaps a row, then 1 to about Level / 4.3 enemies of random
// kinds, each at an offset of its own.
void SpawnRandomEnemies(TMainForm& f) {
    SeedRandom();
    if (RandomBelow(2) == 1) f.CreateEasyFishRow(RandomBelow(100));
    const auto range = SaturateToInt32(RoundHalfEven(f.Level / 4.3));
    const std::int32_t count = RandomBelow(range) + 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const Spawner kind = FishKinds[std::size_t(RandomBelow(4))];
        (f.*kind)(RandomBelow(100));
    }
}

} // namespace

void TMainForm::ByeByeMyCar() {
    Game.InPlay = false;
    --Game.Lives;
    Game.Health = 100;
    Game.GunsActive = false;
    Game.TorpedoInFlight = false;
    Game.GunsAmmo = 0;
    Game.Speed = 0;
    Timer_Nitro.SetEnabled(false);
    Game.ShieldTicks = 0;
    Game.ShieldActive = false;
    if (Game.Lives <= 0) {
        Game.GameOver = true;
        return;
    }

    SpriteEngine.KillAllOf<TSprite>();
    TSprite* root = SpriteEngine.EngineRoot;

    TSprite::Create<TScrollBackground>(root);
    TSprite::Create<TScrollBackground2>(root);
    TSprite::Create<TCarSprite>(root);
    TSprite::Create<Tcr_prSprite>(root);
    TSprite::Create<TMarker>(root);
    TSprite::Create<TPropast>(root);
    if (Game.BossLevel)
        TSprite::Create<TBoss>(root);
    else
        Game.Invulnerable = true;

    if (Level >= 1 && Level <= 20) {
        for (const Spawn& spawn : SpawnTable()[std::size_t(Level - 1)])
            (this->*spawn.Routine)(spawn.Offset);
    } else {
        SpawnRandomEnemies(*this);
    }

    TSprite::Create<TPanel>(root);
    TSprite::Create<THelthLine>(root);
    TSprite::Create<TIndexRadar>(root);
    TSprite::Create<TIndexRadarPixel>(root);

    // The rebuild swept the exit dialog away with the rest: it is still open,
    // so it shows again, and play stays stopped under it or under a pause.
    if (GameMainExit.Checked) ShowExitDialog();
    Game.InPlay = !Game.Paused && !GameMainExit.Checked;
}

// A row of seven easy fish around a random depth.
void TMainForm::CreateEasyFishRow(std::int32_t offset) {
    SeedRandom();
    const std::int32_t d = 100 - RandomBelow(201);
    static constexpr std::array<std::array<std::int32_t, 2>, 7> Formation = {{
        {860, 250},
        {835, 270},
        {800, 300},
        {860, 310},
        {885, 285},
        {840, 330},
        {880, 340},
    }};
    for (const auto& [x, y] : Formation)
        TSprite::Create<TEasyFish>(SpriteEngine.EngineRoot,
                                   SaturateToInt32(std::int64_t(offset) + x), d + y);
}

namespace {

// One fish of a kind at a random depth from bottom - range + 1 to bottom.
template <class Fish>
void SpawnFish(TMainForm& f, std::int64_t x, std::int32_t bottom, std::int32_t range) {
    SeedRandom();
    const std::int32_t y = bottom - RandomBelow(range);
    TSprite::Create<Fish>(f.SpriteEngine.EngineRoot, SaturateToInt32(x), y);
}

} // namespace

void TMainForm::CreatePilaFish(std::int32_t offset) {
    SpawnFish<TPilaFish>(*this, std::int64_t(offset) + 860, 500, 401);
}

void TMainForm::CreateKonekFish(std::int32_t offset) {
    SpawnFish<TKonekFish>(*this, std::int64_t(offset) + 860, 500, 401);
}

void TMainForm::CreateSkatFish(std::int32_t offset) {
    SpawnFish<TSkatFish>(*this, std::int64_t(offset) + 900, 400, 201);
}

void TMainForm::CreateSharkFish(std::int32_t offset) {
    SpawnFish<TSharkFish>(*this, std::int64_t(offset) + 860, 500, 401);
}
