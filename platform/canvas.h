#pragma once
// Text on the drawing surface, drawn after the sprites each frame.

#include "platform/font_renderer.h"
#include "platform/frame_steps.h"
#include "platform/surface.h"

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

enum class TBrushStyle { bsSolid, bsClear };

struct TFont {
    std::string Name = "Arial";
    TColor Color = clBlack;
    int Size = 8; // points
};

// The character height in pixels of a font size in points, at 96 dots per inch.
inline int PixelHeightOfPoints(int points) {
    return (points * 96 + 36) / 72;
}

class TCanvas {
  public:
    explicit TCanvas(IFontRenderer& fonts) : Fonts(fonts) {}

    TFont Font;
    TBrushStyle BrushStyle = TBrushStyle::bsClear;

    // Texts go onto target at once, or, given the frame's steps, join them to be
    // drawn when the frame is presented.
    void SetTarget(Surface* target, FrameSteps* steps = nullptr) {
        Target = target;
        Steps = steps;
    }

    // Draws Text with the top of its character cell at (x, y), clipped to the surface.
    void DrawTextAt(int x, int y, const std::string& text);
    int TextPixelWidth(const std::string& text);

    // Tests can keep a record of every text drawn.
    struct DrawnText {
        int X;
        int Y;
        std::string Text;
        TColor Color;
        int Size;
        std::string FontName;
    };
    bool RecordTexts = false;
    std::vector<DrawnText> Drawn;

  private:
    const TextMaskPtr& CachedMask(const std::string& text);

    IFontRenderer& Fonts;
    Surface* Target = nullptr;
    FrameSteps* Steps = nullptr;

    // Rendered strings, most recently used first; a frame's texts cost a lookup.
    struct Entry {
        std::string Key;
        TextMaskPtr Mask;
    };
    std::list<Entry> Cache;
    std::unordered_map<std::string, std::list<Entry>::iterator> Index;
    static constexpr std::size_t CacheLimit = 512;
};
