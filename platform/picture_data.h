#pragma once
// One picture of a picture list as the .dxg file stores it, before and after
// packing. Shared by the reader (the game) and the writer (the data generator).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PictureData {
    std::string Name;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int FrameTotal = 1;
    // The colour left out when drawing, as 0xRRGGBB.
    std::uint32_t TransparentColor = 0;
    // FrameWidth x (FrameHeight * FrameTotal) pixels, 0xAARRGGBB, row by row; frame i
    // holds rows i*FrameHeight .. (i+1)*FrameHeight-1. Pixels of the transparent
    // colour have alpha 0 and are never drawn; any other pixel with an alpha below
    // 255 is an anti-aliased edge and is blended.
    std::vector<std::uint32_t> Pixels;
};

// The 256 four-byte entries of a picture list's colour table.
using ColorTable256 = std::array<std::uint32_t, 256>;
