#pragma once
// Drawing a picture's frames and text masks onto a surface, clipped to it.
// Transparent pixels (alpha 0) are left out, opaque ones copied, edge pixels
// blended.

#include "platform/font_renderer.h"
#include "platform/picture_list.h"
#include "platform/surface.h"

// Frame `frame` with its top-left corner at (x, y), at its own size.
void DrawPictureFrame(Surface& surface, const TPictureItem& picture, int frame, int x, int y);

// Frame `frame` stretched to width x height at (x, y), each surface pixel taking
// the frame pixel under it. Nothing is drawn for a size of zero or less.
void DrawPictureFrameStretched(Surface& surface, const TPictureItem& picture, int frame, int x,
                               int y, int width, int height);

// Covers the whole surface with copies of frame `frame`, one of them with its
// corner at (x, y).
void DrawPictureTiled(Surface& surface, const TPictureItem& picture, int frame, int x, int y);

// A grid of columns x rows copies of frame `frame`, the first cell's corner at
// (x, y); only the cells that reach the surface are drawn.
void DrawPictureGrid(Surface& surface, const TPictureItem& picture, int frame, int x, int y,
                     int columns, int rows);

// A text's coverage mask in a colour, its top-left corner at (x, y).
void DrawTextMask(Surface& surface, const TextMask& mask, int x, int y, TColor color);

// Straight-alpha blend of an edge pixel over an opaque surface pixel.
inline std::uint32_t BlendPixel(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t a = src >> 24;
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * ia;
    std::uint32_t g = (src & 0x00FF00u) * a + (dst & 0x00FF00u) * ia;
    // x / 255, rounded, for each channel at once.
    rb = ((rb + 0x800080u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    g = ((g + 0x008000u + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}
