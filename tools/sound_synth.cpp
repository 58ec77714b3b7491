/*
 * Renders sounds described in text to 16-bit samples. ParseSoundDescription collects the layer
 * blocks, handing their lines to ParseLayerStatement and a finished block to CheckLayer;
 * RenderSound then mixes the layers through RenderLayers, may highpass the mix, and ends in
 * FinishSamples. Within RenderLayer a sample goes from oscillator to filter to envelope, with
 * phase, noise and filter state carried to the next one, so samples must be made in order.
 * CheckLayer has to come before rendering, because Evaluate reads the first point of a curve
 * without testing for an empty one.
 */
#include "tools/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Linear between points, or geometric (even steps in pitch) when `geometric`.
double Evaluate(const Curve& curve, double t, bool geometric) {
    // The curve must not be empty.
    if (t <= curve.front().Time) return curve.front().Value;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const Breakpoint& a = curve[i - 1];
        const Breakpoint& b = curve[i];
        // The first segment that ends at or after t wins. With points 0:1, 1:1, 1:0 and 2:0, t = 1
        // still gives 1, and any later time gives 0.
        if (t > b.Time) continue;
        const double span = b.Time - a.Time;
        const double f = span > 0 ? (t - a.Time) / span : 1;
        // Halfway from 100 to 400 this gives 200, where the linear form gives 250. Both values
        // must be above zero, which the lower limits on pitch and cutoff in ParseLayerStatement
        // ensure.
        if (geometric) return a.Value * std::pow(b.Value / a.Value, f);
        return a.Value + (b.Value - a.Value) * f;
    }
    return curve.back().Value;
}

// Rounds off the step of a saw or square wave, which would otherwise alias.
double PolyBlep(double t, double dt) {
    // t is the phase since the step in cycles, and dt the phase advance of one sample. The
    // correction climbs from 0 to 1 in the last sample before the step and from -1 to 0 in the
    // first one after it, so adding it pulls a rising step from -1 to 1 through zero. A falling
    // step subtracts it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A xorshift generator: one seed gives the same sequence on each run, so the rendered noise is
// repeatable. A state of zero would stay zero for ever, hence the replacement of seed 0 by 1.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() { // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1;
    }

  private:
    std::uint32_t state_;
};

// A state-variable filter in its trapezoidal form, which stays stable while
// its cutoff sweeps.
class SweptFilter {
  public:
    // k_ is the damping, and the gain at the cutoff is 1 / k_: a resonance of 0 gives k_ = 2 and a
    // gain of 0.5, while 0.95 gives k_ = 0.1 and a gain of 10. A resonance of 1 would leave no
    // damping at all.
    SweptFilter(FilterKind kind, double resonance) : kind_(kind), k_(2 * (1 - resonance)) {}
    double Process(double in, double cutoff, int sampleRate) {
        // The tangent below runs to infinity at half the sample rate, so the cutoff stops short of
        // it: at 44100 Hz a cutoff of 20000 becomes 19845.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        const double g = std::tan(std::numbers::pi * cutoff / sampleRate);
        const double a1 = 1 / (1 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // ic1_ and ic2_ are the memory of the two integrators. They advance once a call, so
        // Process must run exactly once for each sample, whatever the filter kind.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind_) {
        case FilterKind::Lowpass:
            return v2;
        case FilterKind::Highpass:
            return in - k_ * v1 - v2;
        case FilterKind::Bandpass:
            return v1;
        case FilterKind::None:
            break;
        }
        return in;
    }

  private:
    FilterKind kind_;
    double k_;
    double ic1_ = 0, ic2_ = 0;
};

// Adds one layer to the mix. The last amp point sets the duration, and whatever would run past the
// end of the mix is cut. Curve times count from the start of the layer, not of the sound.
void RenderLayer(const SynthLayer& layer, std::vector<float>& mix, int sampleRate) {
    const double duration = layer.Amp.back().Time;
    const auto first = static_cast<std::size_t>(std::lround(layer.Start * sampleRate));
    const auto count = static_cast<std::size_t>(std::lround(duration * sampleRate));
    const std::size_t end = std::min(mix.size(), first + count);
    Noise noise(layer.Seed);
    SweptFilter filter(layer.Filter, layer.Resonance);
    double phase = 0;
    // Two values are drawn up front whatever the wave, so white noise begins with the third value
    // of its seed.
    double held = noise.Next(), next = noise.Next();
    for (std::size_t n = first; n < end; ++n) {
        const double t = static_cast<double>(n - first) / sampleRate;
        double frequency = layer.Pitch.empty() ? 0 : Evaluate(layer.Pitch, t, true);
        if (layer.VibratoDepth > 0)
            frequency *=
                std::exp2(layer.VibratoDepth / 12 * std::sin(TwoPi * layer.VibratoRate * t));
        // dt is in cycles a sample. The cap at half a cycle keeps the oscillator within the
        // Nyquist limit, and also means that one subtraction is enough to wrap the phase below.
        const double dt = std::min(frequency / sampleRate, 0.5);
        double value = 0;
        switch (layer.Wave) {
        case Waveform::Sine:
            value = std::sin(TwoPi * phase);
            break;
        case Waveform::Triangle:
            value = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
            break;
        case Waveform::Saw: {
            const double p = std::fmod(phase + 0.5, 1.0); // starts at zero
            value = 2 * p - 1 - PolyBlep(p, dt);
            break;
        }
        case Waveform::Square: // less its mean, so a narrow pulse still sits on zero
            // The rising edge lies at phase 0 and the falling one at phase Duty, so the second
            // correction uses the phase shifted by Duty. With a duty of 0.25 the mean is -0.5, and
            // taking it off moves the levels from 1 and -1 to 1.5 and -0.5.
            value = (phase < layer.Duty ? 1 : -1) + PolyBlep(phase, dt) -
                    PolyBlep(std::fmod(phase + 1 - layer.Duty, 1.0), dt) - (2 * layer.Duty - 1);
            break;
        case Waveform::Noise:
            if (layer.Pitch.empty()) {
                value = noise.Next();
            } else { // random steps at the pitch rate, joined by straight lines
                value = held + (next - held) * phase;
            }
            break;
        }
        phase += dt;
        // The old target becomes the new start, which keeps stepped noise continuous across the
        // wrap. White noise has a dt of 0 and does not get here.
        if (phase >= 1) {
            phase -= 1;
            held = next;
            next = noise.Next();
        }
        // The envelope is applied after the filter, so it also shapes the filter's ringing and
        // ends it with the layer.
        if (layer.Filter != FilterKind::None)
            value = filter.Process(value, Evaluate(layer.Cutoff, t, true), sampleRate);
        mix[n] += static_cast<float>(layer.Level * Evaluate(layer.Amp, t, false) * value);
    }
}

} // namespace

// Applies one statement to the open layer. An unknown keyword leaves the layer untouched and
// returns false, so the caller can word the error; a known keyword with bad values throws through
// text.Fail. A repeated statement replaces the earlier value.
bool ParseLayerStatement(const SourceText& text, const SourceLine& line, SynthLayer& layer) {
    const std::string& key = line.Words[0];
    const auto& words = line.Words;
    if (key == "wave") {
        text.ExpectArgs(line, 1, 2);
        static const std::pair<const char*, Waveform> waves[] = {{"sine", Waveform::Sine},
                                                                 {"triangle", Waveform::Triangle},
                                                                 {"square", Waveform::Square},
                                                                 {"saw", Waveform::Saw},
                                                                 {"noise", Waveform::Noise}};
        const auto* found = std::find_if(std::begin(waves), std::end(waves),
                                         [&](const auto& w) { return words[1] == w.first; });
        if (found == std::end(waves))
            text.Fail(line,
                      "unknown wave '" + words[1] + "' (sine, triangle, square, saw or noise)");
        layer.Wave = found->second;
        if (words.size() == 3) {
            if (layer.Wave != Waveform::Square) text.Fail(line, "only a square wave has a duty");
            layer.Duty = text.Number(line, words[2], 0.05, 0.95);
        }
    } else if (key == "pitch") {
        text.ExpectArgs(line, 1, 64);
        layer.Pitch = text.Points(line, 1, 60, 1, 20000);
    } else if (key == "amp") {
        text.ExpectArgs(line, 2, 64);
        layer.Amp = text.Points(line, 1, 60, 0, 1);
        // RenderLayer takes the layer's duration from this last time, so zero would leave nothing
        // to play.
        if (layer.Amp.back().Time <= 0) text.Fail(line, "the envelope must end after time 0");
    } else if (key == "filter") {
        text.ExpectArgs(line, 2, 64);
        if (words[1] == "lowpass")
            layer.Filter = FilterKind::Lowpass;
        else if (words[1] == "highpass")
            layer.Filter = FilterKind::Highpass;
        else if (words[1] == "bandpass")
            layer.Filter = FilterKind::Bandpass;
        else
            text.Fail(line, "unknown filter '" + words[1] + "' (lowpass, highpass or bandpass)");
        // The points start after the filter's name, so "filter lowpass 800" holds one cutoff and
        // "filter lowpass 0:800 1:200" sweeps it.
        layer.Cutoff = text.Points(line, 2, 60, 10, 20000);
    } else if (key == "resonance") {
        layer.Resonance = text.OneNumber(line, 0, 0.95);
    } else if (key == "vibrato") {
        text.ExpectArgs(line, 2, 2);
        layer.VibratoRate = text.Number(line, words[1], 0, 100);
        layer.VibratoDepth = text.Number(line, words[2], 0, 24);
    } else if (key == "start") {
        layer.Start = text.OneNumber(line, 0, 60);
    } else if (key == "level") {
        layer.Level = text.OneNumber(line, 0, 4);
    } else if (key == "seed") {
        layer.Seed = static_cast<std::uint32_t>(text.OneInteger(line, 1, 1 << 30));
    } else {
        return false;
    }
    return true;
}

// Guards the curves that RenderLayer reads without asking. Noise may go without a pitch, and
// Cutoff needs no test because the filter statement sets it together with the kind.
void CheckLayer(const SourceText& text, const SourceLine& blockStart, const SynthLayer& layer) {
    if (layer.Amp.empty()) text.Fail(blockStart, "this layer has no 'amp' envelope");
    if (layer.Wave != Waveform::Noise && layer.Pitch.empty())
        text.Fail(blockStart, "this layer's tone has no 'pitch'");
}

std::vector<float> RenderLayers(const std::vector<SynthLayer>& layers, double length,
                                int sampleRate) {
    std::vector<float> mix(static_cast<std::size_t>(std::lround(length * sampleRate)), 0.0f);
    for (const SynthLayer& layer : layers)
        RenderLayer(layer, mix, sampleRate);
    return mix;
}

std::vector<std::int16_t> FinishSamples(const std::vector<float>& mix, double peak, int sampleRate,
                                        double fadeInSeconds) {
    float loudest = 0;
    for (float v : mix)
        loudest = std::max(loudest, std::abs(v));
    // The peak is measured before the fades, so a sound that is loudest inside a fade ends up
    // below `peak`. An all-zero mix gets a scale of 0 instead of a division by zero.
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0;
    // Each fade is held to half the samples, so the two do not overlap in a very short sound. At
    // 44100 Hz the fade-out is 176 samples.
    const std::size_t fadeIn =
        std::min(mix.size() / 2, static_cast<std::size_t>(std::lround(sampleRate * fadeInSeconds)));
    const std::size_t fadeOut =
        std::min(mix.size() / 2, static_cast<std::size_t>(sampleRate * 4 / 1000));
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t n = 0; n < mix.size(); ++n) {
        double gain = scale;
        if (n < fadeIn) gain *= static_cast<double>(n) / fadeIn;
        const std::size_t fromEnd = mix.size() - 1 - n;
        if (fromEnd < fadeOut) gain *= static_cast<double>(fromEnd) / fadeOut;
        const long v = std::lround(mix[n] * gain);
        out[n] = static_cast<std::int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return out;
}

constexpr std::size_t MaxLayers = 64;

// Sound statements are tried first and are accepted inside a layer block too, without closing it;
// other keywords go to the open layer. Checks that involve the whole sound wait until the end, as
// 'length' may follow the layers.
SoundDescription ParseSoundDescription(const SourceText& text, const std::string& name) {
    SoundDescription sound;
    sound.Name = name;
    const SourceLine* blockStart = nullptr;
    std::vector<const SourceLine*> layerLines;
    SynthLayer layer;
    // Runs at the next 'layer' and once more after the last line, since a block has no end mark.
    // Before the first layer it does nothing. layerLines grows in step with sound.Layers, so one
    // index serves both.
    auto closeLayer = [&] {
        if (!blockStart) return;
        CheckLayer(text, *blockStart, layer);
        sound.Layers.push_back(layer);
        layerLines.push_back(blockStart);
        blockStart = nullptr;
    };
    for (const SourceLine& line : text.Lines()) {
        const std::string& key = line.Words[0];
        if (key == "layer") {
            text.ExpectArgs(line, 0, 0);
            closeLayer();
            if (sound.Layers.size() == MaxLayers) text.Fail(line, "more than 64 layers");
            blockStart = &line;
            layer = SynthLayer{};
            // By default the first layer gets seed 1, the second 2 and so on, so noise layers
            // differ from each other unless a 'seed' statement says otherwise.
            layer.Seed = static_cast<std::uint32_t>(sound.Layers.size() + 1);
        } else if (key == "length") {
            sound.Length = text.OneNumber(line, 0.01, 10);
        } else if (key == "looped") {
            text.ExpectArgs(line, 1, 1);
            sound.Looped = text.YesNo(line, line.Words[1]);
        } else if (key == "voices") {
            sound.Voices = text.OneInteger(line, 0, 64);
        } else if (key == "volume") {
            sound.Volume = text.OneNumber(line, 0.05, 1);
        } else if (key == "fadein") {
            sound.FadeIn = text.OneNumber(line, 0, 0.1);
        } else if (key == "highpass") {
            sound.Highpass = text.OneNumber(line, 10, 2000);
        } else if (!blockStart) {
            text.Fail(line, "unknown statement '" + key + "' (a layer starts with 'layer')");
        } else if (!ParseLayerStatement(text, line, layer)) {
            text.Fail(line, "unknown statement '" + key + "'");
        }
    }
    closeLayer();
    if (sound.Length <= 0) throw std::runtime_error(text.Path() + ": no 'length' given");
    if (sound.Layers.empty()) throw std::runtime_error(text.Path() + ": no layer given");
    for (std::size_t i = 0; i < sound.Layers.size(); ++i) {
        const SynthLayer& l = sound.Layers[i];
        // The small margin absorbs rounding: 0.1 + 0.2 comes out slightly above 0.3 in doubles and
        // would otherwise be refused.
        if (l.Start + l.Amp.back().Time > sound.Length + 1e-9)
            text.Fail(*layerLines[i], "this layer runs past the sound's length");
    }
    return sound;
}

std::vector<std::int16_t> RenderSound(const SoundDescription& sound) {
    auto mix = RenderLayers(sound.Layers, sound.Length, SoundSampleRate);
    // Tested before scaling, because FinishSamples would quietly turn a silent mix into a row of
    // zeros.
    const bool silent = std::all_of(mix.begin(), mix.end(), [](float v) { return v == 0; });
    if (silent) throw std::runtime_error("sound '" + sound.Name + "' is silent");
    if (sound.Highpass > 0) { // two passes: 24 dB an octave below the cutoff
        for (int pass = 0; pass < 2; ++pass) {
            // A resonance of 0.29 gives a damping of 1.42, close to the square root of 2, so the
            // response has no bump at the cutoff. Each pass needs its own filter, or the second
            // would start with the state left by the end of the first.
            SweptFilter filter(FilterKind::Highpass, 0.29);
            for (float& v : mix)
                v = static_cast<float>(filter.Process(v, sound.Highpass, SoundSampleRate));
        }
    }
    // Scaling comes last, so the volume holds for the filtered mix.
    return FinishSamples(mix, sound.Volume, SoundSampleRate, sound.FadeIn);
}
