#pragma once
// The picture index, assets/pictures/index.txt: one row a picture,
//   name | list | frame_width | frame_height | frames | transparent | source
// with '|' between the fields, spaces around a field ignored and '#' starting a
// comment line. `list` is menu, main or both; `transparent` is #RRGGBB or none;
// `source` is an SVG path relative to the index's folder.

#include <cstdint>
#include <string>
#include <vector>

enum class PictureListKind { Menu, Main, Both };

struct PictureIndexRow {
    std::string Name;
    PictureListKind List = PictureListKind::Menu;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int Frames = 1;
    bool Opaque = false;                // `none`: every pixel must be fully opaque
    std::uint32_t TransparentColor = 0; // 0xRRGGBB, when not Opaque
    std::string Source;
    int Line = 0; // line of the index, for messages
};

// Throws std::runtime_error naming `nameForErrors` and the line of the first bad row.
std::vector<PictureIndexRow> ParsePictureIndex(const std::string& text,
                                               const std::string& nameForErrors);
std::vector<PictureIndexRow> ReadPictureIndex(const std::string& path);

bool InMenuList(const PictureIndexRow& row);
bool InMainList(const PictureIndexRow& row);
