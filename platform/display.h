#pragma once
// The display: the drawing surface, its set-up and take-down, presenting a
// frame, the pointer shape and the palette tables.

#include "platform/canvas.h"
#include "platform/picture_data.h"
#include "platform/surface.h"
#include "platform/video_device.h"

#include <functional>

struct TDXDrawDisplay {
    int Width = 800;
    int Height = 600;
    int BitCount = 32;
};

class TDXDraw {
  public:
    TDXDraw(IVideoDevice& video, IFontRenderer& fonts);

    // doFullScreen: the next set-up is full screen.
    bool FullScreenOption = false;
    TDXDrawDisplay Display;
    // The surface in a window: the client area.
    int SurfaceWidth = 794;
    int SurfaceHeight = 600;

    std::function<void()> OnInitializing;
    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;
    std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;

    // Sets up the display in the mode FullScreenOption asks for. A failure takes
    // it down again and raises "Display mode cannot be changed (800x600 32bit)".
    void InitializeDisplay();
    void FinalizeDisplay();
    bool Initialized() const { return IsInitialized; }
    bool ReadyToDraw();

    // The surface itself, with every step drawn so far on it. Whoever writes on
    // it directly makes the frame count as changed.
    Surface& GetSurface();
    // The steps of the frame being drawn, kept until PresentFrame draws them.
    FrameSteps& Frame() { return Steps; }
    TCanvas& SurfaceCanvas();
    void ReleaseCanvas() {}
    void FillSurface(TColor color);
    // Draws and shows the frame, unless it looks as the frame the display shows
    // and the display does not ask for one.
    void PresentFrame();

    TCursor Cursor() const { return CurrentCursor; }
    void SetCursor(TCursor cursor);

    // Kept as data: the display always runs at 32 bits per pixel.
    ColorTable256 DisplayColorTable{};
    ColorTable256 DefaultColorTable{};
    void ApplyColorTable() { AppliedColorTable = DisplayColorTable; }
    ColorTable256 AppliedColorTable{};

    IVideoDevice& Video() { return VideoDevice; }

  private:
    void DrawPending();

    IVideoDevice& VideoDevice;
    Surface Back;
    FrameSteps Steps;
    // The steps of the newest frame: drawn on Back, unless Pending.
    FrameSteps Drawn;
    // Drawn came too soon for the display's refresh and waits undrawn: a frame
    // that a newer one replaces before the refresh is never drawn.
    bool Pending = false;
    bool Touched = true;
    TCanvas Canvas;
    bool IsInitialized = false;
    TCursor CurrentCursor = TCursor::crDefault;
};
