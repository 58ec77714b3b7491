#pragma once
// The state of a game: speed, lives, health, torpedoes, shield, level progress
// and the boss. One instance lives in the main window for the whole run; none of
// it is saved. What a new game resets and what carries over from the last game
// is StartNewGame's to say.

#include <cstdint>

struct TGameState {
    // Cruising speed of the submarine and scroll speed of the world.
    std::int32_t Speed = 0;
    std::int32_t MaxSpeed = 0;
    std::int32_t Lives = 0;
    std::int32_t Health = 0;
    // The world runs: sprites move, spawns happen, Distance grows.
    bool InPlay = false;
    bool Paused = false;
    // The last life is lost; the next frame hands over to the game-over screen.
    bool GameOver = false;
    // The torpedo launcher is armed, with GunsAmmo torpedoes left.
    bool GunsActive = false;
    std::int32_t GunsAmmo = 0;
    bool TorpedoInFlight = false;
    bool ShieldActive = false;
    // Seconds of shield used: ticks of the shield timer.
    std::int32_t ShieldTicks = 0;
    // The submarine has just (re)started: it loses no health and blinks.
    bool Invulnerable = false;
    std::int32_t BlinkTicks = 0;
    // The submarine touched the abyss and only sinks.
    bool SunkInAbyss = false;
    // The submarine coasted to a stop on the boss level; up and down are blocked.
    bool Stalled = false;
    // Tick counter of the speed model, shared by accelerating, coasting and stalling.
    std::int32_t SpeedTicks = 0;
    std::int32_t AccelDelay = 0;
    // The left key's brake accumulator, in 32-bit precision: ten additions of 0.1
    // reach 1.0.
    float BrakeAccum = 0;
    std::int32_t Distance = 0;
    std::int32_t LevelLength = 0;
    bool BossLevel = false;
    std::int32_t BossHealth = 0;
    // The next easy fish that the submarine or the abyss catches brings a new row.
    bool EasyRowArmed = false;
    // The submarine's position and draw order after its last step in play.
    double CarX = 0;
    double CarY = 0;
    std::int32_t CarZ = 0;
    // Where the torpedo and shield indicators stand; their numbers go beside them.
    std::int32_t GunsIndicatorY = 0;
    std::int32_t ShieldIndicatorY = 0;
};
