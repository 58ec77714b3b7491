/*
 * Loads an SVG, checks its size against the index row, draws it as one horizontal strip and copies
 * the strip into a PictureData frame by frame. On the way each pixel is turned from cairo's
 * premultiplied form into straight alpha and fitted to the picture's colour key. Library objects
 * are held by smart pointers, so each exception on the way still releases them.
 */
#include "tools/picture_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The libraries' objects have release functions of their own, so unique_ptr needs these deleters
// in place of delete.
struct GObjectUnref {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Divides the alpha back out of each channel, rounding to nearest: 100 at alpha 128 becomes (25500
// + 64) / 128 = 199. Alpha 0 returns early to avoid a division by zero, and alpha 255 needs no
// change. The cap at 255 keeps a channel from spilling into its neighbour.
std::uint32_t Unpremultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 0 || a == 255) return argb;
    auto channel = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

} // namespace

PictureData RasterisePicture(const PictureIndexRow& row, const std::string& picturesDir) {
    const std::string path = picturesDir + "/" + row.Source;
    const std::string what = "picture '" + row.Name + "' (" + row.Source + ")";
    // The SVG holds the frames side by side, so it is as wide as all of them together.
    const int stripWidth = row.FrameWidth * row.Frames;
    const int height = row.FrameHeight;

    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string reason = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(what + ": cannot load the SVG: " + reason);
    }
    gdouble svgWidth = 0, svgHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svgWidth, &svgHeight))
        throw std::runtime_error(what + ": the SVG gives no width and height in pixels");
    // Allows for rounding in unit conversion but not for real differences: with 96 asked for,
    // 96.005 passes and 96.5 fails. The picture is therefore never visibly rescaled.
    if (std::lround(svgWidth) != stripWidth || std::lround(svgHeight) != height ||
        std::fabs(svgWidth - stripWidth) > 0.01 || std::fabs(svgHeight - height) > 0.01) {
        char sizes[128];
        std::snprintf(sizes, sizeof sizes, "the SVG is %gx%g, the index asks for %dx%d", svgWidth,
                      svgHeight, stripWidth, height);
        throw std::runtime_error(what + ": " + sizes);
    }

    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, stripWidth, height));
    // cairo reports failure through the surface's status, not with a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(what + ": cannot make a drawing surface");
    {
        // The inner scope destroys the context, and with it the drawing, before the pixels are
        // read.
        std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        RsvgRectangle viewport{0, 0, double(stripWidth), double(height)};
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
            std::string reason = error ? error->message : "unknown error";
            if (error) g_error_free(error);
            throw std::runtime_error(what + ": cannot draw the SVG: " + reason);
        }
    }
    // Must come before direct access to the pixels, so that pending drawing has reached memory.
    cairo_surface_flush(surface.get());

    PictureData picture;
    picture.Name = row.Name;
    picture.FrameWidth = row.FrameWidth;
    picture.FrameHeight = row.FrameHeight;
    picture.FrameTotal = row.Frames;
    // An opaque picture has no pixel to leave out; its colour key is one that no
    // pixel of it can match, since every pixel keeps alpha 255.
    picture.TransparentColor = row.Opaque ? 0xFF00FFu : row.TransparentColor;
    // Same number of pixels as the strip, in another order.
    picture.Pixels.resize(std::size_t(row.FrameWidth) * height * row.Frames);

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint32_t key = picture.TransparentColor & 0xFFFFFFu;
    long notOpaque = 0;
    for (int frame = 0; frame < row.Frames; ++frame) {
        for (int y = 0; y < height; ++y) {
            // With frames of 32x16, row 5 of frame 2 is read from row 5 of the strip at column 64
            // and written to row 2 * 16 + 5 = 37 of the stack.
            const auto* src =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride) +
                std::size_t(frame) * row.FrameWidth;
            std::uint32_t* dst =
                picture.Pixels.data() + (std::size_t(frame) * height + y) * row.FrameWidth;
            for (int x = 0; x < row.FrameWidth; ++x) {
                // The key must be compared with the straight colour, since a premultiplied one is
                // darker wherever alpha is below 255.
                std::uint32_t argb = Unpremultiply(src[x]);
                std::uint32_t alpha = argb >> 24;
                // Counted for every picture but only judged for opaque ones, after the loops, so
                // that the message can give the total.
                if (alpha != 255) ++notOpaque;
                // Invisible pixels all take the key colour with alpha 0, whatever colour the
                // drawing left there.
                if (alpha == 0) {
                    argb = key;
                } else if (!row.Opaque && (argb & 0xFFFFFFu) == key) {
                    // A drawn pixel that happens to be the colour key would vanish in an
                    // engine that leaves out the key by colour: nudge it by one step.
                    argb ^= 1u;
                }
                dst[x] = argb;
            }
        }
    }
    if (row.Opaque && notOpaque > 0)
        throw std::runtime_error(what + ": marked opaque (none) but " + std::to_string(notOpaque) +
                                 " pixels are not fully opaque");
    return picture;
}
