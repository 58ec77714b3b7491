#include "world/pickups.h"

#include "platform/random.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/submarine.h"
#include "world/world.h"

TPickup::TPickup(TSprite* parent, const char* picture, double startY, bool animated)
    : TImageSprite(parent) {
    UsePicture(*this, picture);
    SeedRandom();
    X = 800;
    Y = startY;
    Z = 2;
    if (animated) LoopFrames(*this, 0.2);
}

// A pickup is taken by its own collision check, in play or not. It falls and
// drifts only while the world runs, and never leaves by itself.
void TPickup::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
    if (GameState().InPlay) Fall();
    if (Y > FloorY()) Y = FloorY();
}

void TPickup::Fall() {
    X -= GameState().Speed;
    Y += 2.5;
}

void TPickup::HandleCollision(TSprite* other, bool& done) {
    if (!dynamic_cast<TCarSprite*>(other)) return;
    Take();
}

TLiveSprite::TLiveSprite(TSprite* parent) : TPickup(parent, "live", -40, true) {}

void TLiveSprite::Take() {
    PlayGameSound("live");
    Kill();
    ++GameState().Lives;
    MainForm->Score += 1;
}

TGunsSprite::TGunsSprite(TSprite* parent) : TPickup(parent, "guns", -40, true) {}

// Every pack adds five torpedoes; only the first one with none in stock brings
// the indicator.
void TGunsSprite::Take() {
    TGameState& g = GameState();
    PlayGameSound("bell");
    Kill();
    g.GunsActive = true;
    MainForm->Score += 1;
    TSprite::Create<TGunsCar>(EngineRoot());
    if (g.GunsAmmo <= 0) TSprite::Create<TIndexGuns>(EngineRoot());
    g.GunsAmmo += 5;
}

TShitSprite::TShitSprite(TSprite* parent) : TPickup(parent, "shit", -40, true) {}

// A second shield while one runs counts the five seconds afresh, but the timer
// runs on without a restart.
void TShitSprite::Take() {
    TGameState& g = GameState();
    PlayGameSound("bell");
    Kill();
    g.ShieldActive = true;
    MainForm->Score += 1;
    TSprite::Create<TShitCar>(EngineRoot());
    if (!MainForm->Timer_Nitro.Enabled()) TSprite::Create<TIndexShit>(EngineRoot());
    g.ShieldTicks = 0;
    MainForm->Timer_Nitro.SetEnabled(true);
}

TBonusSprite::TBonusSprite(TSprite* parent) : TPickup(parent, "bonus", -40, true) {}

void TBonusSprite::Take() {
    PlayGameSound("beep");
    Kill();
    MainForm->Score += 20;
}

TKrugSprite::TKrugSprite(TSprite* parent) : TPickup(parent, "Krug", -80, false) {}

void TKrugSprite::Fall() {
    X -= GameState().Speed / 1.5;
    Y += 1.5;
}

namespace {

void ExplodeAt(const TSprite& sprite) {
    TSprite::Create<TBoomSprite>(EngineRoot(), sprite.X, sprite.Y);
}

} // namespace

// The clearing walk: every fish and mine of the scene explodes. The easy fish
// are only hidden; the other fish are replaced far beyond the right edge. What
// the walk creates is not visited by it.
void TKrugSprite::Take() {
    PlayGameSound("krug");
    PlayGameSound("boom");
    Kill();
    MainForm->Score += 50;

    TSprite* root = EngineRoot();
    const std::size_t count = root->Children().size();
    for (std::size_t i = 0; i < count && i < root->Children().size(); ++i) {
        TSprite* child = root->Children()[i].get();
        if (dynamic_cast<TEasyFish*>(child)) {
            ExplodeAt(*child);
            child->Visible = false;
        } else if (dynamic_cast<TPilaFish*>(child)) {
            MainForm->CreatePilaFish(700);
            ExplodeAt(*child);
            child->Kill();
        } else if (dynamic_cast<TSharkFish*>(child)) {
            MainForm->CreateSharkFish(300);
            ExplodeAt(*child);
            child->Kill();
        } else if (dynamic_cast<TSkatFish*>(child)) {
            MainForm->CreateSkatFish(700);
            ExplodeAt(*child);
            child->Kill();
        } else if (dynamic_cast<TKonekFish*>(child)) {
            MainForm->CreateKonekFish(700);
            ExplodeAt(*child);
            child->Kill();
        } else if (dynamic_cast<TMina*>(child)) {
            ExplodeAt(*child);
            child->Kill();
        }
    }
}

TGunsCar::TGunsCar(TSprite* parent) : TImageSprite(parent) {
    const TGameState& g = GameState();
    UsePicture(*this, "GunsOnSubmarine");
    X = g.CarX + 49;
    Y = g.CarY + 18;
    Z = 3;
}

void TGunsCar::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    X = g.CarX + 49;
    Y = g.CarY + 18;
    if (!g.GunsActive) Kill();
}

// Of the submarine's Z and newer, the shield is drawn beneath it.
TShitCar::TShitCar(TSprite* parent) : TImageSprite(parent) {
    const TGameState& g = GameState();
    UsePicture(*this, "shitOnSubmarine");
    X = g.CarX - 2;
    Y = g.CarY - 5;
    Z = 2;
}

void TShitCar::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    const TGameState& g = GameState();
    X = g.CarX - 2;
    Y = g.CarY - 5;
    if (!g.ShieldActive) Kill();
}

void TMainForm::Timer_NitroTimer() {
    if (++Game.ShieldTicks == 5) {
        Timer_Nitro.SetEnabled(false);
        Game.ShieldTicks = 0;
        Game.ShieldActive = false;
    }
}
