#include "platform/display.h"

#include <stdexcept>
#include <string>

TDXDraw::TDXDraw(IVideoDevice& video, IFontRenderer& fonts) : VideoDevice(video), Canvas(fonts) {}

void TDXDraw::InitializeDisplay() {
    if (IsInitialized) FinalizeDisplay();
    if (OnInitializing) OnInitializing();
    try {
        VideoDevice.CreateDisplay(FullScreenOption);
    } catch (const std::exception&) {
        VideoDevice.DestroyDisplay();
        if (FullScreenOption)
            throw std::runtime_error(
                "Display mode cannot be changed (" + std::to_string(Display.Width) + "x" +
                std::to_string(Display.Height) + " " + std::to_string(Display.BitCount) + "bit)");
        throw;
    }
    if (FullScreenOption)
        Back.Resize(Display.Width, Display.Height);
    else
        Back.Resize(SurfaceWidth, SurfaceHeight);
    Steps.SetSize(Back.Width, Back.Height);
    Drawn.SetSize(Back.Width, Back.Height);
    Touched = true;
    Canvas.SetTarget(&Back, &Steps);
    IsInitialized = true;
    VideoDevice.SetCursor(CurrentCursor);
    if (OnInitialize) OnInitialize();
}

void TDXDraw::FinalizeDisplay() {
    if (!IsInitialized) return;
    if (OnFinalize) OnFinalize();
    IsInitialized = false;
    Canvas.SetTarget(nullptr);
    Steps.Clear();
    VideoDevice.DestroyDisplay();
}

bool TDXDraw::ReadyToDraw() {
    return IsInitialized && VideoDevice.DisplayReady();
}

TCanvas& TDXDraw::SurfaceCanvas() {
    return Canvas;
}

Surface& TDXDraw::GetSurface() {
    DrawPending();
    Steps.DrawOnto(Back);
    Steps.Clear();
    Touched = true;
    return Back;
}

void TDXDraw::FillSurface(TColor color) {
    FrameStep fill;
    fill.Color = color;
    Steps.Add(std::move(fill));
}

void TDXDraw::PresentFrame() {
    if (!ReadyToDraw()) {
        Steps.Clear();
        return;
    }
    if (Touched || !(Steps == Drawn)) {
        std::swap(Steps, Drawn);
        Steps.Clear();
        Pending = true;
        if (!Touched && !VideoDevice.ShowsFrameNow()) {
            VideoDevice.HoldFrame();
            return;
        }
        Touched = false;
    } else if (!VideoDevice.NeedsFrame()) {
        Steps.Clear();
        return;
    }
    Steps.Clear();
    DrawPending();
    VideoDevice.Present(Back);
}

void TDXDraw::DrawPending() {
    if (!Pending) return;
    Drawn.DrawOnto(Back);
    Pending = false;
}

void TDXDraw::SetCursor(TCursor cursor) {
    CurrentCursor = cursor;
    VideoDevice.SetCursor(cursor);
}
