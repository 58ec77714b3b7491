#pragma once
// The game names its files as "Data\GraphicsMenu.dxg"; on this system they are
// relative to the working folder with '/' between the parts.

#include <string>
#include <string_view>

inline std::string LocalPath(std::string_view gamePath) {
    std::string path(gamePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
