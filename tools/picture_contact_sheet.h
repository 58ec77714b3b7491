#pragma once
// A contact sheet: one PNG that shows every picture of the index with all of its
// frames side by side on a checkerboard (so transparency shows), a thin frame
// line around each frame and a caption with the name, the list and the sizes.

#include "platform/picture_data.h"
#include "tools/picture_index.h"

#include <string>
#include <vector>

struct ContactSheetEntry {
    const PictureIndexRow* Row;
    const PictureData* Picture;
};

// Throws std::runtime_error when the PNG cannot be written.
void WriteContactSheet(const std::string& path, const std::vector<ContactSheetEntry>& entries);
