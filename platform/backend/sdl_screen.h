#pragma once
// The window's own pixels: a plain shared-memory surface that each frame is
// copied into, or scaled into on the CPU and letterboxed when the window is not
// the frame's size. No OpenGL is loaded.

#include "platform/surface.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// Scales frames of one size to another, bilinear, the frame's edge pixels
// repeated outward: target column x, row y samples the frame at
// ((x + 0.5) * frame width / width, (y + 0.5) * frame height / height).
// On a processor with AVX2 each frame row is scaled across once and each
// target row mixed from the two rows around it; elsewhere pixman does it all.
class FrameScaler {
  public:
    enum class Way { Best, Own, Pixman };
    explicit FrameScaler(Way way = Way::Best);

    // target: the top-left pixel of the width x height rectangle to fill;
    // pitch in bytes.
    void Scale(const Surface& frame, std::uint32_t* target, int pitch, int width, int height);

  private:
    // Where each target column or row samples: the first of the two frame
    // pixels and the weight of the second, in 64ths.
    struct Taps {
        std::vector<std::int32_t> From;
        std::vector<std::uint8_t> Weight;
    };
    static void Plan(Taps& taps, int from, int to);
    void Prepare(int frameW, int frameH, int width, int height);
    void ScaleOwn(const Surface& frame, std::uint32_t* target, int pitch);
    void ScaleRow(const std::uint32_t* row, std::uint32_t* out) const;
    void ScaleWithPixman(const Surface& frame, std::uint32_t* target, int pitch) const;

    bool Own;
    bool Vector;
    int FrameW = 0, FrameH = 0, Width = 0, Height = 0;
    Taps Columns, Rows;
    // For each column the weights of its two frame pixels, byte by byte, in
    // the order the vector code reads them.
    std::vector<std::int8_t> ColumnWeights;
    // Which eight frame pixels each group of eight columns reads, and where
    // among them each column's two are.
    std::vector<std::int32_t> GroupFrom, GroupPicks;
    // Two frame rows scaled across, and which rows they are.
    std::vector<std::uint32_t> Across[2];
    int AcrossRow[2] = {-1, -1};
};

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
    FrameScaler Scaler;
};
