// Speed of the sprite engine on a busy game-like screen.
#include "platform/sprite_engine.h"
#include "tests/platform/test_pictures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace {

// Alpha of a round blob of the given radius at distance d: opaque inside, an
// anti-aliased rim, transparent outside.
std::uint32_t BlobAlpha(double d, double radius) {
    const double a = std::clamp(radius - d, 0.0, 1.0);
    return std::uint32_t(std::lround(a * 255));
}

// The sea: opaque, a gradient with some texture.
PicturePtr Sea() {
    return MakeTestPicture(800, 600, 1, [](int x, int y, int) {
        return 0xFF000000u | std::uint32_t(y * 255 / 600) | std::uint32_t((x ^ y) & 0x3F) << 8;
    });
}

// The front layer: mostly transparent, with rocks and weeds along the bottom and
// a few floating blobs, about a sixth of the pixels visible.
PicturePtr Front() {
    return MakeTestPicture(800, 600, 1, [](int x, int y, int) -> std::uint32_t {
        double alpha = 0;
        if (y > 500) alpha = 1;
        for (int i = 0; i < 12; ++i) {
            const double cx = 35 + i * 66, cy = 500, r = 28 + (i * 7) % 20;
            alpha = std::max(alpha, double(BlobAlpha(std::hypot(x - cx, y - cy), r)) / 255);
        }
        for (int i = 0; i < 6; ++i) {
            const double cx = 60 + i * 130, cy = 150 + (i * 53) % 200;
            alpha = std::max(alpha, double(BlobAlpha(std::hypot(x - cx, y - cy), 22)) / 255);
        }
        const std::uint32_t a = std::uint32_t(std::lround(alpha * 255));
        return a == 0 ? 0x00FF00FFu : (a << 24) | 0x305020u;
    });
}

// A fish: an ellipse in a 60 x 40 box, four frames.
PicturePtr Fish() {
    return MakeTestPicture(60, 40, 4, [](int x, int y, int f) -> std::uint32_t {
        const double dx = (x - 29.5) / 30, dy = (y - 19.5) / (18 - f);
        const double d = std::sqrt(dx * dx + dy * dy);
        const std::uint32_t a = std::uint32_t(std::clamp((1 - d) * 20, 0.0, 1.0) * 255);
        return a == 0 ? 0x00FF00FFu : (a << 24) | std::uint32_t(0xC08000 + f * 16 + x);
    });
}

class TBenchFish : public TImageSprite {
  public:
    TBenchFish(TSprite* parent, const PicturePtr& picture, int index) : TImageSprite(parent) {
        Picture = picture;
        Width = picture->FrameWidth;
        Height = picture->FrameHeight;
        X = (index * 137) % 840 - 20;
        Y = (index * 71) % 560;
        Z = 2;
        FrameCount = picture->FrameTotal;
        FrameLooped = true;
        FrameSpeed = 0.2;
    }
    void MoveFrame(int moveCount) override {
        TImageSprite::MoveFrame(moveCount);
        X -= 3;
        if (X < -60) X += 880;
    }
};

class TBenchScroll : public TBackgroundSprite {
  public:
    TBenchScroll(TSprite* parent, const PicturePtr& picture, int z, double speed)
        : TBackgroundSprite(parent), speed_(speed) {
        Picture = picture;
        Z = z;
        SetGridSize(1, 1);
        Tiled = true;
    }
    void MoveFrame(int) override { X -= speed_; }

  private:
    double speed_;
};

void ComposeBusyFrame(benchmark::State& state) {
    Surface surface(800, 600);
    TSpriteEngine engine;
    engine.SetSurface(&surface);
    TSprite::Create<TBenchScroll>(engine.EngineRoot, Sea(), 0, 1.0);
    TSprite::Create<TBenchScroll>(engine.EngineRoot, Front(), 50, 2.5);
    const PicturePtr fish = Fish();
    for (int i = 0; i < 60; ++i)
        TSprite::Create<TBenchFish>(engine.EngineRoot, fish, i);
    for (auto _ : state) {
        engine.MoveAll(1);
        engine.DrawAll();
        benchmark::DoNotOptimize(surface.Pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ComposeBusyFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// A sprite that checks its collisions in every move, as the game's sprites do.
class TBenchCollider : public TImageSprite {
  public:
    TBenchCollider(TSprite* parent, int index) : TImageSprite(parent) {
        X = (index * 97) % 760;
        Y = (index * 61) % 560;
        Width = 40;
        Height = 30;
    }
    int hits = 0;
    void MoveFrame(int moveCount) override {
        TImageSprite::MoveFrame(moveCount);
        X = X > 760 ? 0 : X + 1;
        CheckCollisions();
    }
    void HandleCollision(TSprite*, bool&) override { ++hits; }
};

void MoveAllWithCollisions(benchmark::State& state) {
    TSpriteEngine engine;
    for (int i = 0; i < 100; ++i)
        TSprite::Create<TBenchCollider>(engine.EngineRoot, i);
    for (auto _ : state) {
        engine.MoveAll(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MoveAllWithCollisions)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace
