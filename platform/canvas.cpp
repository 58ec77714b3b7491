#include "platform/canvas.h"

#include <algorithm>

TextMask BlockFontRenderer::Render(const std::string& fontName, int pixelHeight,
                                   const std::string& text) {
    ++Renders;
    TextMask m;
    m.Width = TextWidth(fontName, pixelHeight, text);
    m.Height = pixelHeight;
    m.Coverage.assign(std::size_t(m.Width) * std::size_t(m.Height), 255);
    return m;
}

int BlockFontRenderer::TextWidth(const std::string&, int pixelHeight, const std::string& text) {
    return int(text.size()) * std::max(1, pixelHeight / 2);
}

const TextMask& TCanvas::CachedMask(const std::string& text) {
    std::string key = Font.Name;
    key += '\x1f';
    key += std::to_string(Font.Size);
    key += '\x1f';
    key += text;
    auto it = Index.find(key);
    if (it != Index.end()) {
        Cache.splice(Cache.begin(), Cache, it->second);
        return it->second->Mask;
    }
    Cache.push_front(Entry{key, Fonts.Render(Font.Name, PixelHeightOfPoints(Font.Size), text)});
    Index.emplace(key, Cache.begin());
    if (Cache.size() > CacheLimit) {
        Index.erase(Cache.back().Key);
        Cache.pop_back();
    }
    return Cache.front().Mask;
}

int TCanvas::TextPixelWidth(const std::string& text) {
    if (text.empty()) return 0;
    return CachedMask(text).Width;
}

void TCanvas::DrawTextAt(int x, int y, const std::string& text) {
    if (RecordTexts) Drawn.push_back({x, y, text, Font.Color, Font.Size, Font.Name});
    if (!Target || text.empty()) return;
    const TextMask& m = CachedMask(text);
    const std::uint32_t r = (Font.Color >> 16) & 0xFF, g = (Font.Color >> 8) & 0xFF,
                        b = Font.Color & 0xFF;
    const int x0 = std::max(0, x), x1 = std::min(Target->Width, x + m.Width);
    const int y0 = std::max(0, y), y1 = std::min(Target->Height, y + m.Height);
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t* cov = m.Coverage.data() + std::size_t(py - y) * std::size_t(m.Width);
        std::uint32_t* dst = Target->Row(py);
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t a = cov[px - x];
            if (a == 0) continue;
            std::uint32_t& d = dst[px];
            if (a == 255) {
                d = 0xFF000000u | (r << 16) | (g << 8) | b;
                continue;
            }
            const std::uint32_t ia = 255 - a;
            const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            d = 0xFF000000u | (((r * a + dr * ia) / 255) << 16) | (((g * a + dg * ia) / 255) << 8) |
                ((b * a + db * ia) / 255);
        }
    }
}
