#include "world/hazards.h"

#include "platform/random.h"
#include "platform/rounding.h"
#include "world/triggers.h"
#include "world/world.h"

#include <cmath>

TFish::TFish(TSprite* parent, std::int32_t x, std::int32_t y, const char* picture,
             const char* hitPicture, double rearmBelowX)
    : TImageSprite(parent), hitPictureName_(hitPicture), rearmBelowX_(rearmBelowX) {
    UsePicture(*this, picture);
    SeedRandom();
    X = x;
    Y = y;
    Z = 2;
}

// A fish is tested where it stood before this frame's move. Made harmless, it
// shows its hit picture and is armed again once it is past the left edge, so
// that the abyss catches it like any other.
void TFish::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    if (ReseedEveryFrame) SeedRandom();
    const TRect before = GetBounds();
    if (GameState().InPlay) Swim(moveCount);
    Age = AddMoveCount(Age, moveCount);
    if (!CanCollide) {
        // Found once; shown, at its own size and standing still, in every frame.
        if (!hitPicture_) hitPicture_ = MainForm->ImageList.FindPicture(hitPictureName_);
        Picture = hitPicture_;
        Width = Picture->FrameWidth;
        Height = Picture->FrameHeight;
        FrameCount = 0;
    }
    if (X < rearmBelowX_) CanCollide = true;
    CatchIfCarriedPastTheAbyss(before);
}

// After a long pause a saw fish's step can be longer than the abyss is wide:
// it would land beyond it unseen and never come back. A fish that one step has
// carried from right of the abyss to wholly left of it is caught as the abyss
// would have caught it. Only a step longer than the fish is wide can do that,
// so the abyss is looked for only then.
void TFish::CatchIfCarriedPastTheAbyss(const TRect& before) {
    const TRect after = GetBounds();
    if (IsDead() || !CanCollide || std::int64_t(before.Left) - after.Left <= Width) return;
    for (const auto& child : EngineRoot()->Children()) {
        auto* abyss = dynamic_cast<TPropast*>(child.get());
        if (!abyss || abyss->IsDead() || !abyss->CanCollide) continue;
        const TRect area = abyss->GetBounds();
        const bool wasRightOfIt = before.Left >= area.Right;
        const bool isLeftOfIt = after.Right <= area.Left;
        const bool atItsDepth = after.Top < area.Bottom && area.Top < after.Bottom;
        if (wasRightOfIt && isLeftOfIt && atItsDepth) {
            bool done = false;
            abyss->HandleCollision(this, done);
            return;
        }
    }
}

TEasyFish::TEasyFish(TSprite* parent, std::int32_t x, std::int32_t y)
    : TFish(parent, x, y, "easyFish", "easyFish_s", -100) {
    LoopFrames(*this, 0.2);
    ReseedEveryFrame = true;
}

// The rows come in waves and jitter.
void TEasyFish::Swim(int) {
    const double speed = GameState().Speed;
    const std::int32_t a = RandomBelow(2);
    const std::int32_t b = RandomBelow(3);
    X = X - speed - 0.5 + 0.4 * a;
    Y = Y + 2 * std::cos(double(Age / 20)) + 0.25 * (1 - b);
}

TPilaFish::TPilaFish(TSprite* parent, std::int32_t x, std::int32_t y)
    : TFish(parent, x, y, "pilaFish", "pilaFish_s", -100) {}

// The saw fish speeds up by a pixel a frame for every 16 move counts of its
// life, and is the one hazard whose move scales with the move count.
void TPilaFish::Swim(int moveCount) {
    X = X - GameState().Speed - 1.5 * moveCount - double(Age / 16);
}

TKonekFish::TKonekFish(TSprite* parent, std::int32_t x, std::int32_t y)
    : TFish(parent, x, y, "Konek", "konekFish_s", -100) {
    LoopFrames(*this, 0.2);
}

void TKonekFish::Swim(int) {
    X = X - GameState().Speed / 1.5 - 2.5;
}

TSkatFish::TSkatFish(TSprite* parent, std::int32_t x, std::int32_t y)
    : TFish(parent, x, y, "skat", "skatFish_s", -100) {
    LoopFrames(*this, 0.0625);
}

// The skate waves, homes on the submarine's depth and, armed, fires a bolt
// one frame in 220 from where it now stands.
void TSkatFish::Swim(int) {
    const TGameState& g = GameState();
    const double y = Y;
    X = X - g.Speed - 1;
    Y = y - 3 * std::cos(double(Age / 10)) - (y - g.CarY) / 85;
    if (RandomBelow(220) == 17 && CanCollide)
        TSprite::Create<TMolniaSkata>(EngineRoot(), SaturateToInt32(RoundHalfEven(X) - 10),
                                      SaturateToInt32(RoundHalfEven(Y)));
}

TSharkFish::TSharkFish(TSprite* parent, std::int32_t x, std::int32_t y)
    : TFish(parent, x, y, "shark", "sharkFish_s", -120) {
    LoopFrames(*this, 0.04);
}

void TSharkFish::Swim(int) {
    const TGameState& g = GameState();
    X = X - 0.2 - g.Speed / 4.0;
    Y = Y - (Y - g.CarY) / 50;
}

TMolniaSkata::TMolniaSkata(TSprite* parent, std::int32_t x, std::int32_t y) : TImageSprite(parent) {
    PlayGameSound("bossMove");
    UsePicture(*this, "molniaSkata");
    X = x;
    Y = double(y) + 5;
    Z = 4;
}

// The bolt ignores the speed; it is removed before it moves.
void TMolniaSkata::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    if (X < -10) Kill();
    if (GameState().InPlay) X -= 16;
}

TMina::TMina(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "mina");
    SeedRandom();
    X = 820;
    Y = 540 + RandomBelow(10);
    Z = 2;
    LoopFrames(*this, 0);
}

// The mine lies on the floor until the submarine is 400 px or less to its left,
// then rises; it goes once it is above the top.
void TMina::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    const TGameState& g = GameState();
    if (g.InPlay) {
        if (X - g.CarX > 400) {
            X = X - g.Speed / 1.3;
        } else {
            FrameSpeed = 0.1;
            X = X - g.Speed / 1.3 - 0.2;
            const std::int32_t b = RandomBelow(3);
            Y = Y - 3.5 + 0.2 * (1 - b);
        }
    }
    if (Y < 0) Kill();
}

TBigRock::TBigRock(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "BigRock");
    SeedRandom();
    X = 810;
    Y = 450 + RandomBelow(60);
    Z = 3;
}

void TBigRock::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    if (GameState().InPlay) X = X - GameState().Speed / 1.3;
    if (X < -200) Kill();
}
