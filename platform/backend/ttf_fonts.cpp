// Text on SDL2_ttf, in the face fontconfig finds for the game's font name.

#include "platform/backend/sdl_platform.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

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
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return mask;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return mask;
        mask.Width = argb->w;
        mask.Height = argb->h;
        mask.Coverage.resize(std::size_t(argb->w) * std::size_t(argb->h));
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + std::size_t(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                mask.Coverage[std::size_t(y) * argb->w + x] = Uint8(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return mask;
    }

    int TextWidth(const std::string&, int pixelHeight, const std::string& text) override {
        int w = 0, h = 0;
        if (text.empty() || TTF_SizeUTF8(FontOf(pixelHeight), text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

  private:
    TTF_Font* FontOf(int pixelHeight) {
        pixelHeight = std::clamp(pixelHeight, 1, 512);
        auto it = Fonts.find(pixelHeight);
        if (it != Fonts.end()) return it->second;
        // At 72 dots per inch a point is a pixel: the em is pixelHeight pixels high.
        TTF_Font* font = TTF_OpenFont(File.c_str(), pixelHeight);
        if (!font) throw std::runtime_error("Cannot open the font " + File + ": " + TTF_GetError());
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        Fonts.emplace(pixelHeight, font);
        return font;
    }

    std::string File;
    std::map<int, TTF_Font*> Fonts;
};

} // namespace

std::unique_ptr<IFontRenderer> CreateTtfFontRenderer() {
    return std::make_unique<TtfFontRenderer>();
}
