#include "platform/input.h"

namespace {
// An axis past half its range sets the direction.
constexpr int AxisThreshold = 16384;
} // namespace

void TDXInput::PollInput() {
    InputUp = InputDown = InputLeft = InputRight = false;
    if (ActiveOnly && IsActive && !IsActive()) return;
    auto held = [this](PhysicalKey k) { return Device.KeyHeld(k); };
    const int ax = Device.JoystickAxis(0), ay = Device.JoystickAxis(1);
    InputUp = held(PhysicalKey::W) || held(PhysicalKey::Up) || held(PhysicalKey::Pad8) ||
              ay <= -AxisThreshold;
    InputDown = held(PhysicalKey::S) || held(PhysicalKey::Down) || held(PhysicalKey::Pad2) ||
                ay >= AxisThreshold;
    InputLeft = held(PhysicalKey::A) || held(PhysicalKey::Left) || held(PhysicalKey::Pad4) ||
                ax <= -AxisThreshold;
    InputRight = held(PhysicalKey::D) || held(PhysicalKey::Right) || held(PhysicalKey::Pad6) ||
                 ax >= AxisThreshold;
}
