#include "world/triggers.h"

#include "world/explosion.h"
#include "world/hazards.h"
#include "world/hud.h"
#include "world/submarine.h"
#include "world/world.h"

void TEdgeTrigger::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    CheckCollisions();
}

TMarker::TMarker(TSprite* parent) : TEdgeTrigger(parent) {
    UsePicture(*this, "cr_pr");
    X = 280;
    Y = 0;
    Z = 1;
}

// A collidable easy fish passing the marker arms the next row.
void TMarker::HandleCollision(TSprite* other, bool& done) {
    if (dynamic_cast<TEasyFish*>(other)) GameState().EasyRowArmed = true;
}

TPropast::TPropast(TSprite* parent) : TEdgeTrigger(parent) {
    UsePicture(*this, "propast");
    X = -200;
    Y = 0;
    Z = 1;
}

void TPropast::HandleCollision(TSprite* other, bool& done) {
    TGameState& g = GameState();
    if (dynamic_cast<TBoomSprite*>(other) || dynamic_cast<TIndexGuns*>(other) ||
        dynamic_cast<TIndexShit*>(other) || g.SunkInAbyss)
        return;

    // A fish that swam off the screen comes back from the right as a new one of
    // its kind; of an armed easy-fish row, the first to arrive brings the next row.
    if (dynamic_cast<TEasyFish*>(other) && g.EasyRowArmed) {
        MainForm->CreateEasyFishRow(0);
        g.EasyRowArmed = false;
        other->Kill();
    }
    if (dynamic_cast<TPilaFish*>(other)) {
        MainForm->CreatePilaFish(0);
        other->Kill();
    }
    if (dynamic_cast<TSkatFish*>(other)) {
        MainForm->CreateSkatFish(0);
        other->Kill();
    }
    if (dynamic_cast<TSharkFish*>(other)) {
        MainForm->CreateSharkFish(0);
        other->Kill();
    }
    if (dynamic_cast<TKonekFish*>(other)) {
        MainForm->CreateKonekFish(0);
        other->Kill();
    }
    if (dynamic_cast<TCarSprite*>(other)) {
        // The submarine is not lost: it sinks, and the world scrolls backwards.
        PlayGameSound("boom");
        TSprite::Create<TBoomSprite>(EngineRoot(), g.CarX, g.CarY);
        g.Speed = -1;
        other->Visible = false;
        g.SunkInAbyss = true;
        return;
    }
    other->Kill();
}

Tcr_prSprite::Tcr_prSprite(TSprite* parent) : TEdgeTrigger(parent) {
    UsePicture(*this, "cr_pr");
    X = -300;
    Y = 0;
    Height = 50;
    Z = 2;
    FrameCount = Picture->FrameTotal;
    FrameLooped = false;
    FrameSpeed = 0;
}

void Tcr_prSprite::HandleCollision(TSprite* other, bool& done) {
    other->Kill();
}
