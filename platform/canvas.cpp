#include "platform/canvas.h"

#include "platform/picture_drawing.h"

#include <algorithm>
#include <memory>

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

const TextMaskPtr& TCanvas::CachedMask(const std::string& text) {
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
    Cache.push_front(Entry{key, std::make_shared<const TextMask>(Fonts.Render(
                                    Font.Name, PixelHeightOfPoints(Font.Size), text))});
    Index.emplace(key, Cache.begin());
    if (Cache.size() > CacheLimit) {
        Index.erase(Cache.back().Key);
        Cache.pop_back();
    }
    return Cache.front().Mask;
}

int TCanvas::TextPixelWidth(const std::string& text) {
    if (text.empty()) return 0;
    return CachedMask(text)->Width;
}

void TCanvas::DrawTextAt(int x, int y, const std::string& text) {
    if (RecordTexts) Drawn.push_back({x, y, text, Font.Color, Font.Size, Font.Name});
    if (!Target || text.empty()) return;
    const TextMaskPtr& mask = CachedMask(text);
    if (!Steps) {
        DrawTextMask(*Target, *mask, x, y, Font.Color);
        return;
    }
    FrameStep step;
    step.What = FrameStep::Kind::Text;
    step.X = x;
    step.Y = y;
    step.Color = Font.Color;
    step.Mask = mask;
    Steps->Add(std::move(step));
}
