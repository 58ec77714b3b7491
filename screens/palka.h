#pragma once
// The text caret: a thin bar that places itself after the text being typed, on
// the options screen (the country) and on the game-over screen (the name).

#include "platform/sprite_engine.h"

class Palka : public TImageSprite {
  public:
    explicit Palka(TSprite* parent);
    // Measures the country's width (CountryTextWidth) and stands after the text.
    void MoveFrame(int moveCount) override;
};
