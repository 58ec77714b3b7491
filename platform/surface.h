#pragma once
// The drawing surface: a plain 32-bit pixel buffer that the sprite engine and the
// canvas draw on and that the display presents. Pixels are 0xAARRGGBB; the
// display ignores alpha.

#include <cstdint>
#include <vector>

// A colour as 0xRRGGBB (no alpha), with the named colours the game uses.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
    return (TColor(r & 0xFF) << 16) | (TColor(g & 0xFF) << 8) | TColor(b & 0xFF);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);

constexpr std::uint32_t OpaquePixel(TColor c) {
    return 0xFF000000u | (c & 0xFFFFFFu);
}

struct Surface {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // Width * Height, row by row

    Surface() = default;
    Surface(int width, int height) { Resize(width, height); }

    void Resize(int width, int height) {
        Width = width;
        Height = height;
        Pixels.assign(std::size_t(width) * std::size_t(height), 0xFF000000u);
    }
    std::uint32_t* Row(int y) { return Pixels.data() + std::size_t(y) * std::size_t(Width); }
    const std::uint32_t* Row(int y) const {
        return Pixels.data() + std::size_t(y) * std::size_t(Width);
    }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
    void Fill(TColor c) { Pixels.assign(Pixels.size(), OpaquePixel(c)); }
};
