#pragma once
// Helpers for the tests of the generated picture lists: run the data generator
// as the build runs it into a temporary folder and read its lists back.

#include "platform/dxg_format.h"
#include "tests/support/child_process.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace picture_test_support {

namespace fs = std::filesystem;

struct RunResult {
    int ExitCode = -1;
    std::string Errors;
};

inline std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline RunResult RunGenerator(const fs::path& assets, const fs::path& out,
                              const fs::path& sheet = {}) {
    fs::create_directories(out);
    fs::path errors = out / "stderr.txt";
    std::string command = std::string("'") + HALVORNE_BINARY_DIR +
                          "/tools/halvorne-data' --assets '" + assets.string() + "' --out '" +
                          out.string() + "'";
    if (!sheet.empty()) command += " --contact-sheet '" + sheet.string() + "'";
    command += " 2>'" + errors.string() + "'";
    // A generator that hangs is killed after three minutes, and says so.
    const test_support::CommandResult done =
        test_support::RunCommand(command, std::chrono::minutes(3));
    return {done.ExitCode, ReadText(errors) + done.Failure};
}

inline std::map<std::string, PictureData> ReadList(const fs::path& path,
                                                   ColorTable256* table = nullptr) {
    ColorTable256 colors{};
    std::map<std::string, PictureData> byName;
    for (PictureData& p : ReadDxgFile(path.string(), colors))
        byName[p.Name] = std::move(p);
    if (table) *table = colors;
    return byName;
}

inline fs::path FreshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() /
                   ("halvorne_pictures_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A fixture assets folder: its own pictures, and the project's other sources so
// that the rest of the generator runs as usual.
inline fs::path FixtureAssets(const std::string& name, const std::string& index,
                              const std::map<std::string, std::string>& svgs) {
    fs::path assets = FreshFolder(name) / "assets";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(fs::path(HALVORNE_SOURCE_DIR) / "assets"))
        if (entry.path().filename() != "pictures")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    WriteText(assets / "pictures" / "index.txt", index);
    for (const auto& [file, text] : svgs)
        WriteText(assets / "pictures" / file, text);
    return assets;
}

inline std::string Svg(int w, int h, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
           std::to_string(h) + "'>" + body + "</svg>";
}

// An sRGB channel, 0..1, linearised.
inline double LinearChannel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a colour 0xRRGGBB.
inline double Luminance(std::uint32_t rgb) {
    return 0.2126 * LinearChannel(double((rgb >> 16) & 0xFF) / 255.0) +
           0.7152 * LinearChannel(double((rgb >> 8) & 0xFF) / 255.0) +
           0.0722 * LinearChannel(double(rgb & 0xFF) / 255.0);
}

// Relative luminance of the mean colour of a rectangle of frame 0.
inline double MeanLuminance(const PictureData& p, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t px = p.Pixels[std::size_t(y) * p.FrameWidth + x];
            r += (px >> 16) & 0xFF;
            g += (px >> 8) & 0xFF;
            b += px & 0xFF;
            ++n;
        }
    return 0.2126 * LinearChannel(r / n / 255.0) + 0.7152 * LinearChannel(g / n / 255.0) +
           0.0722 * LinearChannel(b / n / 255.0);
}

// The contrast ratio of text of luminance `text` on a background of luminance `back`.
inline double Contrast(double text, double back) {
    return (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
}

} // namespace picture_test_support
