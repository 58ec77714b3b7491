#include "platform/backend/sdl_screen.h"

#include <pixman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HALVORNE_HAVE_AVX2 1
#else
#define HALVORNE_HAVE_AVX2 0
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

bool IsXrgb(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 ||
           s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

constexpr int WeightBits = 6;
constexpr int WeightOne = 1 << WeightBits;

// A pixel part way from a to b, each of its four bytes on its own, rounded.
std::uint32_t Between(std::uint32_t a, std::uint32_t b, int weight) {
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int from = int((a >> shift) & 0xFF), to = int((b >> shift) & 0xFF);
        const int sum = from * (WeightOne - weight) + to * weight + WeightOne / 2;
        mixed |= std::uint32_t(sum >> WeightBits) << shift;
    }
    return mixed;
}

bool CpuHasAvx2() {
#if HALVORNE_HAVE_AVX2
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

#if HALVORNE_HAVE_AVX2
// Byte pairs (a, b) times weight pairs, summed, rounded and packed back to bytes.
__attribute__((target("avx2"))) __m256i Mix(__m256i pairsLow, __m256i pairsHigh, __m256i weightsLow,
                                            __m256i weightsHigh) {
    const __m256i half = _mm256_set1_epi16(WeightOne / 2);
    const __m256i low =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pairsLow, weightsLow), half), 6);
    const __m256i high =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pairsHigh, weightsHigh), half), 6);
    return _mm256_packus_epi16(low, high);
}

// A row scaled across, eight target pixels at a time as long as their frame
// pixels lie within eight: those eight are read at once and each column picks
// its two from them. The pixels go into the vectors as 0 1 4 5 | 2 3 6 7, so
// that the packing puts them back in order.
__attribute__((target("avx2"))) int ScaleRowAvx2(const std::uint32_t* row, std::uint32_t* out,
                                                 const std::int32_t* groupFrom,
                                                 const std::int32_t* picks,
                                                 const std::int8_t* weights, int width) {
    int x = 0;
    for (; x + 8 <= width && groupFrom[x / 8] >= 0; x += 8) {
        const __m256i eight =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + groupFrom[x / 8]));
        const __m256i* pick = reinterpret_cast<const __m256i*>(picks + 2 * std::size_t(x));
        const __m256i firsts = _mm256_permutevar8x32_epi32(eight, _mm256_loadu_si256(pick));
        const __m256i seconds = _mm256_permutevar8x32_epi32(eight, _mm256_loadu_si256(pick + 1));
        const __m256i* w = reinterpret_cast<const __m256i*>(weights + 8 * std::size_t(x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            Mix(_mm256_unpacklo_epi8(firsts, seconds),
                                _mm256_unpackhi_epi8(firsts, seconds), _mm256_loadu_si256(w),
                                _mm256_loadu_si256(w + 1)));
    }
    return x;
}

// A target row mixed from the two scaled rows around it, from column x on as
// far as whole vectors go. The row is written past the caches: the X server
// reads it, not this process.
__attribute__((target("avx2"))) int MixRowsAvx2(const std::uint32_t* top,
                                                const std::uint32_t* bottom, std::uint32_t* out,
                                                int weight, int x, int width) {
    const __m256i weights = _mm256_set1_epi16(std::int16_t((weight << 8) | (WeightOne - weight)));
    for (; x + 8 <= width; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x));
        _mm256_stream_si256(
            reinterpret_cast<__m256i*>(out + x),
            Mix(_mm256_unpacklo_epi8(a, b), _mm256_unpackhi_epi8(a, b), weights, weights));
    }
    return x;
}

__attribute__((target("avx2"))) void FinishStreaming() {
    _mm_sfence();
}
#endif

} // namespace

FrameScaler::FrameScaler(Way way)
    : Own(way == Way::Own || (way == Way::Best && CpuHasAvx2())), Vector(CpuHasAvx2()) {}

void FrameScaler::Plan(Taps& taps, int from, int to) {
    taps.From.resize(std::size_t(to));
    taps.Weight.resize(std::size_t(to));
    for (int i = 0; i < to; ++i) {
        // The sample point in 65536ths of a frame pixel, from the first pixel's centre.
        const std::int64_t at =
            (std::int64_t(2 * i + 1) * from * 65536) / (2 * std::int64_t(to)) - 32768;
        std::int32_t first = std::int32_t(at >> 16);
        int weight = int(((at & 0xFFFF) + (1 << (15 - WeightBits))) >> (16 - WeightBits));
        if (first < 0) {
            first = 0;
            weight = 0;
        } else if (first >= from - 1) {
            // At or past the last pixel's centre: all of the last pixel, read
            // as the second of a pair so that no read goes past the row.
            first = std::max(0, from - 2);
            weight = from >= 2 ? WeightOne : 0;
        }
        taps.From[std::size_t(i)] = first;
        taps.Weight[std::size_t(i)] = std::uint8_t(weight);
    }
}

void FrameScaler::Prepare(int frameW, int frameH, int width, int height) {
    if (frameW == FrameW && frameH == FrameH && width == Width && height == Height) return;
    FrameW = frameW;
    FrameH = frameH;
    Width = width;
    Height = height;
    if (!Own) return;
    Plan(Columns, FrameW, Width);
    Plan(Rows, FrameH, Height);
    // Eight bytes a column, the weights of the first and the second pixel
    // for each of the four bytes; each group of eight columns as 0 1 4 5 2 3 6 7.
    // (The last, partly filled group is read by plain code, which reads Columns.)
    ColumnWeights.assign(8 * std::size_t((Width + 7) & ~7), 0);
    for (int x = 0; x < Width; ++x) {
        const int group = x & ~7, inGroup = x & 7;
        static constexpr int Place[8] = {0, 1, 4, 5, 2, 3, 6, 7};
        std::int8_t* w = ColumnWeights.data() + 8 * std::size_t(group + Place[inGroup]);
        const int weight = Columns.Weight[std::size_t(x)];
        for (int byte = 0; byte < 4; ++byte) {
            w[2 * byte] = std::int8_t(WeightOne - weight);
            w[2 * byte + 1] = std::int8_t(weight);
        }
    }
    // Each whole group of eight columns: the first of the eight frame pixels
    // it reads (-1 when its pixels lie further apart) and, for each column,
    // the places of its two pixels among them.
    GroupFrom.assign(std::size_t(Width / 8), -1);
    GroupPicks.assign(16 * std::size_t(Width / 8), 0);
    for (int group = 0; FrameW >= 8 && group < Width / 8; ++group) {
        const std::int32_t* from = Columns.From.data() + 8 * group;
        const std::int32_t first = std::min(from[0], FrameW - 8);
        if (from[7] + 1 - first > 7) break;
        GroupFrom[std::size_t(group)] = first;
        for (int i = 0; i < 8; ++i) {
            GroupPicks[16 * std::size_t(group) + std::size_t(i)] = from[i] - first;
            GroupPicks[16 * std::size_t(group) + 8 + std::size_t(i)] = from[i] + 1 - first;
        }
    }
    for (auto& row : Across)
        row.resize(std::size_t(Width));
}

void FrameScaler::ScaleRow(const std::uint32_t* row, std::uint32_t* out) const {
    int x = 0;
#if HALVORNE_HAVE_AVX2
    if (Vector)
        x = ScaleRowAvx2(row, out, GroupFrom.data(), GroupPicks.data(), ColumnWeights.data(),
                         Width);
#endif
    for (; x < Width; ++x) {
        const std::int32_t first = Columns.From[std::size_t(x)];
        const int weight = Columns.Weight[std::size_t(x)];
        out[x] = weight == 0 ? row[first] : Between(row[first], row[first + 1], weight);
    }
}

void FrameScaler::ScaleOwn(const Surface& frame, std::uint32_t* target, int pitch) {
    // A new frame: no row scaled across yet.
    AcrossRow[0] = AcrossRow[1] = -1;
    // Frame row r scaled across, kept unless it is the row still wanted next.
    const auto across = [&](int r, int keep) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (AcrossRow[k] == r) return Across[k].data();
        const int k = AcrossRow[0] == keep ? 1 : 0;
        ScaleRow(frame.Row(r), Across[k].data());
        AcrossRow[k] = r;
        return Across[k].data();
    };
    for (int y = 0; y < Height; ++y) {
        const int first = Rows.From[std::size_t(y)];
        const int weight = Rows.Weight[std::size_t(y)];
        auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                     std::size_t(y) * std::size_t(pitch));
        if (weight == 0 || weight == WeightOne) {
            const std::uint32_t* only = across(first + (weight ? 1 : 0), -1);
            std::memcpy(out, only, std::size_t(Width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* top = across(first, first + 1);
        const std::uint32_t* bottom = across(first + 1, first);
        int x = 0;
#if HALVORNE_HAVE_AVX2
        if (Vector) {
            // Up to where the row's vectors start on a 32-byte boundary.
            for (; x < Width && (reinterpret_cast<std::uintptr_t>(out + x) & 31) != 0; ++x)
                out[x] = Between(top[x], bottom[x], weight);
            if ((reinterpret_cast<std::uintptr_t>(out + x) & 31) == 0)
                x = MixRowsAvx2(top, bottom, out, weight, x, Width);
        }
#endif
        for (; x < Width; ++x)
            out[x] = Between(top[x], bottom[x], weight);
    }
#if HALVORNE_HAVE_AVX2
    if (Vector) FinishStreaming();
#endif
}

void FrameScaler::ScaleWithPixman(const Surface& frame, std::uint32_t* target, int pitch) const {
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, FrameW, FrameH, const_cast<std::uint32_t*>(frame.Pixels.data()),
        FrameW * int(sizeof(std::uint32_t)));
    pixman_image_t* spot = pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, target, pitch);
    if (source && spot) {
        // The transform takes a target pixel back to the frame.
        pixman_transform_t back;
        pixman_transform_init_scale(&back, pixman_double_to_fixed(double(FrameW) / Width),
                                    pixman_double_to_fixed(double(FrameH) / Height));
        pixman_image_set_transform(source, &back);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, spot, 0, 0, 0, 0, 0, 0, Width,
                                 Height);
    }
    if (source) pixman_image_unref(source);
    if (spot) pixman_image_unref(spot);
}

void FrameScaler::Scale(const Surface& frame, std::uint32_t* target, int pitch, int width,
                        int height) {
    if (frame.Width <= 0 || frame.Height <= 0 || width <= 0 || height <= 0) return;
    Prepare(frame.Width, frame.Height, width, height);
    if (Own)
        ScaleOwn(frame, target, pitch);
    else
        ScaleWithPixman(frame, target, pitch);
}

void SdlScreen::Open(int width, int height) {
    SDL_Surface* s = SDL_GetWindowSurface(Window);
    if (!s)
        throw std::runtime_error(std::string("Cannot create the display surface: ") +
                                 SDL_GetError());
    FrameW = width;
    FrameH = height;
    Target = nullptr;
    IsOpen = true;
}

void SdlScreen::Place(int windowWidth, int windowHeight) {
    if (windowWidth == FrameW && windowHeight == FrameH) {
        Spot = {0, 0, FrameW, FrameH};
        return;
    }
    // As large as fits, the aspect kept, centred.
    const double scale = std::min(double(windowWidth) / FrameW, double(windowHeight) / FrameH);
    const int w = std::max(1, int(FrameW * scale));
    const int h = std::max(1, int(FrameH * scale));
    Spot = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void SdlScreen::CopyInto(const Surface& frame, std::uint32_t* pixels, int pitch) {
    const std::size_t rowBytes = std::size_t(FrameW) * sizeof(std::uint32_t);
    auto* base = reinterpret_cast<std::uint8_t*>(pixels) + std::size_t(Spot.y) * pitch +
                 std::size_t(Spot.x) * sizeof(std::uint32_t);
    if (std::size_t(pitch) == rowBytes && Spot.x == 0) {
        std::memcpy(base, frame.Pixels.data(), rowBytes * std::size_t(FrameH));
        return;
    }
    for (int y = 0; y < FrameH; ++y)
        std::memcpy(base + std::size_t(y) * pitch, frame.Row(y), rowBytes);
}

void SdlScreen::ScaleInto(const Surface& frame, std::uint32_t* pixels, int pitch) {
    auto* spot = reinterpret_cast<std::uint8_t*>(pixels) + std::size_t(Spot.y) * pitch +
                 std::size_t(Spot.x) * sizeof(std::uint32_t);
    Scaler.Scale(frame, reinterpret_cast<std::uint32_t*>(spot), pitch, Spot.w, Spot.h);
}

void SdlScreen::PaintBars(std::uint32_t* pixels, int pitch, int windowWidth, int windowHeight) {
    auto* base = reinterpret_cast<std::uint8_t*>(pixels);
    auto blacken = [&](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row)
            std::memset(base + std::size_t(row) * pitch + std::size_t(x) * 4, 0,
                        std::size_t(w) * 4);
    };
    blacken(0, 0, windowWidth, Spot.y);
    blacken(0, Spot.y + Spot.h, windowWidth, windowHeight - Spot.y - Spot.h);
    blacken(0, Spot.y, Spot.x, Spot.h);
    blacken(Spot.x + Spot.w, Spot.y, windowWidth - Spot.x - Spot.w, Spot.h);
}

bool SdlScreen::Resend() {
    if (!IsOpen || !Target || SDL_GetWindowSurface(Window) != Target) return false;
    return SDL_UpdateWindowSurface(Window) == 0;
}

bool SdlScreen::Show(const Surface& frame, bool whole) {
    if (!IsOpen || frame.Width != FrameW || frame.Height != FrameH) return false;
    SDL_Surface* s = SDL_GetWindowSurface(Window);
    if (!s || s->w <= 0 || s->h <= 0) return false;
    if (s != Target || s->w != TargetW || s->h != TargetH) {
        Target = s;
        TargetW = s->w;
        TargetH = s->h;
        Place(TargetW, TargetH);
        whole = true;
    }
    // Pixels in the window's own layout straight away, or made aside and converted.
    const bool direct = IsXrgb(s);
    if (!direct) Staging.assign(std::size_t(TargetW) * std::size_t(TargetH), 0);
    std::uint32_t* pixels = direct ? static_cast<std::uint32_t*>(s->pixels) : Staging.data();
    const int pitch = direct ? s->pitch : TargetW * 4;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    if (Spot.w == FrameW && Spot.h == FrameH)
        CopyInto(frame, pixels, pitch);
    else
        ScaleInto(frame, pixels, pitch);
    if (whole && direct) PaintBars(pixels, pitch, TargetW, TargetH);
    if (!direct)
        SDL_ConvertPixels(TargetW, TargetH, SDL_PIXELFORMAT_RGB888, pixels, pitch,
                          s->format->format, s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const int sent =
        whole ? SDL_UpdateWindowSurface(Window) : SDL_UpdateWindowSurfaceRects(Window, &Spot, 1);
    return sent == 0;
}

void SdlScreen::ToFrame(int& x, int& y) const {
    if (!IsOpen || !Target || Spot.w <= 0 || Spot.h <= 0) return;
    if (Spot.w == FrameW && Spot.h == FrameH && Spot.x == 0 && Spot.y == 0) return;
    x = int(std::floor(double(x - Spot.x) * FrameW / Spot.w));
    y = int(std::floor(double(y - Spot.y) * FrameH / Spot.h));
}
