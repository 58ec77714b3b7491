/*
 * Turns the input states into the submarine's position and the shared speed, and settles what each
 * touch costs. A frame handles sinking and blinking first, then steering and speed, then the
 * limits; only after that does it publish the position and check collisions. Those checks lead to
 * HandleCollision, which lowers health and speed and hands a lost life to ByeByeMyCar.
 */
#include "world/submarine.h"

#include "platform/random.h"
#include "platform/rounding.h"
#include "world/explosion.h"
#include "world/hazards.h"
#include "world/world.h"

#include <algorithm>

TCarSprite::TCarSprite(TSprite* parent) : TImageSprite(parent) {
    UsePicture(*this, "All_car");
    X = 20;
    static constexpr double Depths[] = {70, 180, 290, 400};
    Y = Depths[RandomBelow(4)];
    Z = 2;
    LoopFrames(*this, 0.2);
}

void TCarSprite::MoveFrame(int moveCount) {
    TImageSprite::MoveFrame(moveCount);
    TGameState& g = GameState();
    const TDXInput& input = MainForm->DXInput;

    if (g.BossLevel) g.Speed = 1;
    if (g.Paused) return;
    if (g.SunkInAbyss) {
        // TPropast sets the speed to -1, so subtracting it sinks the submarine 1 px a frame. The
        // early return skips steering, the limits and the collision check.
        Y -= g.Speed;
        g.CarY = Y;
        return;
    }
    if (g.Speed > 2) {
        g.Invulnerable = false;
        // The blinking may have stopped in its hidden phase, so the picture is switched back on.
        Visible = true;
    }
    // Just (re)started: shown and hidden for 20 frames each.
    if (g.Invulnerable) {
        ++g.BlinkTicks;
        if (g.BlinkTicks > 20) {
            Visible = !Visible;
            // Restarting at 1 keeps each phase at 20 frames: the count reaches 21 on the
            // twentieth; from 0 it would take 21.
            g.BlinkTicks = 1;
        }
    }
    if (!g.InPlay) return;
    if (g.Health < 0) g.Health = 0;

    if (!g.BossLevel && !g.Stalled) {
        if (input.InputDown) Y += 1.2 + g.Speed / 10.0;
        if (input.InputUp) Y -= 1 + g.Speed / 10.0;
    }
    if (input.InputRight && !g.BossLevel) {
        g.BrakeAccum = 0;
        // Right from a stall gives a step at once.
        if (g.Stalled) {
            g.Stalled = false;
            // Puts the counter past the delay, so the test below raises the speed in this same
            // frame.
            g.SpeedTicks = g.AccelDelay + 5;
        }
        // Holding right adds a step every AccelDelay + 2 frames: with a delay of 10, eleven frames
        // count up and the twelfth steps.
        if (g.SpeedTicks > g.AccelDelay) {
            ++g.Speed;
            g.SpeedTicks = 0;
        } else {
            ++g.SpeedTicks;
        }
    }
    if (input.InputLeft && !g.BossLevel) {
        // About ten held frames make one braking step. Releasing left keeps the part already
        // gathered; pressing right clears it.
        g.BrakeAccum = g.BrakeAccum + 0.1f;
        if (g.BrakeAccum >= 1.0f) {
            g.BrakeAccum = 0;
            --g.Speed;
        }
        if (g.Speed < 0) g.Speed = 0;
    }
    if (!input.InputRight && !input.InputLeft) {
        // Coasting loses a step every 32 frames.
        if (g.Speed > 0) {
            if (g.SpeedTicks > 30) {
                --g.Speed;
                g.SpeedTicks = 0;
            } else {
                ++g.SpeedTicks;
            }
        }
        // Only the boss level's steering takes X above 20: there a stop stalls.
        if (g.Speed == 0 && X > 20) {
            X -= 1;
            g.Speed = 1;
            g.Stalled = true;
            g.SpeedTicks = g.AccelDelay + 5;
        }
    }
    if (!input.InputUp && !input.InputDown) Y += 0.4;
    if (g.BossLevel) {
        if (input.InputRight) X += 2.0;
        if (input.InputLeft) X -= 2.8;
        if (input.InputUp) Y -= 2.8;
        if (input.InputDown) Y += 2.2;
        // The forced speed of 1 is added to the steering, so right usually nets 3 px, left -1.8,
        // and no input drifts 1 px right.
        X += g.Speed;
    }

    if (X < 20) X = 20;
    if (X > 780) X = 780;
    if (Y > 520) {
        Y = 520;
        g.Stalled = false;
    }
    if (Y < 70) Y = 70;
    if (g.BossLevel) {
        if (X > 680) X = 680;
        if (X < 20) X = 20;
    }
    // Halves round to even: a MaxSpeed of 9 gives 4.5, hence a limit of -4, while 11 gives -6.
    const auto reverseLimit = -std::int32_t(RoundHalfEven(g.MaxSpeed / 2.0));
    if (g.Speed > g.MaxSpeed) g.Speed = g.MaxSpeed;
    if (g.Speed < reverseLimit) g.Speed = reverseLimit;

    g.CarX = X;
    g.CarY = Y;
    g.CarZ = Z;
    // The animation quickens with speed: 1/7 at speed 0, 1/2 at speed 10.
    FrameSpeed = 1.0 / double(7 - RoundHalfEven(g.Speed / 2.0));
    // Stays last, because a fatal hit rebuilds the scene and kills this sprite too.
    CheckCollisions();
}

namespace {

// What a hazard costs: the health lost (skipped while invulnerable) and
// whether the speed drops by 2.
struct Damage {
    std::int32_t Loss;
    bool SlowsDown;
};

} // namespace

void TCarSprite::HandleCollision(TSprite* other, bool& done) {
    TGameState& g = GameState();
    if (g.ShieldActive) return;

    Damage damage{};
    if (dynamic_cast<TMina*>(other)) {
        other->Kill();
        TSprite::Create<TBoomSprite>(EngineRoot(), X + 10, Y - 30);
        damage = {25, true};
    } else if (dynamic_cast<TBigRock*>(other)) {
        other->Y += 70;
        other->X += 10;
        damage = {20, true};
    } else if (dynamic_cast<TMolniaSkata*>(other)) {
        other->Kill();
        PlayGameSound("bossMove");
        damage = {10, false};
    } else if (dynamic_cast<TSharkFish*>(other)) {
        // A fish overlaps for several frames; switching its collisions off makes it charge only
        // once.
        other->CanCollide = false;
        damage = {5 + 3 * g.Speed, true};
    } else if (dynamic_cast<TPilaFish*>(other) || dynamic_cast<TKonekFish*>(other) ||
               dynamic_cast<TSkatFish*>(other)) {
        other->CanCollide = false;
        damage = {5 + 2 * g.Speed, true};
    } else if (dynamic_cast<TEasyFish*>(other) && other->Visible && g.EasyRowArmed) {
        // Only the first fish touched while the row is armed hurts; it also
        // brings the next row, ahead of the submarine.
        MainForm->CreateEasyFishRow(SaturateToInt32(RoundHalfEven(X) + 200));
        // The rest of the row now passes without cost until TMarker arms it again.
        g.EasyRowArmed = false;
        other->CanCollide = false;
        other->X += 20;
        damage = {5 + g.Speed, true};
    } else {
        return;
    }

    // A shark at speed 6 costs 5 + 18 = 23 health, and the speed falls to 4. Invulnerability
    // spares only the health.
    if (!g.Invulnerable) g.Health -= damage.Loss;
    if (damage.SlowsDown) g.Speed = std::max(g.Speed - 2, 0);

    if (g.Health > 0) {
        PlayGameSound("boom_stena");
    } else {
        TSprite::Create<TBoomSprite>(EngineRoot(), X + 10, Y - 30);
        PlayGameSound("boom");
        // Takes a life and resets health to 100. Unless that was the last life, it also sweeps all
        // sprites away, so nothing here may follow it.
        MainForm->ByeByeMyCar();
    }
}
