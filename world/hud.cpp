#include "world/hud.h"

#include "platform/rounding.h"
#include "world/world.h"

TPanel::TPanel(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "panel");
    X = 0;
    Y = 0;
    Z = 800;
}

THelthLine::THelthLine(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "helthLine");
    X = 72;
    Y = 9;
    Z = 801;
}

// The bar keeps its last size while play is stopped. During the boss fight it
// makes room for the boss's bar below it.
void THelthLine::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    if (!g.InPlay) return;
    Width = g.Health;
    Height = g.BossLevel ? 10 : 20;
}

TIndexRadar::TIndexRadar(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "radar");
    X = 690;
    Y = 490;
    Z = 800;
    LoopFrames(*this, 0.1);
}

// The dot starts by the level's place in the three-level cycle of the boss.
TIndexRadarPixel::TIndexRadarPixel(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "radar_pixel");
    static constexpr double StartX[] = {776, 760, 744};
    X = StartX[((MainForm->Level - 1) % 3 + 3) % 3];
    Y = 539;
    Z = 801;
    BaseX = X;
}

// Sixteen pixels right of BaseX at the start of the level, at BaseX once the
// distance is covered, and further left during the boss fight.
void TIndexRadarPixel::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    const double left = double(std::int64_t(16) * (std::int64_t(g.LevelLength) - g.Distance));
    X = BaseX + left / g.LevelLength;
}

// Made with the boss's health of that moment, which may still be the last
// boss's: a width of zero or less draws nothing.
TBossHelthLine::TBossHelthLine(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "BossHelthLine");
    X = 72;
    Y = 19;
    Z = 801;
    Width = GameState().BossHealth;
    Height = 10;
}

void TBossHelthLine::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    if (g.InPlay) Width = g.BossHealth;
    if (g.BossHealth <= 0) Kill();
}

TIndexGuns::TIndexGuns(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "ind_guns");
    X = 725;
    Y = 440;
    Z = 10;
    GameState().GunsIndicatorY = SaturateToInt32(RoundHalfEven(Y));
}

void TIndexGuns::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    if (!GameState().GunsActive) Kill();
}

TIndexShit::TIndexShit(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "ind_shit");
    X = 725;
    Y = 390;
    Z = 10;
    GameState().ShieldIndicatorY = SaturateToInt32(RoundHalfEven(Y));
}

void TIndexShit::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    if (!GameState().ShieldActive) Kill();
}
