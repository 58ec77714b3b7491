// Text on SDL2_ttf, in the face fontconfig finds for the game's font name.

#include "platform/backend/sdl_platform.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Faces drawn to Arial's metrics: the same advance widths, so texts placed for
// Arial line up.
bool IsArialMetric(const std::string& family) {
    return family == "Liberation Sans" || family == "Arial" || family == "Arimo";
}

std::string FindArialMetricFace() {
    if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file, family;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    if (file.empty() || !IsArialMetric(family))
        throw std::runtime_error(
            "No font with the metrics of Arial was found (fontconfig offers \"" + family +
            "\"). Install the package fonts-liberation2.");
    return file;
}

// The code points of a UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<Uint32> CodePoints(const std::string& text) {
    std::vector<Uint32> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        Uint32 c = length == 1   ? lead
                   : length == 2 ? lead & 0x1F
                   : length == 3 ? lead & 0x0F
                                 : lead & 0x07;
        bool ok = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok && c <= 0x10FFFF ? c : 0xFFFD);
        i += ok ? std::size_t(length) : 1;
    }
    return out;
}

// Text laid out as the game's own text drawing did: glyph after glyph, each one
// its hinted advance further on, with no kerning, so that a word drawn alone
// lands on the same pixels as the same word inside a longer line.
class TtfFontRenderer final : public IFontRenderer {
  public:
    TtfFontRenderer() : File(FindArialMetricFace()) {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("SDL_ttf could not be initialised: ") +
                                     TTF_GetError());
    }

    ~TtfFontRenderer() override {
        for (auto& [size, font] : Fonts)
            TTF_CloseFont(font);
        TTF_Quit();
    }

    TextMask Render(const std::string&, int pixelHeight, const std::string& text) override {
        TextMask mask;
        TTF_Font* font = FontOf(pixelHeight);
        if (text.empty()) return mask;
        const std::vector<Glyph> glyphs = Layout(font, CodePoints(text));
        mask.Width = WidthOf(glyphs);
        mask.Height = TTF_FontHeight(font);
        mask.Coverage.assign(std::size_t(mask.Width) * std::size_t(mask.Height), 0);
        for (const Glyph& g : glyphs)
            Stamp(font, g, mask);
        return mask;
    }

    int TextWidth(const std::string&, int pixelHeight, const std::string& text) override {
        if (text.empty()) return 0;
        TTF_Font* font = FontOf(pixelHeight);
        return WidthOf(Layout(font, CodePoints(text)));
    }

  private:
    struct Glyph {
        Uint32 Code;
        int PenX;    // where the glyph's origin stands
        int Left;    // its ink's left edge, from the origin
        int Right;   // its ink's right edge, from the origin
        int Top;     // its ink's top, above the baseline
        int Advance; // its hinted advance
    };

    static std::vector<Glyph> Layout(TTF_Font* font, const std::vector<Uint32>& codes) {
        std::vector<Glyph> glyphs;
        int pen = 0;
        for (Uint32 code : codes) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
            glyphs.push_back({code, pen, minX, maxX, maxY, advance});
            pen += advance;
        }
        return glyphs;
    }

    // The pen's end or the last ink, whichever lies further right.
    static int WidthOf(const std::vector<Glyph>& glyphs) {
        int width = 0;
        for (const Glyph& g : glyphs)
            width = std::max({width, g.PenX + g.Advance, g.PenX + g.Right});
        return width;
    }

    // A glyph's coverage with its origin: SDL_ttf draws a lone glyph with the
    // origin moved right by any ink left of it, and down by any ink above the
    // font's ascent.
    struct GlyphImage {
        int OriginX = 0, OriginY = 0, Width = 0, Height = 0;
        std::vector<Uint8> Coverage;
    };

    const GlyphImage& ImageOf(TTF_Font* font, const Glyph& g) {
        // Texts of strange characters cannot fill the memory.
        if (Images.size() >= 4096) Images.clear();
        auto [it, fresh] = Images.try_emplace({font, g.Code});
        if (!fresh) return it->second;
        GlyphImage& image = it->second;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, g.Code, SDL_Color{255, 255, 255, 255});
        SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(s);
        if (!argb) return image;
        image.OriginX = std::max(0, -g.Left);
        image.OriginY = std::max(0, g.Top - TTF_FontAscent(font));
        image.Width = argb->w;
        image.Height = argb->h;
        image.Coverage.resize(std::size_t(argb->w) * std::size_t(argb->h));
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + std::size_t(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                image.Coverage[std::size_t(y) * argb->w + x] = Uint8(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return image;
    }

    // Adds one glyph's coverage to the mask, at its pen position.
    void Stamp(TTF_Font* font, const Glyph& g, TextMask& mask) {
        const GlyphImage& image = ImageOf(font, g);
        for (int y = 0; y < image.Height; ++y) {
            const int my = y - image.OriginY;
            if (my < 0 || my >= mask.Height) continue;
            for (int x = 0; x < image.Width; ++x) {
                const int mx = g.PenX + x - image.OriginX;
                if (mx < 0 || mx >= mask.Width) continue;
                Uint8& cell = mask.Coverage[std::size_t(my) * std::size_t(mask.Width) + mx];
                cell = std::max(cell, image.Coverage[std::size_t(y) * image.Width + x]);
            }
        }
    }

    TTF_Font* FontOf(int pixelHeight) {
        pixelHeight = std::clamp(pixelHeight, 1, 512);
        auto it = Fonts.find(pixelHeight);
        if (it != Fonts.end()) return it->second;
        // At 72 dots per inch a point is a pixel: the em is pixelHeight pixels high.
        TTF_Font* font = TTF_OpenFont(File.c_str(), pixelHeight);
        if (!font) throw std::runtime_error("Cannot open the font " + File + ": " + TTF_GetError());
        // Full hinting for black-and-white screens gives the face the advance
        // widths the game's texts were placed by; kerning would move words
        // against those places.
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
        TTF_SetFontKerning(font, 0);
        Fonts.emplace(pixelHeight, font);
        return font;
    }

    std::string File;
    std::map<int, TTF_Font*> Fonts;
    std::map<std::pair<TTF_Font*, Uint32>, GlyphImage> Images; // by font and code point
};

} // namespace

std::unique_ptr<IFontRenderer> CreateTtfFontRenderer() {
    return std::make_unique<TtfFontRenderer>();
}
