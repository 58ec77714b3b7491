#pragma once
// Packing the rasterised pictures into the game's two picture lists.

#include "platform/picture_data.h"

#include <vector>

// The list's 256-entry colour table: its most frequent drawn colours (alpha 255),
// most frequent first, ties by colour value, as 0x00RRGGBB; unused entries are 0.
ColorTable256 BuildListColorTable(const std::vector<PictureData>& pictures);
