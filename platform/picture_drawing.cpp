#include "platform/picture_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One row of the picture (row of the whole stacked picture) onto one surface
// row, the picture's column 0 at surface column x.
void BlitRow(std::uint32_t* dst, int dstWidth, const TPictureItem& picture, int row, int x) {
    const std::uint32_t* src = picture.Row(row);
    const TPictureItem::SpanRange spans = picture.RowSpans(row);
    for (const TPictureItem::Span* s = spans.First; s != spans.Last; ++s) {
        int from = x + s->X;
        int to = from + s->Length;
        if (to <= 0) continue;
        if (from >= dstWidth) break;
        const int skip = from < 0 ? -from : 0;
        from += skip;
        to = std::min(to, dstWidth);
        const std::uint32_t* in = src + s->X + skip;
        std::uint32_t* out = dst + from;
        if (s->Opaque) {
            std::memcpy(out, in, std::size_t(to - from) * sizeof(std::uint32_t));
        } else {
            for (int i = 0; i < to - from; ++i)
                out[i] = BlendPixel(in[i], out[i]);
        }
    }
}

int PositiveModulo(std::int64_t value, int divisor) {
    return int(((value % divisor) + divisor) % divisor);
}

} // namespace

void DrawPictureFrame(Surface& surface, const TPictureItem& picture, int frame, int x, int y) {
    const int h = picture.FrameHeight;
    // Rows and columns beyond the surface are cut off; work in 64 bits so that far
    // positions cannot wrap around.
    const std::int64_t firstRow = std::max<std::int64_t>(0, -std::int64_t(y));
    const std::int64_t endRow = std::min<std::int64_t>(h, std::int64_t(surface.Height) - y);
    if (firstRow >= endRow) return;
    if (std::int64_t(x) >= surface.Width || std::int64_t(x) + picture.FrameWidth <= 0) return;
    for (std::int64_t r = firstRow; r < endRow; ++r)
        BlitRow(surface.Row(int(y + r)), surface.Width, picture, frame * h + int(r), x);
}

void DrawPictureFrameStretched(Surface& surface, const TPictureItem& picture, int frame, int x,
                               int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t left = std::max<std::int64_t>(0, x);
    const std::int64_t right = std::min<std::int64_t>(surface.Width, std::int64_t(x) + width);
    const std::int64_t top = std::max<std::int64_t>(0, y);
    const std::int64_t bottom = std::min<std::int64_t>(surface.Height, std::int64_t(y) + height);
    if (left >= right || top >= bottom) return;

    // The frame column under each surface column.
    std::vector<int> column(std::size_t(right - left));
    for (std::int64_t dx = left; dx < right; ++dx)
        column[std::size_t(dx - left)] = int((dx - x) * picture.FrameWidth / width);

    const int fh = picture.FrameHeight;
    for (std::int64_t dy = top; dy < bottom; ++dy) {
        const int row = frame * fh + int((dy - y) * fh / height);
        const std::uint32_t* src = picture.Row(row);
        std::uint32_t* out = surface.Row(int(dy)) + left;
        for (std::size_t i = 0; i < column.size(); ++i) {
            const std::uint32_t p = src[column[i]];
            const std::uint32_t alpha = p >> 24;
            if (alpha == 255)
                out[i] = p;
            else if (alpha != 0)
                out[i] = BlendPixel(p, out[i]);
        }
    }
}

void DrawPictureTiled(Surface& surface, const TPictureItem& picture, int frame, int x, int y) {
    const int w = picture.FrameWidth;
    const int h = picture.FrameHeight;
    int startX = PositiveModulo(x, w);
    if (startX > 0) startX -= w;
    const int shiftY = PositiveModulo(y, h);
    for (int sy = 0; sy < surface.Height; ++sy) {
        const int row = frame * h + PositiveModulo(std::int64_t(sy) - shiftY, h);
        std::uint32_t* out = surface.Row(sy);
        for (int tx = startX; tx < surface.Width; tx += w)
            BlitRow(out, surface.Width, picture, row, tx);
    }
}

void DrawPictureGrid(Surface& surface, const TPictureItem& picture, int frame, int x, int y,
                     int columns, int rows) {
    const std::int64_t w = picture.FrameWidth;
    const std::int64_t h = picture.FrameHeight;
    const std::int64_t clipLeft = std::max<std::int64_t>(0, x);
    const std::int64_t clipTop = std::max<std::int64_t>(0, y);
    const std::int64_t clipRight = std::min<std::int64_t>(surface.Width, x + columns * w);
    const std::int64_t clipBottom = std::min<std::int64_t>(surface.Height, y + rows * h);
    // Only the cells that reach the surface.
    const std::int64_t firstTop = y + std::max<std::int64_t>(0, (clipTop - y) / h) * h;
    const std::int64_t firstLeft = x + std::max<std::int64_t>(0, (clipLeft - x) / w) * w;
    for (std::int64_t top = firstTop; top < clipBottom; top += h)
        for (std::int64_t left = firstLeft; left < clipRight; left += w)
            DrawPictureFrame(surface, picture, frame, int(left), int(top));
}

void DrawTextMask(Surface& surface, const TextMask& mask, int x, int y, TColor color) {
    const std::uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    const int x0 = std::max(0, x),
              x1 = int(std::min<std::int64_t>(surface.Width, std::int64_t(x) + mask.Width));
    const int y0 = std::max(0, y),
              y1 = int(std::min<std::int64_t>(surface.Height, std::int64_t(y) + mask.Height));
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t* cov =
            mask.Coverage.data() + std::size_t(py - y) * std::size_t(mask.Width);
        std::uint32_t* dst = surface.Row(py);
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
