#pragma once
// Pictures made in memory for the sprite tests and benchmarks.

#include "platform/picture_list.h"

#include <functional>
#include <memory>
#include <utility>

// A picture whose pixel (x, y) of frame f is pixel(x, y, f), 0xAARRGGBB.
inline PicturePtr MakeTestPicture(int width, int height, int frames,
                                  const std::function<std::uint32_t(int, int, int)>& pixel) {
    PictureData d;
    d.Name = "test";
    d.FrameWidth = width;
    d.FrameHeight = height;
    d.FrameTotal = frames;
    d.TransparentColor = 0xFF00FF;
    d.Pixels.reserve(std::size_t(width) * std::size_t(height) * std::size_t(frames));
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                d.Pixels.push_back(pixel(x, y, f));
    return std::make_shared<const TPictureItem>(std::move(d));
}
