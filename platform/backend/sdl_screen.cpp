#include "platform/backend/sdl_screen.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

bool IsXrgb(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 ||
           s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

} // namespace

void SdlScreen::Open(int width, int height) {
    SDL_Surface* s = SDL_GetWindowSurface(Window);
    if (!s)
        throw std::runtime_error(std::string("Cannot create the display surface: ") +
                                 SDL_GetError());
    FrameW = width;
    FrameH = height;
    Target = nullptr;
    IsOpen = true;
}

void SdlScreen::Place(int windowWidth, int windowHeight) {
    if (windowWidth == FrameW && windowHeight == FrameH) {
        Spot = {0, 0, FrameW, FrameH};
        return;
    }
    // As large as fits, the aspect kept, centred.
    const double scale = std::min(double(windowWidth) / FrameW, double(windowHeight) / FrameH);
    const int w = std::max(1, int(FrameW * scale));
    const int h = std::max(1, int(FrameH * scale));
    Spot = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void SdlScreen::CopyInto(const Surface& frame, std::uint32_t* pixels, int pitch) {
    const std::size_t rowBytes = std::size_t(FrameW) * sizeof(std::uint32_t);
    auto* base = reinterpret_cast<std::uint8_t*>(pixels) + std::size_t(Spot.y) * pitch +
                 std::size_t(Spot.x) * sizeof(std::uint32_t);
    if (std::size_t(pitch) == rowBytes && Spot.x == 0) {
        std::memcpy(base, frame.Pixels.data(), rowBytes * std::size_t(FrameH));
        return;
    }
    for (int y = 0; y < FrameH; ++y)
        std::memcpy(base + std::size_t(y) * pitch, frame.Row(y), rowBytes);
}

void SdlScreen::ScaleInto(const Surface& frame, std::uint32_t* pixels, int pitch) {
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, FrameW, FrameH, const_cast<std::uint32_t*>(frame.Pixels.data()),
        FrameW * int(sizeof(std::uint32_t)));
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, TargetW, TargetH, pixels, pitch);
    if (source && target) {
        // The transform takes a window pixel back to the frame.
        pixman_transform_t back;
        pixman_transform_init_scale(&back, pixman_double_to_fixed(double(FrameW) / Spot.w),
                                    pixman_double_to_fixed(double(FrameH) / Spot.h));
        pixman_image_set_transform(source, &back);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, Spot.x, Spot.y,
                                 Spot.w, Spot.h);
    }
    if (source) pixman_image_unref(source);
    if (target) pixman_image_unref(target);
}

void SdlScreen::PaintBars(std::uint32_t* pixels, int pitch, int windowWidth, int windowHeight) {
    auto* base = reinterpret_cast<std::uint8_t*>(pixels);
    auto blacken = [&](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row)
            std::memset(base + std::size_t(row) * pitch + std::size_t(x) * 4, 0,
                        std::size_t(w) * 4);
    };
    blacken(0, 0, windowWidth, Spot.y);
    blacken(0, Spot.y + Spot.h, windowWidth, windowHeight - Spot.y - Spot.h);
    blacken(0, Spot.y, Spot.x, Spot.h);
    blacken(Spot.x + Spot.w, Spot.y, windowWidth - Spot.x - Spot.w, Spot.h);
}

bool SdlScreen::Resend() {
    if (!IsOpen || !Target || SDL_GetWindowSurface(Window) != Target) return false;
    return SDL_UpdateWindowSurface(Window) == 0;
}

bool SdlScreen::Show(const Surface& frame, bool whole) {
    if (!IsOpen || frame.Width != FrameW || frame.Height != FrameH) return false;
    SDL_Surface* s = SDL_GetWindowSurface(Window);
    if (!s || s->w <= 0 || s->h <= 0) return false;
    if (s != Target || s->w != TargetW || s->h != TargetH) {
        Target = s;
        TargetW = s->w;
        TargetH = s->h;
        Place(TargetW, TargetH);
        whole = true;
    }
    // Pixels in the window's own layout straight away, or made aside and converted.
    const bool direct = IsXrgb(s);
    if (!direct) Staging.assign(std::size_t(TargetW) * std::size_t(TargetH), 0);
    std::uint32_t* pixels = direct ? static_cast<std::uint32_t*>(s->pixels) : Staging.data();
    const int pitch = direct ? s->pitch : TargetW * 4;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    if (Spot.w == FrameW && Spot.h == FrameH)
        CopyInto(frame, pixels, pitch);
    else
        ScaleInto(frame, pixels, pitch);
    if (whole && direct) PaintBars(pixels, pitch, TargetW, TargetH);
    if (!direct)
        SDL_ConvertPixels(TargetW, TargetH, SDL_PIXELFORMAT_RGB888, pixels, pitch,
                          s->format->format, s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const int sent =
        whole ? SDL_UpdateWindowSurface(Window) : SDL_UpdateWindowSurfaceRects(Window, &Spot, 1);
    return sent == 0;
}

void SdlScreen::ToFrame(int& x, int& y) const {
    if (!IsOpen || !Target || Spot.w <= 0 || Spot.h <= 0) return;
    if (Spot.w == FrameW && Spot.h == FrameH && Spot.x == 0 && Spot.y == 0) return;
    x = int(std::floor(double(x - Spot.x) * FrameW / Spot.w));
    y = int(std::floor(double(y - Spot.y) * FrameH / Spot.h));
}
