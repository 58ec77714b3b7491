#pragma once
// Turns one row of the picture index into the picture the game loads: the SVG is
// rasterised with librsvg and cairo at exactly its frame size times its frames and
// its horizontal strip of frames is restacked into frames one under the other.

#include "platform/picture_data.h"
#include "tools/picture_index.h"

#include <string>

// `picturesDir` is the folder of the index; row.Source is relative to it.
// Throws std::runtime_error naming the picture and its source on a missing or
// damaged SVG, a size that differs from the row, or an opaque picture with a
// transparent pixel.
PictureData RasterisePicture(const PictureIndexRow& row, const std::string& picturesDir);
