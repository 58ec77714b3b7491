#pragma once
// Measures how well a text reads on the art it is written over: the text's
// pixels are found from its coverage (a canvas text) or from the picture drawn
// with and without it (a text of the art itself), and every pixel of the ground
// under them and one pixel around them is held against the text's colour. The
// worst of those is the text's contrast ratio, relative luminance as WCAG 2
// defines it.

#include "tests/tools/picture_test_support.h"

#include "platform/font_renderer.h"
#include "platform/picture_drawing.h"
#include "platform/picture_list.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace text_contrast {

using picture_test_support::Luminance;

// Where a text's pixels lie on a surface of the given size.
struct Footprint {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Inked; // 1 where the text changes the pixel
};

inline Footprint FootprintOfMask(const TextMask& mask, int x, int y, int width, int height) {
    Footprint f{width, height, std::vector<std::uint8_t>(std::size_t(width) * height, 0)};
    for (int my = 0; my < mask.Height; ++my)
        for (int mx = 0; mx < mask.Width; ++mx) {
            const int sx = x + mx, sy = y + my;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            if (mask.Coverage[std::size_t(my) * mask.Width + mx])
                f.Inked[std::size_t(sy) * width + sx] = 1;
        }
    return f;
}

// The pixels in which two pictures of one size differ.
inline Footprint FootprintOfChange(const Surface& with, const Surface& without) {
    Footprint f{with.Width, with.Height,
                std::vector<std::uint8_t>(std::size_t(with.Width) * with.Height, 0)};
    for (std::size_t i = 0; i < f.Inked.size(); ++i)
        f.Inked[i] = (with.Pixels[i] & 0xFFFFFFu) != (without.Pixels[i] & 0xFFFFFFu);
    return f;
}

struct Reading {
    double Worst = 0; // the lowest ratio over the ground under and around the text
    int WorstX = -1, WorstY = -1;
    int Pixels = 0; // how many text pixels were found
};

// Every ground pixel under an inked pixel or next to one (8 neighbours), against
// every luminance the text's colour can take.
template <class Ground>
Reading Measure(const Footprint& text, const std::vector<double>& textLuminances,
                const Ground& groundAt) {
    Reading r;
    r.Worst = 1e9;
    int x0 = text.Width, y0 = text.Height, x1 = -1, y1 = -1;
    for (int y = 0; y < text.Height; ++y)
        for (int x = 0; x < text.Width; ++x)
            if (text.Inked[std::size_t(y) * text.Width + x]) {
                ++r.Pixels;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    for (int y = std::max(0, y0 - 1); y <= std::min(text.Height - 1, y1 + 1); ++y)
        for (int x = std::max(0, x0 - 1); x <= std::min(text.Width - 1, x1 + 1); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < text.Width && ny < text.Height &&
                           text.Inked[std::size_t(ny) * text.Width + nx];
                }
            if (!near) continue;
            for (double g : groundAt(x, y))
                for (double t : textLuminances)
                    if (picture_test_support::Contrast(t, g) < r.Worst) {
                        r.Worst = picture_test_support::Contrast(t, g);
                        r.WorstX = x;
                        r.WorstY = y;
                    }
        }
    if (r.Pixels == 0) r.Worst = 0;
    return r;
}

inline auto StillGround(const Surface& s) {
    return [&s](int x, int y) { return std::vector<double>{Luminance(s.At(x, y))}; };
}

// A text of an SVG picture: where its element stands in the source and the
// paint it inherits.
struct SvgText {
    std::size_t Begin = 0, End = 0; // the element, "<text" to the end of "</text>"
    std::string Content;
    std::string Fill;      // own fill, else the nearest enclosing group's
    double FontSize = 0;   // likewise, in pixels
    bool Underlay = false; // a shadow or outline twin (opacity or stroke): part of the ground
};

inline std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    for (std::size_t at = tag.find(name + "=\""); at != std::string::npos;
         at = tag.find(name + "=\"", at + 1)) {
        const char before = at ? tag[at - 1] : ' ';
        if (before != ' ' && before != '\n' && before != '\t') continue; // "stroke-width"
        const std::size_t open = at + name.size() + 2;
        return tag.substr(open, tag.find('"', open) - open);
    }
    return std::nullopt;
}

inline std::vector<SvgText> FindSvgTexts(const std::string& svg) {
    std::vector<SvgText> texts;
    struct Group {
        std::optional<std::string> Fill, FontSize, Opacity, Stroke;
    };
    std::vector<Group> groups;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::size_t close = svg.find('>', at);
        if (close == std::string::npos) break;
        const std::string tag = svg.substr(at, close - at + 1);
        if (tag.rfind("<g", 0) == 0 && (tag[2] == ' ' || tag[2] == '>' || tag[2] == '\n')) {
            if (tag[tag.size() - 2] != '/')
                groups.push_back({Attribute(tag, "fill"), Attribute(tag, "font-size"),
                                  Attribute(tag, "opacity"), Attribute(tag, "stroke")});
        } else if (tag.rfind("</g", 0) == 0) {
            if (!groups.empty()) groups.pop_back();
        } else if (tag.rfind("<text", 0) == 0) {
            const std::size_t end = svg.find("</text>", close);
            SvgText t;
            t.Begin = at;
            t.End = end + 7;
            t.Content = svg.substr(close + 1, end - close - 1);
            auto inherited = [&](const char* name,
                                 std::optional<std::string> Group::*field) -> std::string {
                if (auto own = Attribute(tag, name)) return *own;
                for (auto g = groups.rbegin(); g != groups.rend(); ++g)
                    if ((*g).*field) return *((*g).*field);
                return {};
            };
            t.Fill = inherited("fill", &Group::Fill);
            const std::string size = inherited("font-size", &Group::FontSize);
            t.FontSize = size.empty() ? 16.0 : std::atof(size.c_str());
            t.Underlay = !inherited("opacity", &Group::Opacity).empty() ||
                         !inherited("stroke", &Group::Stroke).empty();
            texts.push_back(t);
            at = t.End - 1;
        }
    }
    return texts;
}

// The source with the texts at the given indexes of `texts` left out.
inline std::string WithoutTexts(const std::string& svg, const std::vector<SvgText>& texts,
                                const std::vector<std::size_t>& leaveOut) {
    std::string out = svg;
    std::vector<std::size_t> order = leaveOut;
    std::sort(order.rbegin(), order.rend());
    for (std::size_t i : order)
        out.erase(texts[i].Begin, texts[i].End - texts[i].Begin);
    return out;
}

// The colours of a paint: "#RRGGBB" itself, or the stops of the gradient that
// "url(#id)" names; nothing for any other form.
inline std::vector<std::uint32_t> PaintColours(const std::string& svg, const std::string& paint) {
    auto hex = [](const std::string& text) -> std::optional<std::uint32_t> {
        if (text.size() != 7 || text[0] != '#') return std::nullopt;
        return std::uint32_t(std::stoul(text.substr(1), nullptr, 16));
    };
    if (auto colour = hex(paint)) return {*colour};
    if (paint.rfind("url(#", 0) != 0) return {};
    const std::string id = paint.substr(5, paint.find(')') - 5);
    const std::size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    const std::size_t end = svg.find("Gradient>", at);
    std::vector<std::uint32_t> stops;
    for (std::size_t s = svg.find("stop-color=\"", at); s < end;
         s = svg.find("stop-color=\"", s + 1))
        if (auto colour = hex(svg.substr(s + 12, 7))) stops.push_back(*colour);
    return stops;
}

} // namespace text_contrast
