// A game from its start to its end: the new game, the levels and the in-game
// frame that runs once a tick after the sprites have moved.

#include "platform/random.h"
#include "platform/rounding.h"
#include "world/boss.h"
#include "world/hazards.h"
#include "world/pickups.h"
#include "world/scenery.h"
#include "world/world.h"

#include <string>

namespace {
constexpr char GamePictures[] = "Data\\GraphicsMain.dxg";
} // namespace

void TMainForm::StartNewGame() {
    SpriteEngine.KillAllOf<TSprite>();
    DXDraw.SetCursor(TCursor::crHidden);
    KeyRepeatDelay = 0;
    CaretBlink = 0;
    Game.BossLevel = false;
    PlayMusic("2");

    // Without its pictures there is no game to show: the error is reported once
    // and the player is back on the main menu with its pictures.
    try {
        LoadPictureList(GamePictures);
    } catch (const std::exception&) {
        SwitchScreen(TGameScreen::gsMainMenu);
        throw;
    }

    Game.Speed = 0;
    Game.Lives = 3;
    Score = 0;
    Game.BlinkTicks = 0;
    Game.MaxSpeed = 8;
    Game.AccelDelay = 30;
    Game.Health = 100;
    Game.SunkInAbyss = false;
    Game.Distance = 0;
    Game.LevelLength = 7000;
    Game.GunsActive = false;
    Game.GunsAmmo = 0;
    Level = 0;
    Game.Invulnerable = true;
    Game.EasyRowArmed = false;
    // A game lost while paused must not start paused.
    Game.Paused = false;
    NextLevel();
}

// The rebuild hands back the life it takes, so a level change never changes
// the number of lives. From level 2 on the finished level pays its bonus.
void TMainForm::NextLevel() {
    if (Game.BossLevel) return;
    Game.InPlay = false;
    ++Level;
    const std::int32_t torpedoesLeft = Game.GunsAmmo;
    const std::int32_t healthLeft = Game.Health;
    ++Game.Lives;
    ByeByeMyCar();
    Game.Distance = 0;
    if (Level != 1) {
        PlaySound("viva");
        const std::int64_t bonus = RoundHalfEven(Game.LevelLength / 1000.0) + torpedoesLeft +
                                   Game.Lives + RoundHalfEven(healthLeft / 3.0) + Level;
        Score = SaturateToInt32(Score + bonus);
        Game.LevelLength += 700;
    }
    Timer_Level.SetEnabled(true);
}

// The banner ends; play resumes unless the player has stopped it meanwhile.
void TMainForm::Timer_LevelTimer() {
    if (!Game.Paused && !GameMainExit.Checked) Game.InPlay = true;
    Timer_Level.SetEnabled(false);
}

namespace {

// The pickup of a lucky draw: mostly bonuses, launchers during the boss fight.
void CreatePickup(TSprite* root, std::int32_t k, bool bossLevel) {
    if (k <= 4) {
        TSprite::Create<TLiveSprite>(root);
    } else if (k <= 20) {
        TSprite::Create<TGunsSprite>(root);
    } else if (k <= 30) {
        TSprite::Create<TShitSprite>(root);
    } else if (k <= 70 || !bossLevel) {
        TSprite::Create<TBonusSprite>(root);
    } else {
        TSprite::Create<TGunsSprite>(root);
    }
}

// The random spawns of one tick. Every draw is made whether or not play runs;
// only a hit while the world runs and moves creates something.
void SpawnAtRandom(TMainForm& f) {
    const TGameState& g = f.Game;
    TSprite* root = f.SpriteEngine.EngineRoot;
    const auto canSpawn = [&g] { return g.InPlay && g.Speed != 0; };

    SeedRandom();
    if (RandomBelow(170) == 5 && canSpawn()) CreatePickup(root, RandomBelow(101), g.BossLevel);
    if (RandomBelow(170) == 15 && canSpawn()) TSprite::Create<TRocksMassovka>(root);
    if (f.Level > 7 && RandomBelow(280) == 15 && canSpawn()) TSprite::Create<TMina>(root);
    if (f.Level > 3 && RandomBelow(280) == 25 && canSpawn()) TSprite::Create<TBigRock>(root);
    if (f.Level > 2 && RandomBelow(1500) == 113 && canSpawn() && !g.BossLevel)
        TSprite::Create<TKrugSprite>(root);
    if (RandomBelow(1600) == 2 && canSpawn()) TSprite::Create<TCrab>(root);
    if (RandomBelow(1550) == 1 && canSpawn()) TSprite::Create<TUlitka>(root);
}

void DrawHudTexts(TMainForm& f) {
    const TGameState& g = f.Game;
    TCanvas& canvas = f.TextCanvas();
    const auto text = [&canvas](int x, int y, TColor colour, int size, const std::string& s) {
        canvas.Font.Color = colour;
        canvas.Font.Size = size;
        canvas.DrawTextAt(x, y, s);
    };
    text(260, 19, clTeal, 16, std::to_string(f.Score));
    text(471, 19, clTeal, 16, std::to_string(std::int64_t(g.Speed) * 10));
    text(74, 31, clTeal, 16, std::to_string(g.Lives));
    text(688, 19, clTeal, 16, std::to_string(f.Level));
    if (g.GunsActive) text(775, g.GunsIndicatorY + 7, clNavy, 16, std::to_string(g.GunsAmmo));
    if (g.ShieldActive)
        text(775, g.ShieldIndicatorY + 7, clNavy, 16, std::to_string(5 - g.ShieldTicks));
    if (g.Paused && !f.GameMainExit.Checked) text(335, 270, clBlack, 30, "PAUSE");
    if (f.Timer_Level.Enabled() && !g.Paused && !f.GameMainExit.Checked)
        text(320, 250, clBlack, 30, "Level " + std::to_string(f.Level));
    f.DXDraw.ReleaseCanvas();
}

} // namespace

void TMainForm::GameFrame() {
    if (Game.GameOver) {
        SwitchScreen(TGameScreen::gsGameOver);
        return;
    }
    SpriteEngine.DrawAll();

    // On every third level covering the distance brings on the boss, whose
    // death ends the level.
    if (Game.Distance >= Game.LevelLength && !Game.BossLevel && Game.Health > 0) {
        if (Level % 3 != 0) {
            NextLevel();
        } else {
            TSprite::Create<TBoss>(SpriteEngine.EngineRoot);
            Game.BossHealth = 100;
        }
    }

    // The engine hum, asked for anew every tick.
    if (Game.Speed > 0) PlaySound("back1");
    if (Game.Speed > 3) PlaySound("forward1");
    if (Game.Speed < 0) PlaySound("back1");

    SpriteEngine.DrawAll();
    SpriteEngine.FreeDead();
    SpawnAtRandom(*this);
    if (Game.InPlay) Game.Distance = SaturateToInt32(std::int64_t(Game.Distance) + Game.Speed);
    DrawHudTexts(*this);
}
