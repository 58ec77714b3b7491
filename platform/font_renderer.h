#pragma once
// Turns a line of text into a coverage mask, in the face that stands for a font
// name. Row 0 of the mask is the top of the character cell, as the Windows
// canvas places text.

#include <cstdint>
#include <string>
#include <vector>

struct TextMask {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage; // Width * Height, 0..255
};

class IFontRenderer {
  public:
    virtual ~IFontRenderer() = default;
    // pixelHeight is the character height (the em size) in pixels.
    virtual TextMask Render(const std::string& fontName, int pixelHeight,
                            const std::string& text) = 0;
    virtual int TextWidth(const std::string& fontName, int pixelHeight,
                          const std::string& text) = 0;
};

// Headless stand-in: every character is a solid block half as wide as the font
// is high, so tests can predict widths and placement.
class BlockFontRenderer : public IFontRenderer {
  public:
    TextMask Render(const std::string& fontName, int pixelHeight, const std::string& text) override;
    int TextWidth(const std::string& fontName, int pixelHeight, const std::string& text) override;
    int Renders = 0;
};
