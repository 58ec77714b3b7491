#pragma once
// What the game's sprites reach through the main window: the game state, the
// engine root, the pictures and the sounds. The game runs inside one window,
// MainForm, for the whole run.

#include "app/main_form.h"
#include "platform/sprite_engine.h"
#include "world/game_state.h"

#include <cstdint>
#include <limits>
#include <string>

inline TGameState& GameState() {
    return MainForm->Game;
}
inline TSprite* EngineRoot() {
    return MainForm->SpriteEngine.EngineRoot;
}
inline void PlayGameSound(const std::string& name) {
    MainForm->PlaySound(name);
}

// The named game picture with the sprite sized to its frame.
inline void UsePicture(TImageSprite& sprite, const std::string& name) {
    sprite.Picture = MainForm->ImageList.FindPicture(name);
    sprite.Width = sprite.Picture->FrameWidth;
    sprite.Height = sprite.Picture->FrameHeight;
}

// A looped animation through every frame of the sprite's picture.
inline void LoopFrames(TImageSprite& sprite, double frameSpeed) {
    sprite.FramePos = 0;
    sprite.FrameCount = sprite.Picture->FrameTotal;
    sprite.FrameLooped = true;
    sprite.FrameSpeed = frameSpeed;
}

// Sums of move counts that never wrap, however long play stands still.
inline std::int32_t AddMoveCount(std::int32_t age, int moveCount) {
    std::int32_t sum;
    if (__builtin_add_overflow(age, moveCount, &sum))
        return moveCount > 0 ? std::numeric_limits<std::int32_t>::max()
                             : std::numeric_limits<std::int32_t>::min();
    return sum;
}

// A 64-bit result held in 32 bits: positions far off the screen saturate
// rather than wrap.
inline std::int32_t SaturateToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}
