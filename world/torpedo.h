#pragma once
// The submarine's torpedo: it runs right at 20 px a frame and makes fish and
// mines harmless for points. Only one is on its way at a time.

#include "platform/sprite_engine.h"

class TBuletSprite : public TImageSprite {
  public:
    explicit TBuletSprite(TSprite* parent);
    void MoveFrame(int moveCount) override;
    void HandleCollision(TSprite* other, bool& done) override;
    // The torpedo's end: it goes, and the launcher may fire the next one.
    void Remove();
};
