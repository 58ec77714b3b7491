#include "platform/frame_steps.h"

#include "platform/picture_drawing.h"

#include <cstdint>
#include <utility>

bool FrameStep::operator==(const FrameStep& other) const {
    return What == other.What && Frame == other.Frame && X == other.X && Y == other.Y &&
           Width == other.Width && Height == other.Height && Color == other.Color &&
           Picture == other.Picture && Mask == other.Mask;
}

void FrameStep::DrawOnto(Surface& surface) const {
    switch (What) {
    case Kind::Fill:
        surface.Fill(Color);
        return;
    case Kind::Picture:
        if (Picture) DrawPictureFrame(surface, *Picture, Frame, X, Y);
        return;
    case Kind::Stretched:
        if (Picture) DrawPictureFrameStretched(surface, *Picture, Frame, X, Y, Width, Height);
        return;
    case Kind::Tiled:
        if (Picture) DrawPictureTiled(surface, *Picture, Frame, X, Y);
        return;
    case Kind::Grid:
        if (Picture) DrawPictureGrid(surface, *Picture, Frame, X, Y, Width, Height);
        return;
    case Kind::Text:
        if (Mask) DrawTextMask(surface, *Mask, X, Y, Color);
        return;
    }
}

bool FrameStep::HidesWhole(int surfaceWidth, int surfaceHeight) const {
    if (What == Kind::Fill) return true;
    if (What == Kind::Text || !Picture || !Picture->FrameOpaque(Frame)) return false;
    if (What == Kind::Tiled) return true;
    std::int64_t w = Width, h = Height;
    if (What == Kind::Picture) {
        w = Picture->FrameWidth;
        h = Picture->FrameHeight;
    } else if (What == Kind::Grid) {
        w *= Picture->FrameWidth;
        h *= Picture->FrameHeight;
    }
    return X <= 0 && Y <= 0 && X + w >= surfaceWidth && Y + h >= surfaceHeight;
}

void FrameSteps::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    steps_.clear();
}

void FrameSteps::Add(FrameStep step) {
    if (step.HidesWhole(width_, height_)) steps_.clear();
    steps_.push_back(std::move(step));
}

void FrameSteps::DrawOnto(Surface& surface) const {
    for (const FrameStep& step : steps_)
        step.DrawOnto(surface);
}
