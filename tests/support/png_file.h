#pragma once
// Writes a surface as an 8-bit RGB PNG file, so that a test can leave a picture
// of what it drew for a person to look at.

#include "platform/surface.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

inline void WritePng(const std::string& path, const Surface& surface) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start writing " + path);
    }
    std::vector<png_byte> row(std::size_t(surface.Width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(surface.Width), png_uint_32(surface.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height; ++y) {
        const std::uint32_t* pixels = surface.Row(y);
        for (int x = 0; x < surface.Width; ++x) {
            row[std::size_t(x) * 3 + 0] = png_byte(pixels[x] >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(pixels[x] >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace test_support
