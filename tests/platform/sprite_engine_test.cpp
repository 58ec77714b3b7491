/*
 * Drives the sprite engine from outside: builds small trees of sprites, runs move passes,
 * collision walks, draws and frees on them, and compares the outcome with expected values. Named
 * probes append what happens to them to a shared log, so the order of moves, hits and destruction
 * can be checked as lists of text. Draw order is read from the root sprite, and pixels are read
 * back from a small in-memory surface. A killed sprite stays in the tree until the engine frees
 * the dead, and freeing asked for during a pass waits for its end; much of the code checks that
 * rule. One long run makes seeded random changes from inside the passes and checks the tree after
 * each one.
 */
#include "platform/sprite_engine.h"
#include "tests/platform/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kClear = 0x00FF00FFu; // the transparent colour, alpha 0
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

PicturePtr Solid(int width, int height, std::uint32_t colour) {
    return MakeTestPicture(width, height, 1, [=](int, int, int) { return colour; });
}

// Frame f is filled with the colour 0xFF0000(f + 1).
PicturePtr Numbered(int width, int height, int frames) {
    return MakeTestPicture(width, height, frames,
                           [](int, int, int f) { return 0xFF000000u | std::uint32_t(f + 1); });
}

// A sprite that writes what happens to it into a shared log.
class TProbe : public TImageSprite {
  public:
    // The log is borrowed, not owned, and the destructor still writes to it, so it must outlive
    // the probe.
    TProbe(TSprite* parent, std::string name, std::vector<std::string>* log)
        : TImageSprite(parent), name_(std::move(name)), log_(log) {}
    // Runs before the base class destructors, so a parent logs its own name ahead of the children
    // that are freed with it.
    ~TProbe() override { log_->push_back("free " + name_); }

    std::function<void(TProbe&)> onMove;
    std::function<void(TProbe&, TSprite*)> onHit;
    std::function<bool(TSprite*)> accepts;

    // The base call comes first, so onMove sees the animation already advanced. Children are not
    // moved from here: a parent's line is written after the base call and still precedes its
    // children's lines in the expected logs.
    void MoveFrame(int moveCount) override {
        TImageSprite::MoveFrame(moveCount);
        log_->push_back("move " + name_);
        if (onMove) onMove(*this);
    }
    // `done` is left as it came, so a probe never asks the walk to stop early. The line is logged
    // before onHit runs, so it is there even if the handler kills or frees sprites.
    void HandleCollision(TSprite* other, bool& done) override {
        log_->push_back(name_ + " hits " + NameOf(other));
        if (onHit) onHit(*this, other);
    }
    // When `accepts` is set it replaces the inherited test completely; without it the normal test
    // decides.
    bool TestHit(TSprite* other) override {
        return accepts ? accepts(other) : TImageSprite::TestHit(other);
    }
    // Gives "?" for null or for a sprite that is no probe, so a stray sprite shows up in a failed
    // comparison instead of crashing it.
    static std::string NameOf(const TSprite* s) {
        const auto* probe = dynamic_cast<const TProbe*>(s);
        return probe ? probe->name_ : "?";
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Adds no behaviour. It is a separate type so that a search by class can find these and pass over
// a plain TProbe.
class TOtherProbe : public TProbe {
    using TProbe::TProbe;
};

class SpriteEngineTest : public ::testing::Test {
  protected:
    // The log outlives the engine, which frees its sprites last.
    std::vector<std::string> log;
    // Has to stay below the log: members are destroyed in reverse order, and the probes still
    // alive here write their "free" lines while the engine goes down.
    TSpriteEngine engine;

    // A null parent means the root. Z is assigned after Create, when the sprite is already in its
    // parent's lists, so a changed value goes through the engine's own reordering.
    TProbe* Add(const std::string& name, int z = 0, TSprite* parent = nullptr) {
        TProbe* p = TSprite::Create<TProbe>(parent ? parent : engine.EngineRoot, name, &log);
        p->Z = z;
        return p;
    }
    TProbe* AddBox(const std::string& name, double x, double y, int w, int h) {
        TProbe* p = Add(name);
        p->X = x;
        p->Y = y;
        p->Width = w;
        p->Height = h;
        return p;
    }
    // Lists the root's direct children only; deeper sprites have their place in their own parent's
    // draw order.
    std::vector<std::string> DrawOrderNames() const {
        std::vector<std::string> names;
        for (const TSprite* s : engine.EngineRoot->DrawOrder())
            names.push_back(TProbe::NameOf(s));
        return names;
    }
    // Hands over the log and leaves it empty, so a check sees just what happened since the last
    // call.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(SpriteEngineTest, DrawOrderSortsByZWithTheLastPlacedFirstAmongEquals) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> created;
        Lines order;
    };
    // In the mixed case car is made after fish with the same Z 2, so it comes before fish, while
    // 0, 800 and 801 sort around them.
    const std::vector<Case> cases = {
        {"ascending Z", {{"a", 1}, {"b", 2}, {"c", 3}}, {"a", "b", "c"}},
        {"descending Z", {{"a", 3}, {"b", 2}, {"c", 1}}, {"c", "b", "a"}},
        {"equal Z: last made drawn first", {{"a", 2}, {"b", 2}, {"c", 2}}, {"c", "b", "a"}},
        {"mixed",
         {{"panel", 800}, {"fish", 2}, {"car", 2}, {"back", 0}, {"bar", 801}},
         {"back", "car", "fish", "panel", "bar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the tree, so sprites from the previous case cannot turn up in this one's order.
        engine.FreeAll();
        for (const auto& [name, z] : c.created)
            Add(name, z);
        EXPECT_EQ(DrawOrderNames(), c.order);
    }
}

TEST_F(SpriteEngineTest, ChangingZReinsertsBeforeEqualsAndTheSameZChangesNothing) {
    TProbe* a = Add("a", 2);
    Add("b", 2);
    Add("c", 5);
    EXPECT_EQ(DrawOrderNames(), (Lines{"b", "a", "c"}));
    a->Z = 2; // its own value: stays where it is
    EXPECT_EQ(DrawOrderNames(), (Lines{"b", "a", "c"}));
    a->Z = 5; // before c, the other sprite of Z 5
    EXPECT_EQ(DrawOrderNames(), (Lines{"b", "a", "c"}));
    a->Z = 2; // back among Z 2, this time before b
    EXPECT_EQ(DrawOrderNames(), (Lines{"a", "b", "c"}));
    // a is already first, so the order cannot show this change; reading the value back proves that
    // a negative Z is kept.
    a->Z = -1;
    EXPECT_EQ(int(a->Z), -1);
    EXPECT_EQ(DrawOrderNames(), (Lines{"a", "b", "c"}));
    // Children keep creation order whatever the Z.
    ASSERT_EQ(engine.EngineRoot->Children().size(), 3u);
    // Moves and collision walks depend on creation order, so a change of Z may touch the draw
    // order but not this list.
    EXPECT_EQ(engine.EngineRoot->Children()[0].get(), a);
}

TEST_F(SpriteEngineTest, MoveAllTakesTheChildCountOnceAndSkipsStoppedSpritesWithChildren) {
    TProbe* a = Add("a");
    TProbe* stopped = Add("stopped");
    Add("under stopped", 0, stopped);
    Add("under a", 0, a);
    Add("b");
    stopped->CanMove = false;
    // The flag lives in the stored lambda and keeps its value between calls, so just one sprite is
    // born over both passes.
    a->onMove = [&, born = false](TProbe&) mutable {
        if (!born) Add("born in the pass");
        born = true;
    };
    // The root has three children when the pass starts: a, stopped and b. The sprite born during
    // a's move becomes the fourth and has to wait for the next pass. "under stopped" is skipped
    // along with its parent.
    engine.MoveAll(1);
    EXPECT_EQ(TakeLog(), (Lines{"move a", "move under a", "move b"}));
    engine.MoveAll(1);
    EXPECT_EQ(TakeLog(), (Lines{"move a", "move under a", "move b", "move born in the pass"}));
}

TEST_F(SpriteEngineTest, BoundsAreTruncatedTowardZeroAndTouchingRectanglesDoNotOverlap) {
    struct Case {
        double x, y;
        int w, h;
        bool hits; // against a 10 x 10 box at (10, 10)
    };
    // The box spans 10 to 20 on both axes and the edges compare strictly. For x = -0.5 and width
    // 11 the right edge is 0 + 11 = 11, past 10; rounding down would give -1 + 11 = 10, merely
    // touching. The empty rectangle at 15 passes since 15 < 20 and 15 > 10. Width -5 at 12 puts
    // the right edge at 7, left of the box.
    const std::vector<Case> cases = {
        {0, 0, 10, 10, false},      // touches the corner
        {0, 10, 10, 10, false},     // touches the left side
        {20, 10, 5, 5, false},      // touches the right side
        {10, 20, 5, 5, false},      // touches the bottom
        {0.9, 10, 10, 10, false},   // 0.9 cuts to 0: still only touching
        {1, 10, 10, 10, true},      // one column of overlap
        {19.99, 19.99, 1, 1, true}, // cuts to 19: the last pixel
        {-0.5, 10, 11, 10, true},   // -0.5 cuts to 0, not -1: the right edge is 11
        {15, 15, 0, 0, true},       // no area, but its edges lie inside
        {25, 15, 0, 0, false},      // no area outside
        {12, 12, -5, 4, false},     // negative width
    };
    TProbe* box = AddBox("box", 10, 10, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TProbe* mover = AddBox("mover", c.x, c.y, c.w, c.h);
        const TRect r = mover->GetBounds();
        EXPECT_EQ(OverlapRect(r, box->GetBounds()), c.hits);
        // Overlap must not depend on which rectangle is given first.
        EXPECT_EQ(OverlapRect(box->GetBounds(), r), c.hits);
        EXPECT_EQ(mover->CheckCollisions(), c.hits ? 1 : 0);
        // Kill alone is not enough, as a dead sprite is still found by collision walks. Without
        // FreeDead an earlier mover could be counted along with the box.
        mover->Kill();
        engine.FreeDead();
    }
}

TEST_F(SpriteEngineTest, CollisionWalkReportsEveryCandidateEvenAfterTheSpriteIsKilled) {
    TProbe* sub = AddBox("sub", 0, 0, 10, 10);
    AddBox("fish", 5, 5, 10, 10);
    TProbe* harmless = AddBox("harmless", 5, 5, 10, 10);
    harmless->CanCollide = false;
    AddBox("far", 50, 50, 10, 10);
    TProbe* dead = AddBox("dead", 1, 1, 2, 2);
    dead->Kill(); // still found until FreeDead
    // Overlaps by a single pixel: sub ends at 10 and this one starts at 9.
    AddBox("mine", 9, 9, 5, 5);
    // The first hit kills the submarine and turns off its collisions; the walk goes on.
    sub->onHit = [](TProbe& self, TSprite*) {
        self.Kill();
        self.CanCollide = false;
    };
    // Fish, dead and mine are counted. Harmless has collisions off and far does not overlap. The
    // handler's Kill and CanCollide = false on the first hit do not cut the walk short.
    EXPECT_EQ(sub->CheckCollisions(), 3);
    EXPECT_EQ(TakeLog(), (Lines{"sub hits fish", "sub hits dead", "sub hits mine"}));
    // A dead sprite or one without collisions checks nothing itself.
    EXPECT_EQ(sub->CheckCollisions(), 0);
    // With collisions on again, being dead is by itself enough to make the result 0.
    sub->CanCollide = true;
    EXPECT_EQ(sub->CheckCollisions(), 0);
}

TEST_F(SpriteEngineTest, CollisionNeedsBothTestHitsAndSeesSpritesMadeDuringTheWalkOnlyNextTime) {
    TProbe* sub = AddBox("sub", 0, 0, 10, 10);
    TProbe* shy = AddBox("shy", 0, 0, 10, 10);
    TProbe* picky = AddBox("picky", 0, 0, 10, 10);
    shy->accepts = [](TSprite*) { return false; };         // the candidate refuses
    sub->accepts = [&](TSprite* o) { return o != picky; }; // the sprite refuses
    // Adds one sprite on the first hit only, so the second walk has exactly one more candidate
    // than the first.
    sub->onHit = [&, born = false](TProbe&, TSprite*) mutable {
        if (!born) AddBox("newborn", 0, 0, 10, 10);
        born = true;
    };
    AddBox("plain", 0, 0, 10, 10);
    // Four sprites overlap sub by the end of this walk, but shy refuses, picky is refused by sub,
    // and newborn came after the walk had fixed its candidates. That leaves plain.
    EXPECT_EQ(sub->CheckCollisions(), 1);
    EXPECT_EQ(TakeLog(), (Lines{"sub hits plain"}));
    EXPECT_EQ(sub->CheckCollisions(), 2);
    EXPECT_EQ(TakeLog(), (Lines{"sub hits plain", "sub hits newborn"}));
}

TEST_F(SpriteEngineTest, CollisionWalkUsesTheBoundsASpriteClassDefines) {
    // A background's bounds are its grid (3 cells of 2 x 2), not Width and Height.
    TBackgroundSprite* rocks = TSprite::Create<TBackgroundSprite>(engine.EngineRoot);
    rocks->Picture = Solid(2, 2, kRed);
    rocks->SetGridSize(3, 1);
    // Needed because a background starts with collisions off.
    rocks->CanCollide = true;
    // The grid spans x 0 to 6 (3 cells of width 2). A one-pixel sprite at 5 covers the last
    // column; at 6 it only touches the edge.
    TProbe* sub = AddBox("sub", 5, 1, 1, 1);
    EXPECT_EQ(sub->CheckCollisions(), 1);
    sub->X = 6;
    EXPECT_EQ(sub->CheckCollisions(), 0);
}

TEST_F(SpriteEngineTest, PixelTestCountsOnlyVisiblePixelsMeetingAtOnePoint) {
    // A 4 x 4 ring: only the border is visible.
    const PicturePtr ring = MakeTestPicture(4, 4, 1, [](int x, int y, int) {
        return (x == 0 || y == 0 || x == 3 || y == 3) ? kRed : kClear;
    });
    TProbe* caret = AddBox("caret", 0, 0, 4, 4);
    caret->Picture = ring;
    // Set on the caret alone. The checks below run from both sides, so one sprite asking for the
    // pixel test must be enough for the pair.
    caret->PixelTest = true;
    TProbe* dot = AddBox("dot", 0, 0, 1, 1);
    dot->Picture = Solid(1, 1, kBlue);
    struct Case {
        double x, y;
        bool hits;
    };
    // (1, 1) and (2, 2) fall into the transparent middle. 1.5 cuts to 1, and row 3 is the visible
    // bottom border.
    for (const Case& c : std::vector<Case>{
             {0, 0, true}, {1, 1, false}, {2, 2, false}, {3, 1, true}, {1.5, 3, true}}) {
        dot->X = c.x;
        dot->Y = c.y;
        EXPECT_EQ(caret->CheckCollisions(), c.hits ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(dot->CheckCollisions(), c.hits ? 1 : 0) << "the other way round";
    }
    // Stretched to 8 x 8 the ring's hole covers 2..5.
    caret->Width = caret->Height = 8;
    // Stretched pixel 3 reads picture pixel 3 * 4 / 8 = 1, which lies in the hole on both axes.
    dot->X = 3;
    dot->Y = 3;
    EXPECT_EQ(dot->CheckCollisions(), 0);
    // 7 * 4 / 8 = 3, the right border; the row still reads picture row 1.
    dot->X = 7;
    EXPECT_EQ(dot->CheckCollisions(), 1);
}

TEST_F(SpriteEngineTest, AnimationWrapsWhenLoopedAndStopsWhenNot) {
    struct Case {
        const char* what;
        int count;
        bool looped;
        double pos, speed;
        int moveCount;
        double wantPos, wantSpeed;
    };
    // The new position is pos + speed * moveCount. Looped, 3.5 + 0.25 * 4 = 4.5 wraps by 4 frames
    // to 0.5, and 0.5 - 1 = -0.5 wraps to 3.5; the speed is kept. Unlooped, 2.5 + 0.125 * 8 = 3.5
    // passes the end of 3 frames, so the position becomes the last frame, 2, and the speed 0.
    // Reaching 3 exactly counts as passing the end.
    const std::vector<Case> cases = {
        {"looped steps", 4, true, 0, 0.25, 2, 0.5, 0.25},
        {"looped wraps past the end", 4, true, 3.5, 0.25, 4, 0.5, 0.25},
        {"looped wraps below zero", 4, true, 0.5, -1, 1, 3.5, -1},
        {"looped with no frames stays at 0", 0, true, 0.7, 0.2, 3, 0, 0.2},
        {"unlooped stops on the last frame", 3, false, 2.5, 0.125, 8, 2, 0},
        {"unlooped exactly at the end", 3, false, 2, 1, 1, 2, 0},
        {"unlooped below zero", 3, false, 0.5, -1, 1, 0, 0},
        {"unlooped with no frames stays at 0", 0, false, 0, 0, 16, 0, 0},
        {"unlooped still running", 8, false, 0, 0.125, 16, 2, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProbe* s = Add("anim");
        s->FrameCount = c.count;
        s->FrameLooped = c.looped;
        s->FramePos = c.pos;
        s->FrameSpeed = c.speed;
        // Called on the sprite directly, without a pass, so sprites left over from earlier cases
        // are not advanced.
        s->MoveFrame(c.moveCount);
        EXPECT_DOUBLE_EQ(s->FramePos, c.wantPos);
        EXPECT_DOUBLE_EQ(s->FrameSpeed, c.wantSpeed);
    }
}

TEST_F(SpriteEngineTest, KilledSpritesLiveOnUntilFreeDeadWhichFreesTheLastKilledFirst) {
    TProbe* a = AddBox("a", 0, 0, 5, 5);
    TProbe* b = AddBox("b", 0, 0, 5, 5);
    TProbe* c = AddBox("c", 0, 0, 5, 5);
    Add("child of b", 0, b);
    b->Kill();
    a->Kill();
    a->Kill(); // once only
    EXPECT_TRUE(a->IsDead());
    // The second Kill of a must not list it again, or FreeDead would meet the same sprite twice.
    EXPECT_EQ(engine.DeadCount(), 2u);
    // Dead sprites still move and are still hit. The child of b was not killed itself, so it is
    // not in the count of 2, yet it goes when b is freed.
    engine.MoveAll(1);
    EXPECT_EQ(c->CheckCollisions(), 2);
    EXPECT_EQ(TakeLog(),
              (Lines{"move a", "move b", "move child of b", "move c", "c hits a", "c hits b"}));
    engine.FreeDead();
    // A sprite's own destructor runs before its children are freed.
    EXPECT_EQ(TakeLog(), (Lines{"free a", "free b", "free child of b"}));
    EXPECT_EQ(engine.DeadCount(), 0u);
    ASSERT_EQ(engine.EngineRoot->Children().size(), 1u);
    EXPECT_EQ(DrawOrderNames(), (Lines{"c"}));
}

TEST_F(SpriteEngineTest, FreeingAParentFreesItsDeadChildrenOnce) {
    TProbe* parent = Add("parent");
    TProbe* child = Add("child", 0, parent);
    child->Kill();
    parent->Kill(); // freed first, taking its dead child with it
    // The dead list holds child, then parent, and is worked from its end. Freeing parent destroys
    // child too, so child's entry has to leave the list at that moment or it would be freed again.
    engine.FreeDead();
    EXPECT_EQ(TakeLog(), (Lines{"free parent", "free child"}));
    EXPECT_EQ(engine.DeadCount(), 0u);
    parent = Add("parent");
    child = Add("child", 0, parent);
    parent->Kill();
    child->Kill();
    child->Kill();
    // Here the child was killed last and goes first, on its own; the parent must then no longer
    // own it.
    engine.FreeDead();
    EXPECT_EQ(TakeLog(), (Lines{"free child", "free parent"}));
}

TEST_F(SpriteEngineTest, FreeAllFreesLastCreatedFirstAndEmptiesTheDeadList) {
    Add("a");
    TProbe* b = Add("b");
    Add("b's child", 0, b);
    Add("c")->Kill();
    b->Kill();
    // c was killed before b, so freeing by kill order would start with b. The log starts with c:
    // FreeAll goes by creation, backwards, whether a sprite is dead or not.
    engine.FreeAll();
    EXPECT_EQ(TakeLog(), (Lines{"free c", "free b", "free b's child", "free a"}));
    EXPECT_EQ(engine.DeadCount(), 0u);
    engine.FreeDead(); // nothing left to free twice
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(engine.EngineRoot->Children().empty());
    EXPECT_TRUE(engine.EngineRoot->DrawOrder().empty());
}

TEST_F(SpriteEngineTest, FreeAllInsideAPassWaitsForThePassAndKeepsTheNewScreen) {
    // A handler that switches screens: frees everything, then builds the next screen.
    TProbe* switcher = Add("switcher");
    Add("old");
    switcher->onMove = [&](TProbe& self) {
        // The handler is stored in the switcher itself, so destroying the switcher here would
        // destroy the function while it runs.
        engine.FreeAll();
        self.X = 1; // still alive until the pass ends
        Add("new");
        EXPECT_EQ(self.CheckCollisions(), 0);
    };
    Add("old killed")->Kill();
    engine.MoveAll(1);
    // "old" logs no move: sprites given up by FreeAll are not moved in the rest of the pass. "new"
    // is not moved yet either, and it survives the clean-up at the end.
    EXPECT_EQ(TakeLog(), (Lines{"move switcher", "free old killed", "free old", "free switcher"}));
    EXPECT_EQ(engine.DeadCount(), 0u);
    engine.MoveAll(1);
    EXPECT_EQ(TakeLog(), (Lines{"move new"}));
}

TEST_F(SpriteEngineTest, FreeAllFromACollisionHandlerStopsTheWalkSafely) {
    TProbe* sub = AddBox("sub", 0, 0, 10, 10);
    AddBox("fish", 0, 0, 10, 10);
    AddBox("mine", 0, 0, 10, 10);
    // This walk was started outside MoveAll, so the walk itself must hold back the freeing. Both
    // calls are made while sub's own handler is running, and sub has to stay alive until it
    // returns.
    sub->onHit = [&](TProbe&, TSprite*) {
        engine.FreeAll();
        engine.FreeDead();
    };
    // The walk ends after the handler, so mine is never reported although it overlaps.
    EXPECT_EQ(sub->CheckCollisions(), 1);
    EXPECT_EQ(TakeLog(), (Lines{"sub hits fish", "free mine", "free fish", "free sub"}));
}

TEST_F(SpriteEngineTest, AnErrorInAMoveEndsThePassAndLeavesTheEngineWorking) {
    Add("a")->onMove = [](TProbe&) { throw std::runtime_error("Image 'x' not found"); };
    Add("b")->Kill();
    // b has no "move" line, since the error leaves the pass at a. The engine must still note that
    // the pass is over, or later frees would go on waiting for its end.
    EXPECT_THROW(engine.MoveAll(1), std::runtime_error);
    EXPECT_EQ(TakeLog(), (Lines{"move a"}));
    engine.FreeDead(); // frees at once: no pass is left running
    EXPECT_EQ(TakeLog(), (Lines{"free b"}));
    engine.FreeAll();
    EXPECT_EQ(TakeLog(), (Lines{"free a"}));
}

class TNeedsPicture : public TImageSprite {
  public:
    // Z is set first on purpose: the sprite has already been placed by its Z when the picture
    // lookup throws, so the failure has something to undo.
    TNeedsPicture(TSprite* parent, const TDXImageList& list) : TImageSprite(parent) {
        Z = 3;
        Picture = list.FindPicture("missing");
    }
};

TEST_F(SpriteEngineTest, ASpriteWhoseConstructorFailsLeavesNothingBehind) {
    Add("a", 3);
    TDXImageList empty;
    // When a constructor throws, the base parts already built are destroyed. That must also take
    // the sprite out of its parent's lists, or the draw order would keep a pointer to freed
    // memory.
    EXPECT_THROW(TSprite::Create<TNeedsPicture>(engine.EngineRoot, empty), std::runtime_error);
    EXPECT_EQ(engine.EngineRoot->Children().size(), 1u);
    EXPECT_EQ(DrawOrderNames(), (Lines{"a"}));
    // Made without Create, a sprite would have no owner: refused.
    EXPECT_THROW(TProbe(engine.EngineRoot, "stray", &log), std::logic_error);
    EXPECT_EQ(engine.EngineRoot->Children().size(), 1u);
}

TEST_F(SpriteEngineTest, KillAllOfKillsEverySpriteOfAClass) {
    TProbe* a = Add("a");
    TSprite::Create<TOtherProbe>(engine.EngineRoot, "other 1", &log);
    TSprite::Create<TOtherProbe>(a, "other 2", &log);
    // Finds sprites below other sprites too. The result counts those newly killed, so a second
    // call gives 0.
    EXPECT_EQ(engine.KillAllOf<TOtherProbe>(), 2);
    EXPECT_EQ(engine.KillAllOf<TOtherProbe>(), 0);
    EXPECT_FALSE(a->IsDead());
    engine.FreeDead();
    // FreeDead starts with the last killed, so "other 2" was killed first: the search goes down
    // into a before it reaches a's later sibling.
    EXPECT_EQ(TakeLog(), (Lines{"free other 1", "free other 2"}));
}

// Sprites that create, kill, reorder and free at random from inside every pass.
// Run under AddressSanitizer this catches any sprite used after it was freed.
class TChaos : public TImageSprite {
  public:
    // The seed is shared by reference, so the sprites draw from one sequence and a run repeats
    // exactly from its starting value.
    TChaos(TSprite* parent, TSpriteEngine& engine, std::uint32_t& seed)
        : TImageSprite(parent), engine_(engine), seed_(seed) {
        X = Next(60);
        Y = Next(60);
        Width = 1 + Next(20);
        Height = 1 + Next(20);
        Z = Next(4);
    }
    // Act may have killed this sprite or asked the engine to free everything, and the lines after
    // it still use the object. That works only because freeing waits until the pass is over.
    void MoveFrame(int moveCount) override {
        TImageSprite::MoveFrame(moveCount);
        Act();
        X += double(Next(5)) - 2;
        CheckCollisions();
    }
    // Runs inside a walk that is itself inside a pass, so Act can ask for a free with both in
    // progress.
    void HandleCollision(TSprite* other, bool&) override {
        if (Next(4) == 0) other->Kill();
        Act();
    }

  private:
    // Returns 0 to n - 1. The multiplication wraps at 32 bits, then the state is scaled to n by
    // its high bits: a state of 0x80000000 with n = 40 gives 20.
    int Next(int n) {
        seed_ = seed_ * 134775813u + 1u;
        return int((std::uint64_t(seed_) * std::uint64_t(n)) >> 32);
    }
    void Act() {
        // Of 40 equally wide outcomes, 2 add a sprite to the root, 1 adds a child, 2 kill, 1
        // changes Z and 1 frees the dead. Case 7 clears everything one time in ten, about 1 call
        // in 400. The other 32 do nothing.
        switch (Next(40)) {
        case 0:
        case 1:
            TSprite::Create<TChaos>(engine_.EngineRoot, engine_, seed_);
            break;
        case 2:
            TSprite::Create<TChaos>(this, engine_, seed_);
            break;
        case 3:
        case 4:
            Kill();
            break;
        case 5:
            Z = Next(4);
            break;
        case 6:
            engine_.FreeDead();
            break;
        case 7:
            if (Next(10) == 0) engine_.FreeAll();
            break;
        default:
            break;
        }
    }
    TSpriteEngine& engine_;
    // Refers to a local of the test body, which is gone when the fixture's engine frees the last
    // sprites. The destructor must therefore not draw numbers.
    std::uint32_t& seed_;
};

// Whether every DrawOrder holds exactly its Children, sorted by Z; counts the dead.
bool TreeIsSound(const TSprite& sprite, std::size_t& dead) {
    // Equal sizes together with every child being found below rule out leftovers and duplicates in
    // the draw order.
    const auto& order = sprite.DrawOrder();
    if (order.size() != sprite.Children().size()) return false;
    for (std::size_t i = 1; i < order.size(); ++i)
        if (int(order[i - 1]->Z) > int(order[i]->Z)) return false;
    for (const auto& child : sprite.Children()) {
        if (std::find(order.begin(), order.end(), child.get()) == order.end()) return false;
        if (child->Parent() != &sprite) return false;
        // Adds to the caller's count without resetting it, so the caller starts from 0. After a
        // false result the count is incomplete.
        if (child->IsDead()) ++dead;
        if (!TreeIsSound(*child, dead)) return false;
    }
    return true;
}

TEST_F(SpriteEngineTest, RandomCreationKillingAndFreeingInsidePassesKeepTheTreeSound) {
    Surface surface(64, 64);
    engine.SetSurface(&surface);
    std::uint32_t seed = 12345;
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(frame);
        // Kills and FreeAll can thin the tree out; refilling keeps later frames from testing an
        // almost empty one.
        if (engine.EngineRoot->Children().size() < 5)
            for (int i = 0; i < 10; ++i)
                TSprite::Create<TChaos>(engine.EngineRoot, engine, seed);
        engine.MoveAll(1 + frame % 3);
        engine.DrawAll();
        std::size_t dead = 0;
        ASSERT_TRUE(TreeIsSound(*engine.EngineRoot, dead));
        // The engine's list and the dead flags in the tree must agree, nested sprites included,
        // before and after FreeDead.
        EXPECT_EQ(dead, engine.DeadCount());
        engine.FreeDead();
        dead = 0;
        ASSERT_TRUE(TreeIsSound(*engine.EngineRoot, dead));
        EXPECT_EQ(dead, 0u);
        // Keep the crowd from growing without end.
        if (engine.EngineRoot->Children().size() > 200) engine.FreeAll();
    }
}

// ---- drawing ----

class SpriteDrawingTest : public SpriteEngineTest {
  protected:
    // Destroyed before the engine, which belongs to the base fixture, so freeing the remaining
    // sprites must not touch the surface.
    Surface surface{8, 6};
    void SetUp() override {
        surface.Fill(clBlack);
        engine.SetSurface(&surface);
    }
    // Writes one character per pixel, rows from the top, each ended by a newline. A blended or
    // unexpected colour becomes '?', so it cannot pass for a plain one.
    std::string Picture(const Surface& s) const {
        std::string rows;
        for (int y = 0; y < s.Height; ++y) {
            for (int x = 0; x < s.Width; ++x) {
                const std::uint32_t p = s.At(x, y);
                rows += p == kBlack ? '.' : p == kRed ? 'R' : p == kBlue ? 'B' : '?';
            }
            rows += '\n';
        }
        return rows;
    }
};

TEST_F(SpriteDrawingTest, StretchesTheFrameAndLeavesOutTheTransparentColour) {
    // Red with a transparent top-right pixel, stretched from 2 x 2 to 4 x 4.
    TProbe* s = AddBox("s", 1, 1, 4, 4);
    s->Picture = MakeTestPicture(
        2, 2, 1, [](int x, int y, int) { return x == 1 && y == 0 ? kClear : kRed; });
    engine.DrawAll();
    EXPECT_EQ(Picture(surface), "........\n"
                                ".RR.....\n"
                                ".RR.....\n"
                                ".RRRR...\n"
                                ".RRRR...\n"
                                "........\n");
    // Shrunk to 1 x 1 the frame's top-left pixel stands for all.
    surface.Fill(clBlack);
    // Both axes now read picture pixel 0, the red top-left one.
    s->Width = s->Height = 1;
    s->X = 7.9; // cuts to 7
    engine.DrawAll();
    EXPECT_EQ(surface.At(7, 1), kRed);
}

TEST_F(SpriteDrawingTest, HigherZIsDrawnOnTopAndEdgesAreBlended) {
    TProbe* top = AddBox("top", 0, 0, 3, 1);
    top->Picture = MakeTestPicture(3, 1, 1, [](int x, int, int) {
        return x == 0 ? kRed : x == 1 ? 0x80FF0000u : kClear;
    });
    top->Z = 2;
    TProbe* under = AddBox("under", 0, 0, 3, 1);
    under->Picture = Solid(3, 1, kBlue);
    engine.DrawAll();
    EXPECT_EQ(surface.At(0, 0), kRed);
    // Alpha 0x80 is 128 of 255: red becomes 128 (0x80) and blue keeps 127 of 255 (0x7F).
    EXPECT_EQ(surface.At(1, 0), 0xFF80007Fu); // half red over blue
    EXPECT_EQ(surface.At(2, 0), kBlue);
    // Swap the layers.
    top->Z = 0;
    // under has Z 0 as well, and a sprite whose Z changes goes before its equals, so top is drawn
    // first and the opaque blue covers it.
    engine.DrawAll();
    EXPECT_EQ(surface.At(0, 0), kBlue);
}

TEST_F(SpriteDrawingTest, FrameIndexIsClampedAndNonPositiveSizesDrawNothing) {
    TProbe* s = AddBox("s", 0, 0, 1, 1);
    s->Picture = Numbered(1, 1, 3);
    struct Case {
        double pos;
        int width, height;
        std::uint32_t expected; // pixel (0, 0)
    };
    // The position is cut to a whole frame and held within 0 to 2: 1.99 shows frame 1, 7 shows
    // frame 2, -3 shows frame 0. 1e300 does not fit an int, so the limit has to be applied before
    // the conversion.
    const std::vector<Case> cases = {
        {0, 1, 1, 0xFF000001u}, {1.99, 1, 1, 0xFF000002u}, {2.5, 1, 1, 0xFF000003u},
        {7, 1, 1, 0xFF000003u}, {-3, 1, 1, 0xFF000001u},   {0, 0, 1, kBlack},
        {0, -40, 10, kBlack},   {0, 1, -1, kBlack},        {1e300, 1, 1, 0xFF000003u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        surface.Fill(clBlack);
        s->FramePos = c.pos;
        s->Width = c.width;
        s->Height = c.height;
        engine.DrawAll();
        EXPECT_EQ(surface.At(0, 0), c.expected);
    }
}

TEST_F(SpriteDrawingTest, TiledBackgroundCoversTheSurfaceShiftedByX) {
    // A 3 x 1 frame "RB." tiled over the 8 x 6 surface.
    TBackgroundSprite* back = TSprite::Create<TBackgroundSprite>(engine.EngineRoot);
    EXPECT_FALSE(back->CanCollide);
    back->Picture = MakeTestPicture(3, 1, 1, [](int x, int, int) {
        return x == 0 ? kRed : x == 1 ? kBlue : kClear;
    });
    back->SetGridSize(1, 1);
    back->Tiled = true;
    struct Case {
        double x;
        const char* row;
    };
    // Surface column c shows frame column (c - x) mod 3, never negative. For x = 1, column 0 shows
    // column 2, the clear one. -4, -3000001 and 2000000000 all bring column 1, the blue one, to
    // the left edge, so the far offsets must give the same row as -1.
    for (const Case& c : std::vector<Case>{{0, "RB.RB.RB"},
                                           {1, ".RB.RB.R"},
                                           {-1, "B.RB.RB."},
                                           {-4.7, "B.RB.RB."}, // cuts to -4
                                           {-3000001, "B.RB.RB."},
                                           {2000000000, "B.RB.RB."}}) {
        SCOPED_TRACE(c.x);
        surface.Fill(clBlack);
        back->X = c.x;
        engine.DrawAll();
        const std::string all = Picture(surface);
        EXPECT_EQ(all.substr(0, 8), c.row);
        // A row takes 9 characters with its newline, so the sixth starts at 5 * 9 = 45.
        EXPECT_EQ(all.substr(45, 8), c.row); // the last row too
    }
    // Untiled, only the grid's cells are drawn, from (X, Y).
    back->Tiled = false;
    back->SetGridSize(2, 1);
    back->X = 1;
    back->Y = 2;
    surface.Fill(clBlack);
    engine.DrawAll();
    EXPECT_EQ(Picture(surface), "........\n"
                                "........\n"
                                ".RB.RB..\n"
                                "........\n"
                                "........\n"
                                "........\n");
}

TEST_F(SpriteDrawingTest, OnlySpritesOverlappingTheSurfaceAreDrawnAndClippedAtItsEdge) {
    Surface window(794, 4);
    window.Fill(clBlack);
    engine.SetSurface(&window);
    class TCounting : public TImageSprite {
      public:
        using TImageSprite::TImageSprite;
        // Counts calls, so a sprite that is skipped can be told from one that is drawn but leaves
        // no pixel.
        int draws = 0;
        void DrawSprite() override {
            ++draws;
            TImageSprite::DrawSprite();
        }
    };
    TCounting* edge = TSprite::Create<TCounting>(engine.EngineRoot);
    edge->Picture = Solid(10, 2, kRed);
    edge->X = 790;
    edge->Y = -1;
    edge->Width = 10;
    edge->Height = 2;
    TCounting* beyond = TSprite::Create<TCounting>(engine.EngineRoot);
    beyond->Picture = Solid(4, 4, kBlue);
    // Its left edge equals the surface width, so it only touches and must not be drawn.
    beyond->X = 794;
    beyond->Width = beyond->Height = 4;
    TCounting* hidden = TSprite::Create<TCounting>(engine.EngineRoot);
    hidden->Picture = Solid(4, 4, kBlue);
    hidden->Width = hidden->Height = 4;
    hidden->Visible = false;
    TCounting* underHidden = TSprite::Create<TCounting>(hidden); // skipped with its parent
    underHidden->Picture = Solid(4, 4, kBlue);
    underHidden->Width = underHidden->Height = 4;
    engine.DrawAll();
    EXPECT_EQ(edge->draws, 1);
    EXPECT_EQ(beyond->draws, 0);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(underHidden->draws, 0);
    // edge covers columns 790 to 799 and rows -1 to 0. Just 790 to 793 in row 0 lie on the
    // surface; row 1 stays black.
    for (int x = 786; x < 794; ++x) {
        EXPECT_EQ(window.At(x, 0), x >= 790 ? kRed : kBlack) << x;
        EXPECT_EQ(window.At(x, 1), kBlack) << x;
    }
    EXPECT_EQ(window.At(0, 0), kBlack);
    // The same sprite stretched takes the slower path and clips the same way.
    edge->Width = 20;
    window.Fill(clBlack);
    engine.DrawAll();
    EXPECT_EQ(window.At(793, 0), kRed);
    EXPECT_EQ(window.At(789, 0), kBlack);

    engine.SetSurface(nullptr);
    engine.DrawAll(); // no display: nothing drawn, nothing breaks
    // One draw from each of the two earlier calls with a surface, none from the last.
    EXPECT_EQ(edge->draws, 2);
}

} // namespace
