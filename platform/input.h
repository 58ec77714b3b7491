#pragma once
// The input states the submarine steers by, read from the keyboard by key
// position and from joystick 0.

#include "platform/video_device.h"

#include <functional>

class TDXInput {
  public:
    TDXInput(IVideoDevice& video, std::function<bool()> applicationActive)
        : Device(video), IsActive(std::move(applicationActive)) {}

    // Nothing is read while another application has the focus.
    bool ActiveOnly = true;

    bool InputUp = false;
    bool InputDown = false;
    bool InputLeft = false;
    bool InputRight = false;

    // Re-reads the held states; has no other effect.
    void PollInput();

  private:
    IVideoDevice& Device;
    std::function<bool()> IsActive;
};
