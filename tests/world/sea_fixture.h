#pragma once
// A game under way with its scene swept away: a test places the sprites it
// needs and steps the engine itself, pass by pass.

#include "tests/world/world_fixture.h"
#include "world/triggers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace world_test {

class Sea : public ::testing::Test {
  public:
    void SetUp() override {
        W.StartGame();
        Clear();
    }

    // An empty sea in play at speed 0, with no sound played yet.
    void Clear() {
        W.F().SpriteEngine.KillAllOf<TSprite>();
        W.F().SpriteEngine.FreeDead();
        W.G().InPlay = true;
        W.G().Speed = 0;
        W.Mixer.Log.clear();
    }
    template <class T, class... Args> T* Make(Args&&... args) {
        return TSprite::Create<T>(W.Root(), std::forward<Args>(args)...);
    }
    // The strip, the marker and the abyss, in the order of every scene.
    TPropast* AddEdgeTriggers() {
        Make<Tcr_prSprite>();
        Make<TMarker>();
        return Make<TPropast>();
    }
    void Pass(int moveCount = 1) { W.F().SpriteEngine.MoveAll(moveCount); }

    // Children of class T, the dead ones included.
    template <class T> int Ever() {
        int n = 0;
        for (const auto& child : W.Root()->Children())
            n += dynamic_cast<T*>(child.get()) != nullptr;
        return n;
    }
    int Played(const std::string& sound) {
        int n = 0;
        for (const std::string& line : W.Mixer.Log)
            n += line.rfind("start ", 0) == 0 && line.size() > sound.size() &&
                 line.compare(line.size() - sound.size() - 1, std::string::npos, " " + sound) == 0;
        return n;
    }

    World W;
};

} // namespace world_test
