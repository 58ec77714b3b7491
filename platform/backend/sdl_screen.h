#pragma once
// The window's own pixels: a plain shared-memory surface that each frame is
// copied into, or scaled into on the CPU and letterboxed when the window is not
// the frame's size. No OpenGL is loaded.

#include "platform/surface.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

class SdlScreen {
  public:
    explicit SdlScreen(SDL_Window* window) : Window(window) {}
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Frames of width x height from now on. Throws std::runtime_error when the
    // window has no surface to draw on.
    void Open(int width, int height);
    void Close() { IsOpen = false; }
    bool Ready() const { return IsOpen; }

    // Puts the frame on the window. whole: the bars around it are painted too
    // and the whole window is sent (after a set-up, an expose, a resize).
    // False when the window could not take it.
    bool Show(const Surface& frame, bool whole);

    // Sends the window's pixels as last shown again (an uncovered window).
    // False when there is nothing shown yet or the window's surface is a new one.
    bool Resend();

    // A point of the window, in frame pixels.
    void ToFrame(int& x, int& y) const;

  private:
    void Place(int windowWidth, int windowHeight);
    void CopyInto(const Surface& frame, std::uint32_t* pixels, int pitch);
    void ScaleInto(const Surface& frame, std::uint32_t* pixels, int pitch);
    void PaintBars(std::uint32_t* pixels, int pitch, int windowWidth, int windowHeight);

    SDL_Window* Window;
    bool IsOpen = false;
    int FrameW = 0;
    int FrameH = 0;
    // The window surface last drawn on and where the frame lands on it.
    SDL_Surface* Target = nullptr;
    int TargetW = 0;
    int TargetH = 0;
    SDL_Rect Spot{0, 0, 0, 0};
    // For a window whose pixels are not 32-bit XRGB: the picture is made here first.
    std::vector<std::uint32_t> Staging;
};
