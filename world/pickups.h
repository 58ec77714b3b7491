#pragma once
// The pickups that fall in from the top right (an extra life, the torpedo
// launcher, the shield, bonus points and the clearing pickup) and the two
// pictures that ride on the submarine while the launcher or the shield is on.

#include "platform/sprite_engine.h"

// What the pickups share: they fall while the world runs, rest on the floor,
// and are taken by their own collision check when they touch the submarine.
class TPickup : public TImageSprite {
  public:
    void MoveFrame(int moveCount) override;
    void HandleCollision(TSprite* other, bool& done) override;

  protected:
    TPickup(TSprite* parent, const char* picture, double startY, bool animated);
    virtual void Fall();
    virtual double FloorY() const { return 520; }
    // What touching the submarine does, once the pickup has killed itself.
    virtual void Take() = 0;
};

class TLiveSprite : public TPickup {
  public:
    explicit TLiveSprite(TSprite* parent);

  private:
    void Take() override;
};

class TGunsSprite : public TPickup {
  public:
    explicit TGunsSprite(TSprite* parent);

  private:
    void Take() override;
};

class TShitSprite : public TPickup {
  public:
    explicit TShitSprite(TSprite* parent);

  private:
    void Take() override;
};

class TBonusSprite : public TPickup {
  public:
    explicit TBonusSprite(TSprite* parent);

  private:
    void Take() override;
};

// The clearing pickup: it destroys the fish and mines of the scene.
class TKrugSprite : public TPickup {
  public:
    explicit TKrugSprite(TSprite* parent);

  private:
    void Fall() override;
    double FloorY() const override { return 480; }
    void Take() override;
};

// The launcher on the submarine's back.
class TGunsCar : public TImageSprite {
  public:
    explicit TGunsCar(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

// The shield around the submarine.
class TShitCar : public TImageSprite {
  public:
    explicit TShitCar(TSprite* parent);
    void MoveFrame(int moveCount) override;
};
