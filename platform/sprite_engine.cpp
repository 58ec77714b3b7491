/*
 * Keeps the sprite tree and walks it to move, draw and collide sprites. Each parent holds its
 * children twice: owned in creation order, and as plain pointers sorted by Z. Walks run under a
 * PassGuard; while one is active, FreeAll parks sprites in the graveyard and FreeDead only leaves
 * a request, and EndOfPasses carries out both when the last guard goes. A FreeAll that takes
 * sprites out during a pass also changes generation_, by which walks further up the stack learn
 * that their lists are stale and stop.
 */
#include "platform/sprite_engine.h"

#include "platform/picture_drawing.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

thread_local bool TSprite::creating_ = false;

namespace {

int SaturatedAdd(int a, int b) {
    int sum;
    // Overflow needs both operands of the same sign, so the sign of b alone tells which limit was
    // passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

// TruncTowardZero with the everyday case inline: collision walks take thousands
// of bounds per frame.
inline int CutTowardZero(double v) {
    if (v > -2147483648.0 && v < 2147483647.0) return int(v); // NaN fails both
    return TruncTowardZero(v);
}

inline TRect SpriteRect(double x, double y, int width, int height) {
    TRect r;
    r.Left = CutTowardZero(x);
    r.Top = CutTowardZero(y);
    // Added to the cut corner, so the size in whole pixels stays constant: X = -0.5 with width 10
    // gives 0 .. 10, where cutting X + width would give 9.
    r.Right = SaturatedAdd(r.Left, width);
    r.Bottom = SaturatedAdd(r.Top, height);
    return r;
}

// Without common area the result has Left >= Right or Top >= Bottom, which a loop over it takes as
// nothing to visit.
TRect Intersection(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

template <class V> void GrowIfFull(V& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(8, v.capacity() * 2));
}

// Maps a point of a (width x height) rectangle at 0 onto a side of `side` pixels.
int StretchedIndex(int offset, int side, int length) {
    // For 0 <= offset < length the result lies in 0 .. side - 1: offset 7 of length 10 on a side
    // of 5 gives 3. The product is taken in 64 bits so that large sizes cannot overflow it.
    return int(std::int64_t(offset) * side / length);
}

} // namespace

// ---- Z ----

TSpriteZ& TSpriteZ::operator=(int z) {
    owner_.ChangeZ(z);
    return *this;
}

void TSprite::ChangeZ(int z) {
    if (z == Z.value_) return;
    // The sprite leaves the list before its key changes, because the binary search in
    // InsertInDrawOrder needs the remaining list sorted.
    if (parent_) parent_->RemoveFromDrawOrder(this);
    Z.value_ = z;
    if (parent_) parent_->InsertInDrawOrder(this);
}

void TSprite::InsertInDrawOrder(TSprite* child) {
    // Before every sibling of equal Z: of equal Z the one placed last is drawn first.
    const auto at = std::lower_bound(drawOrder_.begin(), drawOrder_.end(), int(child->Z),
                                     [](const TSprite* s, int z) { return int(s->Z) < z; });
    drawOrder_.insert(at, child);
}

void TSprite::RemoveFromDrawOrder(TSprite* child) {
    const auto found = std::find(drawOrder_.begin(), drawOrder_.end(), child);
    if (found != drawOrder_.end()) drawOrder_.erase(found);
}

// ---- life of a sprite ----

TSprite::TSprite(TSprite* parent) {
    if (!creating_) throw std::logic_error("sprites are made with TSprite::Create");
    // Used up at once, so one Create admits one sprite: another sprite built directly inside the
    // derived constructor is refused, while a nested Create raises the flag for itself.
    creating_ = false;
    if (!parent) throw std::logic_error("a sprite needs a parent");
    // Room first, so that nothing can fail once the parent holds the sprite.
    GrowIfFull(parent->children_);
    GrowIfFull(parent->drawOrder_);
    parent_ = parent;
    engine_ = parent->engine_;
    // The parent owns the sprite from here on, although the derived constructor has yet to run. If
    // that throws, the destructor takes the links out again.
    parent->children_.emplace_back(this);
    parent->InsertInDrawOrder(this);
}

// Only stores the engine's address, as the engine's other members are not yet constructed when its
// root is made.
TSprite::TSprite(TSpriteEngine& engine, RootTag) : engine_(&engine) {}

TSprite::~TSprite() {
    FreeAll();
    // inDeadList_ mirrors membership in dead_, so the search succeeds; without the erase FreeDead
    // would later follow a dangling pointer.
    if (inDeadList_ && engine_) {
        auto& dead = engine_->dead_;
        dead.erase(std::find(dead.begin(), dead.end(), this));
    }
    // Still linked only when a constructor failed: the parent never got to keep it.
    if (parent_) {
        auto& siblings = parent_->children_;
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [this](const auto& s) { return s.get() == this; });
        if (found != siblings.end()) {
            // Released, not reset: this object is already being destroyed and the parent's pointer
            // would delete it a second time.
            found->release();
            siblings.erase(found);
        }
        parent_->RemoveFromDrawOrder(this);
    }
}

// Hands ownership to the caller with both lists already updated; a sprite that is not a child here
// gives nullptr.
std::unique_ptr<TSprite> TSprite::DetachChild(TSprite* child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [child](const auto& s) { return s.get() == child; });
    if (found == children_.end()) return nullptr;
    std::unique_ptr<TSprite> owned = std::move(*found);
    children_.erase(found);
    RemoveFromDrawOrder(child);
    child->parent_ = nullptr;
    return owned;
}

// Cuts off a whole subtree. The dead list entry goes first, while engine_ still leads to it, so
// that FreeDead cannot meet a sprite the graveyard owns. Afterwards DrawStep and CheckCollisions
// do nothing for these sprites.
void TSprite::LeaveEngine() {
    if (inDeadList_ && engine_) {
        auto& dead = engine_->dead_;
        dead.erase(std::find(dead.begin(), dead.end(), this));
        inDeadList_ = false;
    }
    engine_ = nullptr;
    for (auto& child : children_)
        child->LeaveEngine();
}

void TSprite::Kill() {
    if (dead_ || this == (engine_ ? engine_->EngineRoot : nullptr)) return;
    dead_ = true;
    if (engine_) {
        engine_->dead_.push_back(this);
        inDeadList_ = true;
    }
}

void TSprite::FreeAll() {
    if (engine_ && engine_->passDepth_ > 0) {
        // A pass is running and may be inside one of these sprites: take them out
        // of the tree now and free them once the passes have ended.
        if (children_.empty()) return;
        for (auto& child : children_) {
            child->LeaveEngine();
            child->parent_ = nullptr;
            engine_->graveyard_.push_back(std::move(child));
        }
        children_.clear();
        drawOrder_.clear();
        // Changed only when children really left; walks compare it after their callbacks, before
        // they touch the lists again.
        ++engine_->generation_;
        return;
    }
    while (!children_.empty()) {
        // The child is out of both lists before its destructor runs, and the loop tests the list
        // afresh each round.
        std::unique_ptr<TSprite> child = std::move(children_.back());
        children_.pop_back();
        RemoveFromDrawOrder(child.get());
        child->parent_ = nullptr;
        child.reset();
    }
}

Surface* TSprite::TargetSurface() const {
    return engine_ ? engine_->surface_ : nullptr;
}

void TSprite::DrawStep(FrameStep step) {
    // Steps go to the frame given to SetSurface, or else to ownSteps_, which DrawAll draws itself;
    // without a surface they are dropped.
    if (engine_ && engine_->surface_)
        (engine_->frame_ ? *engine_->frame_ : engine_->ownSteps_).Add(std::move(step));
}

// ---- bounds and collisions ----

TRect TSprite::GetBounds() const {
    return SpriteRect(X, Y, Width, Height);
}

TRect TSprite::Bounds() const {
    return plainBounds_ ? SpriteRect(X, Y, Width, Height) : GetBounds();
}

bool TSprite::CoversPoint(int x, int y) const {
    const TRect r = GetBounds();
    // Right and bottom are exclusive: Left 10 and Width 5 cover 10 to 14.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

int TSprite::CheckCollisions() {
    // Kept in a local because a handler that calls FreeAll sets engine_ to nullptr while this walk
    // still needs the engine.
    TSpriteEngine* engine = engine_;
    // A killed sprite starts no walk, but others still meet it as a candidate until FreeDead.
    if (!engine || this == engine->EngineRoot || dead_ || !CanCollide) return 0;
    // Keeps the sprites allocated while handlers run. If this is the outermost pass, its end
    // carries out the waiting frees, so this sprite may be gone when the call returns.
    TSpriteEngine::PassGuard pass(*engine);
    const TRect mine = GetBounds();
    const unsigned generation = engine->generation_;
    const auto& candidates = engine->root_->children_;
    int reported = 0;
    bool done = false;
    // Sprites that handlers add are left for the next walk. Access goes by index because such
    // additions may reallocate the list.
    const std::size_t count = candidates.size();
    for (std::size_t i = 0; i < count && i < candidates.size(); ++i) {
        if (engine->generation_ != generation) break;
        TSprite* other = candidates[i].get();
        if (other == this || !other->CanCollide) continue;
        if (!OverlapRect(mine, other->Bounds())) continue;
        // Either side can refuse, so PixelTest on one of the two is enough to demand a common
        // pixel.
        if (!TestHit(other) || !other->TestHit(this)) continue;
        HandleCollision(other, done);
        ++reported;
        if (done) break;
    }
    return reported;
}

// ---- image sprites ----

TImageSprite::TImageSprite(TSprite* parent) : TSprite(parent) {}

void TImageSprite::MoveFrame(int moveCount) {
    FramePos += FrameSpeed * moveCount;
    if (FrameLooped) {
        if (FrameCount > 0) {
            // fmod keeps the sign, hence the correction below: with 8 frames 9.5 becomes 1.5, and
            // -0.5 becomes 7.5.
            FramePos = std::fmod(FramePos, double(FrameCount));
            if (FramePos < 0) FramePos += FrameCount;
            if (!(FramePos >= 0 && FramePos < FrameCount)) FramePos = 0; // rounding, NaN
        } else {
            FramePos = 0;
        }
    } else {
        // The limit is FrameCount, so the last frame is shown for its full time: of 8 frames 7.6
        // stays and 8.2 becomes 7. With FrameCount 0 this gives -1, which the next test lifts to
        // 0, so the order matters.
        if (FramePos >= FrameCount) {
            FramePos = FrameCount - 1;
            FrameSpeed = 0;
        }
        if (FramePos < 0) {
            FramePos = 0;
            FrameSpeed = 0;
        }
    }
}

int TImageSprite::FrameIndex() const {
    const int total = Picture ? Picture->FrameTotal : 1;
    // FrameCount plays no part: if it is 10 for a picture of 4 frames, positions 4 to 9 all show
    // frame 3.
    return std::clamp(TruncTowardZero(FramePos), 0, total - 1);
}

void TImageSprite::DrawSprite() {
    if (!Picture || Width <= 0 || Height <= 0) return;
    const bool ownSize = Width == Picture->FrameWidth && Height == Picture->FrameHeight;
    DrawStep(FrameStep::OfPicture(ownSize ? FrameStep::Kind::Picture : FrameStep::Kind::Stretched,
                                  Picture, FrameIndex(), TruncTowardZero(X), TruncTowardZero(Y),
                                  Width, Height));
}

bool TImageSprite::CoversPoint(int x, int y) const {
    // Width and Height are divisors below, so sizes of zero or less must leave here.
    if (!Picture || Width <= 0 || Height <= 0) return false;
    const TRect r = GetBounds();
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return false;
    const int px = StretchedIndex(x - r.Left, Picture->FrameWidth, Width);
    const int py = StretchedIndex(y - r.Top, Picture->FrameHeight, Height);
    return Picture->IsVisibleAt(FrameIndex(), px, py);
}

bool TImageSprite::TestHit(TSprite* other) {
    if (!PixelTest) return true;
    // Screen points are compared, so sprites stretched by different factors still meet pixel for
    // pixel, and the cost grows only with the common area.
    const TRect common = Intersection(GetBounds(), other->GetBounds());
    for (int y = common.Top; y < common.Bottom; ++y)
        for (int x = common.Left; x < common.Right; ++x)
            if (CoversPoint(x, y) && other->CoversPoint(x, y)) return true;
    return false;
}

// ---- backgrounds ----

TBackgroundSprite::TBackgroundSprite(TSprite* parent) : TSprite(parent) {
    CanCollide = false;
}

void TBackgroundSprite::SetGridSize(int columns, int rows) {
    // Negative counts become 0, which makes the bounds empty.
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
}

TRect TBackgroundSprite::GetBounds() const {
    if (!Picture) return SpriteRect(X, Y, 0, 0);
    const auto extent = [](int cells, int side) {
        return int(
            std::min<std::int64_t>(std::int64_t(cells) * side, std::numeric_limits<int>::max()));
    };
    return SpriteRect(X, Y, extent(columns_, Picture->FrameWidth),
                      extent(rows_, Picture->FrameHeight));
}

void TBackgroundSprite::DrawSprite() {
    if (!Picture) return;
    // The last two arguments are cell counts here, not the pixel size that TImageSprite passes.
    DrawStep(FrameStep::OfPicture(Tiled ? FrameStep::Kind::Tiled : FrameStep::Kind::Grid, Picture,
                                  0, TruncTowardZero(X), TruncTowardZero(Y), columns_, rows_));
}

bool TBackgroundSprite::CoversPoint(int x, int y) const {
    if (!Picture) return false;
    const TRect r = GetBounds();
    if (!Tiled && (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom)) return false;
    const int w = Picture->FrameWidth;
    const int h = Picture->FrameHeight;
    // The second modulo brings points left of the origin into the cell: with w = 64 an offset of
    // -3 gives 61.
    const int px = int(((std::int64_t(x) - r.Left) % w + w) % w);
    const int py = int(((std::int64_t(y) - r.Top) % h + h) % h);
    return Picture->IsVisibleAt(0, px, py);
}

// ---- the engine ----

TSpriteEngine::TSpriteEngine()
    : root_(new TSprite(*this, TSprite::RootTag{})), EngineRoot(root_.get()) {}

TSpriteEngine::~TSpriteEngine() {
    // Forces FreeAll to free at once instead of parking. The sprites must go here, while dead_ and
    // the other members their destructors use still exist; root_ itself is destroyed after those.
    passDepth_ = 0;
    FreeAll();
    EndOfPasses();
}

void TSpriteEngine::MoveAll(int moveCount) {
    PassGuard pass(*this);
    MoveChildren(*root_, moveCount);
}

void TSpriteEngine::MoveChildren(TSprite& sprite, int moveCount) {
    const unsigned generation = generation_;
    const auto& children = sprite.children_;
    // A sprite added to this list during the walk waits for the next pass, but one that a child
    // adds under itself in MoveFrame still moves in this one.
    const std::size_t count = children.size();
    for (std::size_t i = 0; i < count && i < children.size(); ++i) {
        TSprite* child = children[i].get();
        if (!child->CanMove) continue;
        child->MoveFrame(moveCount);
        if (generation_ != generation) return;
        MoveChildren(*child, moveCount);
        // Tested again because the inner walk merely returns when it stops; each level has to
        // notice the change for itself.
        if (generation_ != generation) return;
    }
}

void TSpriteEngine::SetSurface(Surface* surface, FrameSteps* frame) {
    surface_ = surface;
    frame_ = surface ? frame : nullptr;
}

void TSpriteEngine::DrawAll() {
    if (!surface_) return;
    {
        PassGuard pass(*this);
        if (!frame_) ownSteps_.SetSize(surface_->Width, surface_->Height);
        DrawChildren(*root_, {0, 0, surface_->Width, surface_->Height});
    }
    // The surface is tested again, since a DrawSprite may have called SetSurface.
    if (!frame_ && surface_) {
        ownSteps_.DrawOnto(*surface_);
        ownSteps_.Clear();
    }
}

void TSpriteEngine::DrawChildren(TSprite& sprite, const TRect& surfaceRect) {
    const unsigned generation = generation_;
    const auto& order = sprite.drawOrder_;
    const std::size_t count = order.size();
    for (std::size_t i = 0; i < count && i < order.size(); ++i) {
        TSprite* child = order[i];
        if (!child->Visible) continue;
        if (child->CoversWholeSurface() || OverlapRect(child->GetBounds(), surfaceRect))
            child->DrawSprite();
        if (generation_ != generation) return;
        // Reached even when the child itself lies off the surface, as its children have their own
        // positions. Z orders siblings only: a sprite of Z 100 under a parent of Z 1 is drawn
        // before that parent's sibling of Z 2.
        DrawChildren(*child, surfaceRect);
        if (generation_ != generation) return;
    }
}

void TSpriteEngine::FreeDead() {
    if (passDepth_ > 0) {
        freeDeadPending_ = true;
        return;
    }
    while (!dead_.empty()) {
        // Read afresh each round: freeing a sprite frees its children too, and killed ones among
        // them strike themselves from dead_.
        TSprite* sprite = dead_.back();
        dead_.pop_back();
        // The entry is already popped, so the destructor must not search for it.
        sprite->inDeadList_ = false;
        if (TSprite* parent = sprite->parent_) parent->DetachChild(sprite).reset();
    }
}

void TSpriteEngine::FreeAll() {
    // Saves each destructor its search through dead_. During a pass LeaveEngine strikes the
    // sprites out one by one instead.
    if (passDepth_ == 0) {
        // Every sprite goes, so the dead list goes with them in one step.
        for (TSprite* sprite : dead_)
            sprite->inDeadList_ = false;
        dead_.clear();
    }
    root_->FreeAll();
}

void TSpriteEngine::EndOfPasses() {
    while (!graveyard_.empty()) {
        std::unique_ptr<TSprite> sprite = std::move(graveyard_.back());
        graveyard_.pop_back();
        sprite.reset();
    }
    if (freeDeadPending_) {
        // Cleared first, so that a pass ending inside a destructor does not start the same work
        // again.
        freeDeadPending_ = false;
        FreeDead();
    }
}
