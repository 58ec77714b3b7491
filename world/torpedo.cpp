#include "world/torpedo.h"

#include "platform/random.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/world.h"

void TMainForm::FireTorpedo() {
    TSprite::Create<TBuletSprite>(SpriteEngine.EngineRoot);
}

TBuletSprite::TBuletSprite(TSprite* parent) : TImageSprite(parent) {
    TGameState& g = GameState();
    PlayGameSound("bulet");
    UsePicture(*this, "bulet");
    SeedRandom();
    X = g.CarX + 47;
    Y = g.CarY + 20;
    Z = g.CarZ;
    FrameCount = Picture->FrameTotal;
    FrameLooped = true;
    FrameSpeed = 0.015;
    // Only a torpedo that exists blocks the next one: a launch that failed
    // leaves the launcher free.
    g.TorpedoInFlight = true;
    // Every launch scores, hit or miss.
    ++MainForm->Score;
}

void TBuletSprite::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    if (X > 800) Remove();
    if (GameState().InPlay) X += 20;
}

void TBuletSprite::Remove() {
    Kill();
    GameState().TorpedoInFlight = false;
}

namespace {

// A torpedo hit: the target is made harmless and explodes where it is.
void Explode(TSprite* target) {
    target->CanCollide = false;
    TSprite::Create<TBoomSprite>(EngineRoot(), target->X, target->Y);
    PlayGameSound("boom");
}

} // namespace

void TBuletSprite::HandleCollision(TSprite* other, bool& done) {
    std::int32_t points = 0;
    if (dynamic_cast<TEasyFish*>(other)) {
        // The easy fish is pushed on before it explodes.
        other->X += 30;
        Explode(other);
        points = 5;
    } else if (dynamic_cast<TPilaFish*>(other) || dynamic_cast<TKonekFish*>(other)) {
        Explode(other);
        points = 10;
    } else if (dynamic_cast<TSharkFish*>(other)) {
        Explode(other);
        points = 15;
    } else if (dynamic_cast<TSkatFish*>(other)) {
        Explode(other);
        points = 20;
    } else if (dynamic_cast<TMina*>(other)) {
        // A mine is only disarmed: it goes on, harmless, without an explosion.
        other->CanCollide = false;
        PlayGameSound("boom");
        points = 20;
    } else {
        return;
    }
    Remove();
    MainForm->Score += points;
}
