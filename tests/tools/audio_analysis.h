#pragma once
// Measures of generated sound as a listener meets it: how loud it peaks, where its
// energy lies in frequency, how wide its stereo is, how long it falls silent and
// where its notes begin.
// The spectrum is the average of Hann-windowed 4096-frame blocks.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace audio_analysis {

constexpr int Rate = 44100;

// Samples as floats, 1 = full scale; a stereo pair is averaged into one frame.
inline std::vector<double> Mono(const std::vector<std::int16_t>& samples, int channels) {
    std::vector<double> out(samples.size() / std::size_t(channels));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[i * std::size_t(channels) + std::size_t(c)];
        out[i] = sum / channels / 32768.0;
    }
    return out;
}

inline double PeakDbfs(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak == 0 ? -200 : 20 * std::log10(peak / 32768.0);
}

// In-place radix-2 transform; the size is a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power in each bin of `Block / 2` bins, each Rate / Block (10.8 Hz) wide,
// summed over the blocks: the energy of the signal by frequency.
struct Spectrum {
    static constexpr std::size_t Block = 4096;
    std::vector<double> Power = std::vector<double>(Block / 2, 0.0);

    static double BinHz() { return double(Rate) / Block; }
    double Total() const {
        double sum = 0;
        for (double p : Power)
            sum += p;
        return sum;
    }
    // Energy between `low` and `high` Hz.
    double Band(double low, double high) const {
        double sum = 0;
        for (std::size_t k = 0; k < Power.size(); ++k) {
            const double hz = double(k) * BinHz();
            if (hz >= low && hz < high) sum += Power[k];
        }
        return sum;
    }
    double Share(double low, double high) const {
        const double total = Total();
        return total > 0 ? Band(low, high) / total : 0;
    }
    double CentroidHz() const {
        double weighted = 0;
        for (std::size_t k = 0; k < Power.size(); ++k)
            weighted += double(k) * BinHz() * Power[k];
        const double total = Total();
        return total > 0 ? weighted / total : 0;
    }
};

// Blocks overlap by half; a short signal is padded with silence to one block.
inline Spectrum SpectrumOf(const std::vector<double>& signal) {
    Spectrum spectrum;
    constexpr std::size_t Block = Spectrum::Block;
    std::vector<double> window(Block);
    for (std::size_t i = 0; i < Block; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / Block);
    std::vector<std::complex<double>> a(Block);
    for (std::size_t start = 0; start == 0 || start + Block <= signal.size(); start += Block / 2) {
        for (std::size_t i = 0; i < Block; ++i)
            a[i] = start + i < signal.size() ? signal[start + i] * window[i] : 0.0;
        Fft(a);
        for (std::size_t k = 0; k < Block / 2; ++k)
            spectrum.Power[k] += std::norm(a[k]);
    }
    return spectrum;
}

// How wide the stereo is: the level of (L − R) / 2 over that of (L + R) / 2.
inline double SideToMid(const std::vector<std::int16_t>& stereo) {
    double side = 0, mid = 0;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const double l = stereo[i], r = stereo[i + 1];
        side += (l - r) * (l - r) / 4;
        mid += (l + r) * (l + r) / 4;
    }
    return mid > 0 ? std::sqrt(side / mid) : 0;
}

// The longest run of frames, in seconds, in which every sample stays below
// `threshold` (1 = full scale), over frames `from` to `to`.
inline double LongestSilence(const std::vector<std::int16_t>& samples, int channels,
                             std::size_t from, std::size_t to, double threshold) {
    const int limit = int(threshold * 32768);
    std::size_t longest = 0, run = 0;
    const std::size_t frames = std::min(to, samples.size() / std::size_t(channels));
    for (std::size_t f = from; f < frames; ++f) {
        bool quiet = true;
        for (int c = 0; c < channels; ++c)
            quiet =
                quiet && std::abs(int{samples[f * std::size_t(channels) + std::size_t(c)]}) < limit;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / Rate;
}

// How sharply new sound comes in, window by window: the spectral flux, the rise
// of the log spectrum between two 11.6 ms Hann windows 5.8 ms apart, summed over
// the bins above 250 Hz (below them a single bass cycle fills the window and
// beats in it). Steady notes, held chords and decays give little; every attack
// of a note gives a peak, and a note struck again a few milliseconds later gives
// a second one. One value every `Hop` frames.
struct Flux {
    static constexpr std::size_t Window = 512, Hop = 64, Lag = 4; // in frames, in hops
    std::size_t From = 0;                                         // the first window's frame
    std::vector<double> Values;
    std::vector<double> Levels; // root mean square of each window, 1 = full scale
    double SecondsAt(std::size_t i) const {
        return (double(From) + double(i * Hop) + Window / 2.0) / Rate;
    }
};

inline Flux FluxOf(const std::vector<std::int16_t>& samples, int channels, std::size_t from,
                   std::size_t to) {
    // The log of 1 + 100 x the magnitude: a rise counts by its ratio down to
    // very quiet sound.
    constexpr double Compression = 100;
    const std::vector<double> mono = Mono(samples, channels);
    to = std::min(to, mono.size());
    Flux flux;
    flux.From = from;
    std::vector<double> window(Flux::Window);
    for (std::size_t i = 0; i < Flux::Window; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / Flux::Window);
    const auto lowest = std::size_t(250.0 * Flux::Window / Rate) + 1;
    std::vector<std::vector<double>> spectra;
    std::vector<std::complex<double>> a(Flux::Window);
    for (std::size_t start = from; start + Flux::Window <= to; start += Flux::Hop) {
        double squares = 0;
        for (std::size_t i = 0; i < Flux::Window; ++i) {
            a[i] = mono[start + i] * window[i];
            squares += mono[start + i] * mono[start + i];
        }
        flux.Levels.push_back(std::sqrt(squares / Flux::Window));
        Fft(a);
        std::vector<double> level(Flux::Window / 2);
        for (std::size_t k = lowest; k < level.size(); ++k)
            level[k] = std::log1p(Compression * std::abs(a[k]));
        spectra.push_back(std::move(level));
        double rise = 0;
        if (spectra.size() > Flux::Lag) {
            const auto& before = spectra[spectra.size() - 1 - Flux::Lag];
            for (std::size_t k = lowest; k < before.size(); ++k)
                rise += std::max(0.0, spectra.back()[k] - before[k]);
        }
        flux.Values.push_back(rise);
    }
    return flux;
}

// The times, in seconds from the start of `samples`, at which notes begin over
// frames `from` to `to`: the peaks of the flux that are the highest within 12 ms
// either side and stand well above the flux around them (2.5 times its median
// over the half second about them, silence left out, and 20 at least). A note
// more than 30 dB below the loudest sound of that half second is not heard
// beside it.
inline std::vector<double> Onsets(const std::vector<std::int16_t>& samples, int channels,
                                  std::size_t from, std::size_t to) {
    constexpr double Reach = 0.012, Context = 0.25, Ratio = 2.5, Floor = 20, Gate = 0.0316;
    // The flux is taken over half a second more either side, for the context.
    const auto margin = std::size_t(Rate / 2);
    const Flux flux = FluxOf(samples, channels, from > margin ? from - margin : 0, to + margin);
    const auto& v = flux.Values;
    const auto reach = std::size_t(Reach * Rate / Flux::Hop);
    const auto context = std::size_t(Context * Rate / Flux::Hop);
    std::vector<double> onsets;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double at = flux.SecondsAt(i);
        if (v[i] < Floor || at < double(from) / Rate || at >= double(to) / Rate) continue;
        bool highest = true;
        for (std::size_t j = i >= reach ? i - reach : 0; j <= std::min(v.size() - 1, i + reach);
             ++j)
            highest = highest && (v[j] < v[i] || (v[j] == v[i] && j >= i));
        if (!highest) continue;
        const std::size_t first = i >= context ? i - context : 0;
        const std::size_t last = std::min(v.size(), i + context);
        const double loudest = *std::max_element(flux.Levels.begin() + std::ptrdiff_t(first),
                                                 flux.Levels.begin() + std::ptrdiff_t(last));
        if (flux.Levels[i] < Gate * loudest) continue;
        // The flux of the windows that sound: a rest nearby does not lower the bar.
        std::vector<double> around;
        for (std::size_t j = first; j < last; ++j)
            if (flux.Levels[j] >= Gate * loudest) around.push_back(v[j]);
        std::nth_element(around.begin(), around.begin() + std::ptrdiff_t(around.size() / 2),
                         around.end());
        if (v[i] >= Ratio * around[around.size() / 2]) onsets.push_back(at);
    }
    return onsets;
}

} // namespace audio_analysis
