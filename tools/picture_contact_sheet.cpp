/*
 * Draws entries onto one cairo image in two passes and saves it as a PNG. The first pass measures
 * each caption on a throwaway surface and assigns every entry a place, which fixes the size of the
 * sheet. The second pass walks the entries in the same order and draws caption, checkerboard and
 * frames at those places. Widths and places are matched to entries by index, so the vectors must
 * stay parallel.
 */
#include "tools/picture_contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// The least width of the sheet in pixels; one wider picture or caption stretches the whole sheet.
constexpr int SheetWidth = 1700;
constexpr int Margin = 12;
constexpr int CaptionHeight = 18;
constexpr int FrameGap = 4;
constexpr const char* CaptionFont = "Liberation Sans";

struct Placement {
    int X = 0, Y = 0;
};

// Gaps lie only between frames: 3 frames of 40 pixels take 120 + 2 * 4 = 128.
int StripWidth(const PictureData& p) {
    return p.FrameTotal * p.FrameWidth + (p.FrameTotal - 1) * FrameGap;
}

// Used for both the measuring and the drawing context; if the two fonts differed, captions could
// run past the width reserved for them.
void SetCaptionFont(cairo_t* cr) {
    cairo_select_font_face(cr, CaptionFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
}

const char* ListName(PictureListKind kind) {
    switch (kind) {
    case PictureListKind::Menu:
        return "menu";
    case PictureListKind::Main:
        return "main";
    case PictureListKind::Both:
        return "both";
    }
    // Reached only by a value outside the enum.
    return "";
}

std::string Caption(const PictureIndexRow& row, const PictureData& p) {
    std::string caption = "\"" + p.Name + "\"  " + ListName(row.List) + "  " +
                          std::to_string(p.FrameWidth) + "x" + std::to_string(p.FrameHeight);
    if (p.FrameTotal > 1) caption += " x" + std::to_string(p.FrameTotal);
    return caption;
}

// Paints light grey, then adds darker 8-pixel cells. Odd rows start 8 pixels further right, so row
// 0 has cells at 0, 16, 32 and row 1 at 8, 24, 40.
void DrawCheckerboard(cairo_t* cr, int x, int y, int w, int h) {
    cairo_save(cr);
    // The clip cuts cells that stick out when a side is not a multiple of 8; the save and restore
    // keep it from limiting later drawing.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.65, 0.65, 0.65);
    for (int cy = 0; cy < h; cy += 8)
        for (int cx = (cy / 8) % 2 * 8; cx < w; cx += 16)
            cairo_rectangle(cr, x + cx, y + cy, 8, 8);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints one frame with its top left corner at x, y, over whatever is there, then outlines it.
void DrawFrame(cairo_t* cr, const PictureData& p, int frame, int x, int y) {
    // The frame's pixels go through a cairo surface of their own (premultiplied).
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.FrameWidth, p.FrameHeight),
        cairo_surface_destroy);
    unsigned char* data = cairo_image_surface_get_data(image.get());
    // The stride is in bytes and may exceed the width times four, so rows are stepped in bytes
    // before the cast to pixels.
    int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < p.FrameHeight; ++row) {
        auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(row) * stride);
        // Frames are stored one under the other, so row 5 of frame 2 in a picture 16 high is row
        // 37 of the pixels.
        const std::uint32_t* src =
            p.Pixels.data() + (std::size_t(frame) * p.FrameHeight + row) * p.FrameWidth;
        for (int col = 0; col < p.FrameWidth; ++col) {
            std::uint32_t a = src[col] >> 24;
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 =
            // 100.
            auto premul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            dst[col] = (a << 24) | (premul((src[col] >> 16) & 0xFF) << 16) |
                       (premul((src[col] >> 8) & 0xFF) << 8) | premul(src[col] & 0xFF);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(image.get());
    cairo_set_source_surface(cr, image.get(), x, y);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset centres the line on the pixels just outside the frame, so it is sharp,
    // covers no picture pixel and fits in the gap between frames.
    cairo_rectangle(cr, x - 0.5, y - 0.5, p.FrameWidth + 1, p.FrameHeight + 1);
    cairo_stroke(cr);
}

} // namespace

// The entries' pointers must be non-null and stay valid for the whole call.
void WriteContactSheet(const std::string& path, const std::vector<ContactSheetEntry>& entries) {
    // Shelf layout: pictures left to right, a new shelf when a row is full; each
    // picture takes the width of its frames or of its caption, whichever is wider.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> scratch(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
    // Text can only be measured through a context, and the real sheet cannot exist until its size
    // is known.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> measure(cairo_create(scratch.get()),
                                                               cairo_destroy);
    SetCaptionFont(measure.get());
    std::vector<int> widths;
    int width = SheetWidth;
    for (const auto& e : entries) {
        cairo_text_extents_t extents;
        cairo_text_extents(measure.get(), Caption(*e.Row, *e.Picture).c_str(), &extents);
        // The cast drops the fraction of the caption's advance, so one pixel is added to keep the
        // text inside.
        widths.push_back(std::max(StripWidth(*e.Picture), int(extents.x_advance) + 1));
        // With both margins counted, even the widest entry fits on a shelf of its own.
        width = std::max(width, widths.back() + 2 * Margin);
    }
    std::vector<Placement> places;
    int x = Margin, y = Margin, shelfHeight = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int w = widths[i], h = entries[i].Picture->FrameHeight + CaptionHeight;
        // With width 1700, an entry of 200 at x = 1500 needs 1712 and moves to a new shelf. The
        // second test keeps an entry that already starts a shelf from leaving an empty one behind.
        if (x + w + Margin > width && x > Margin) {
            x = Margin;
            y += shelfHeight + Margin;
            shelfHeight = 0;
        }
        places.push_back({x, y});
        x += w + Margin;
        shelfHeight = std::max(shelfHeight, h);
    }
    // The last shelf is never closed in the loop, so its height is added here. No entries give a
    // sheet 24 pixels high.
    int height = y + shelfHeight + Margin;

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> sheet(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(sheet.get()),
                                                             cairo_destroy);
    cairo_t* cr = owner.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    SetCaptionFont(cr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PictureData& p = *entries[i].Picture;
        int px = places[i].X, py = places[i].Y;
        std::string caption = Caption(*entries[i].Row, p);
        cairo_set_source_rgb(cr, 0.06, 0.16, 0.23);
        // cairo places text by its baseline, here 12 pixels down in the 18-pixel caption band.
        cairo_move_to(cr, px, py + 12);
        cairo_show_text(cr, caption.c_str());
        for (int frame = 0; frame < p.FrameTotal; ++frame) {
            int fx = px + frame * (p.FrameWidth + FrameGap), fy = py + CaptionHeight;
            DrawCheckerboard(cr, fx, fy, p.FrameWidth, p.FrameHeight);
            DrawFrame(cr, p, frame, fx, fy);
        }
    }
    cairo_surface_flush(sheet.get());
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write the contact sheet " + path);
}
