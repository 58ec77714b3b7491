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

    Surface& GetSurface() { return Back; }
    TCanvas& SurfaceCanvas();
    void ReleaseCanvas() {}
    void FillSurface(TColor color) { Back.Fill(color); }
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
    IVideoDevice& VideoDevice;
    Surface Back;
    TCanvas Canvas;
    bool IsInitialized = false;
    TCursor CurrentCursor = TCursor::crDefault;
};
