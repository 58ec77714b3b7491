#pragma once
// The hazards other than the boss: five kinds of fish, the skate's bolt, the
// sea mine and the big rock. None reacts to a touch itself: the submarine, the
// torpedo, the edge triggers and the clearing pickup decide what a touch does.

#include "platform/sprite_engine.h"

#include <cstdint>
#include <string>

// What the five fish share: the frame step around their own move, the hit
// picture once they are harmless, and re-arming left of the screen.
class TFish : public TImageSprite {
  public:
    // Sums of the move counts since creation, whether or not the world runs.
    std::int32_t Age = 0;

    // Animation, collisions, the move while in play, Age, the hit picture and
    // re-arming left of the screen.
    void MoveFrame(int moveCount) override;

  protected:
    TFish(TSprite* parent, std::int32_t x, std::int32_t y, const char* picture,
          const char* hitPicture, double rearmBelowX);
    // The kind's own move, made only while the world runs.
    virtual void Swim(int moveCount) = 0;
    // The easy fish draws afresh in every frame, in play or not.
    bool ReseedEveryFrame = false;

  private:
    // The abyss's catch for a fish that one step has carried over it.
    void CatchIfCarriedPastTheAbyss(const TRect& before);

    const char* hitPictureName_;
    PicturePtr hitPicture_;
    double rearmBelowX_;
};

class TEasyFish : public TFish {
  public:
    TEasyFish(TSprite* parent, std::int32_t x, std::int32_t y);

  private:
    void Swim(int moveCount) override;
};

// The saw fish: it speeds up with its age.
class TPilaFish : public TFish {
  public:
    TPilaFish(TSprite* parent, std::int32_t x, std::int32_t y);

  private:
    void Swim(int moveCount) override;
};

// The seahorse.
class TKonekFish : public TFish {
  public:
    TKonekFish(TSprite* parent, std::int32_t x, std::int32_t y);

  private:
    void Swim(int moveCount) override;
};

// The skate: it homes on the submarine's depth and fires bolts.
class TSkatFish : public TFish {
  public:
    TSkatFish(TSprite* parent, std::int32_t x, std::int32_t y);

  private:
    void Swim(int moveCount) override;
};

class TSharkFish : public TFish {
  public:
    TSharkFish(TSprite* parent, std::int32_t x, std::int32_t y);

  private:
    void Swim(int moveCount) override;
};

// The skate's lightning bolt: it crosses the screen at 16 px a frame.
class TMolniaSkata : public TImageSprite {
  public:
    TMolniaSkata(TSprite* parent, std::int32_t x, std::int32_t y);
    void MoveFrame(int moveCount) override;
};

// The sea mine: it lies on the floor until the submarine comes near, then rises.
class TMina : public TImageSprite {
  public:
    explicit TMina(TSprite* parent);
    void MoveFrame(int moveCount) override;
};

class TBigRock : public TImageSprite {
  public:
    explicit TBigRock(TSprite* parent);
    void MoveFrame(int moveCount) override;
};
