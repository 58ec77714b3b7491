#pragma once
// The sprite engine: every picture on the screen is a sprite under the engine's
// root. The engine owns every sprite; everyone else holds plain pointers that
// stay valid until the engine frees the sprite (FreeDead after Kill, FreeAll).
//
// A game sprite derives from TSprite, TImageSprite or TBackgroundSprite, takes
// its parent as the first constructor argument and is made with
//     TEasyFish* fish = TSprite::Create<TEasyFish>(SpriteEngine.EngineRoot, x, y);
// Sprites may be created, killed and even all freed from inside the engine's
// passes (moves, collision walks, drawing); nothing is freed under a running pass.

#include "platform/frame_steps.h"
#include "platform/picture_list.h"
#include "platform/surface.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Rectangles that only touch do not overlap.
inline bool OverlapRect(const TRect& a, const TRect& b) {
    // Without short cuts: collision walks meet mostly misses in no predictable order.
    return (a.Left < b.Right) & (b.Left < a.Right) & (a.Top < b.Bottom) & (b.Top < a.Bottom);
}

class TSprite;
class TSpriteEngine;

// The draw-order key of a sprite. Assigning a new value moves the sprite in its
// parent's DrawOrder; assigning the value it has does nothing.
class TSpriteZ {
  public:
    TSpriteZ(const TSpriteZ&) = delete;
    TSpriteZ& operator=(const TSpriteZ& other) { return *this = int(other); }
    TSpriteZ& operator=(int z);
    operator int() const { return value_; }

  private:
    friend class TSprite;
    explicit TSpriteZ(TSprite& owner) : owner_(owner) {}
    TSprite& owner_;
    int value_ = 0;
};

class TSprite {
  public:
    // Makes a sprite of class T under parent; the engine owns it. The
    // constructor of T receives parent and then args.
    template <class T, class... Args> static T* Create(TSprite* parent, Args&&... args);

    // Only to be reached through Create: throws std::logic_error otherwise.
    explicit TSprite(TSprite* parent);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    double X = 0;
    double Y = 0;
    TSpriteZ Z{*this};
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    bool CanMove = true;
    bool CanCollide = true;

  private:
    // Beside the fields a collision walk reads, to keep them in one cache line.
    bool plainBounds_ = false; // GetBounds not overridden

  public:
    // Called for every overlapping collidable sprite by CheckCollisions; setting
    // done ends the walk.
    virtual void HandleCollision(TSprite* other, bool& done) {}
    virtual void DrawSprite() {}
    // Called by MoveAll with the move count.
    virtual void MoveFrame(int moveCount) {}
    // Left and top are X and Y cut toward zero, right and bottom add Width and Height.
    virtual TRect GetBounds() const;
    // Whether a collision with other counts; every pair counts unless a sprite says otherwise.
    virtual bool TestHit(TSprite* other) { return true; }
    // Whether the sprite shows a pixel at the screen point, for pixel-exact hit tests;
    // a plain sprite covers its whole bounds.
    virtual bool CoversPoint(int x, int y) const;

    // Marks the sprite dead once; it keeps moving, drawing and colliding until the
    // engine's FreeDead frees it.
    void Kill();
    bool IsDead() const { return dead_; }
    // Reports every overlapping collidable sprite among the root's children to
    // HandleCollision; returns how many were reported.
    int CheckCollisions();
    // Frees the children of this sprite, the last created first.
    void FreeAll();

    TSprite* Parent() const { return parent_; }
    // nullptr once the sprite has been taken out of its engine by FreeAll.
    TSpriteEngine* Engine() const { return engine_; }
    // Children in creation order, and sorted by ascending Z for drawing.
    const std::vector<std::unique_ptr<TSprite>>& Children() const { return children_; }
    const std::vector<TSprite*>& DrawOrder() const { return drawOrder_; }

  protected:
    // The engine's drawing surface, nullptr while there is none.
    Surface* TargetSurface() const;
    // What DrawSprite draws goes through here, in draw order.
    void DrawStep(FrameStep step);
    // A sprite that draws over the whole surface wherever it stands (a tiled background).
    virtual bool CoversWholeSurface() const { return false; }

  private:
    friend class TSpriteEngine;
    friend class TSpriteZ;
    struct RootTag {};
    TSprite(TSpriteEngine& engine, RootTag);

    void ChangeZ(int z);
    void InsertInDrawOrder(TSprite* child);
    void RemoveFromDrawOrder(TSprite* child);
    std::unique_ptr<TSprite> DetachChild(TSprite* child);
    void LeaveEngine();

    TSprite* parent_ = nullptr;
    TSpriteEngine* engine_ = nullptr;
    bool dead_ = false;
    bool inDeadList_ = false;
    TRect Bounds() const;
    std::vector<std::unique_ptr<TSprite>> children_;
    std::vector<TSprite*> drawOrder_;

    static thread_local bool creating_;
};

// A sprite that shows a frame of a picture, stretched to Width x Height, and
// animates through the picture's frames.
class TImageSprite : public TSprite {
  public:
    explicit TImageSprite(TSprite* parent);

    PicturePtr Picture;
    PicturePtr& Image = Picture; // the same field under its other name
    int FrameCount = 0;
    bool FrameLooped = false;
    double FramePos = 0;
    double FrameSpeed = 0;
    // Collisions count only where both sprites show a pixel at the same point.
    bool PixelTest = false;

    // Advances FramePos by FrameSpeed x moveCount: looped it wraps into
    // 0 .. FrameCount, unlooped it stops at the last frame (or at 0 going back)
    // and FrameSpeed becomes 0.
    void MoveFrame(int moveCount) override;
    void DrawSprite() override;
    bool TestHit(TSprite* other) override;
    bool CoversPoint(int x, int y) const override;

    // The frame drawn: FramePos cut toward zero, held inside the picture's frames.
    int FrameIndex() const;
};

// A picture repeated over a grid of cells; tiled, it covers the whole surface.
class TBackgroundSprite : public TSprite {
  public:
    explicit TBackgroundSprite(TSprite* parent);

    PicturePtr Picture;
    PicturePtr& Image = Picture;
    bool Tiled = false;

    // Every cell shows frame 0 of the picture.
    void SetGridSize(int columns, int rows);
    int GridColumns() const { return columns_; }
    int GridRows() const { return rows_; }

    void DrawSprite() override;
    // The grid's rectangle from (X, Y).
    TRect GetBounds() const override;
    bool CoversPoint(int x, int y) const override;

  protected:
    bool CoversWholeSurface() const override { return Tiled; }

  private:
    int columns_ = 1;
    int rows_ = 1;
};

class TSpriteEngine {
  public:
    TSpriteEngine();
    ~TSpriteEngine();
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

  private:
    std::unique_ptr<TSprite> root_;

  public:
    // The parent of every sprite of every screen.
    TSprite* const EngineRoot;

    // The surface DrawAll draws on; nullptr while the display is not set up.
    // Given the frame's steps, DrawAll adds its pictures to them instead, for the
    // display to draw when it presents the frame (and not at all when the frame
    // looks as the last one did).
    void SetSurface(Surface* surface, FrameSteps* frame = nullptr);
    Surface* GetSurface() const { return surface_; }

    // Moves the root's children in creation order (their count taken once), each
    // sprite before its children; a sprite with CanMove off is skipped with them.
    void MoveAll(int moveCount);
    // Draws in DrawOrder; a sprite with Visible off is skipped with its children,
    // one outside the surface is not drawn. Does nothing without a surface.
    void DrawAll();
    // Frees the killed sprites, the last killed first.
    void FreeDead();
    // Frees every sprite, the last created first.
    void FreeAll();

    // Kills every sprite of class T (or derived from it); returns how many.
    template <class T> int KillAllOf();

    std::size_t DeadCount() const { return dead_.size(); }

  private:
    friend class TSprite;
    // Counts the passes running; frees asked for during one wait for its end.
    class PassGuard {
      public:
        explicit PassGuard(TSpriteEngine& engine) : engine_(engine) { ++engine_.passDepth_; }
        ~PassGuard() {
            if (--engine_.passDepth_ == 0) engine_.EndOfPasses();
        }
        PassGuard(const PassGuard&) = delete;
        PassGuard& operator=(const PassGuard&) = delete;

      private:
        TSpriteEngine& engine_;
    };

    void MoveChildren(TSprite& sprite, int moveCount);
    void DrawChildren(TSprite& sprite, const TRect& surfaceRect);
    void EndOfPasses();
    template <class T> int KillAllOfUnder(TSprite& sprite);

    Surface* surface_ = nullptr;
    FrameSteps* frame_ = nullptr;
    // The steps of a DrawAll straight onto the surface.
    FrameSteps ownSteps_;
    std::vector<TSprite*> dead_;
    // Sprites taken out by a FreeAll during a pass, freed when the passes end.
    std::vector<std::unique_ptr<TSprite>> graveyard_;
    int passDepth_ = 0;
    bool freeDeadPending_ = false;
    // Changes whenever sprites leave the tree during a pass; the passes then stop.
    unsigned generation_ = 0;
};

template <class T, class... Args> T* TSprite::Create(TSprite* parent, Args&&... args) {
    static_assert(std::is_base_of_v<TSprite, T>, "sprites derive from TSprite");
    struct Flag {
        bool saved = creating_;
        Flag() { creating_ = true; }
        ~Flag() { creating_ = saved; }
    } flag;
    // The new sprite hands itself to its parent in TSprite's constructor.
    T* sprite = new T(parent, std::forward<Args>(args)...);
    // Classes that keep the plain bounds let collision walks skip the virtual call.
    sprite->plainBounds_ = std::is_same_v<decltype(&T::GetBounds), TRect (TSprite::*)() const>;
    return sprite;
}

template <class T> int TSpriteEngine::KillAllOf() {
    return KillAllOfUnder<T>(*root_);
}

template <class T> int TSpriteEngine::KillAllOfUnder(TSprite& sprite) {
    int killed = 0;
    for (std::size_t i = 0, n = sprite.children_.size(); i < n && i < sprite.children_.size();
         ++i) {
        TSprite* child = sprite.children_[i].get();
        if (dynamic_cast<T*>(child) && !child->IsDead()) {
            child->Kill();
            ++killed;
        }
        killed += KillAllOfUnder<T>(*child);
    }
    return killed;
}
