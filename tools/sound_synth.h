#pragma once
// The sound synthesiser of the data generator. A sound is a mix of layers; each
// layer is one oscillator (or noise) with a pitch curve, a level envelope and an
// optional swept filter. The same layers make the one-shot instruments of the
// music (drums, plucks).

#include "tools/sound_source.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Waveform { Sine, Triangle, Square, Saw, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

// A value over time: (seconds, value) points in rising time order. Before the
// first point the first value holds, after the last point the last one.
using Curve = std::vector<Breakpoint>;

struct SynthLayer {
    Waveform Wave = Waveform::Sine;
    double Duty = 0.5; // square only: the high part of a cycle
    Curve Pitch;       // Hz; noise: the rate of its random steps, none = white
    Curve Amp;         // the layer sounds until its last point
    FilterKind Filter = FilterKind::None;
    Curve Cutoff;            // Hz
    double Resonance = 0;    // 0 (none) to 0.95 (ringing)
    double VibratoRate = 0;  // Hz
    double VibratoDepth = 0; // semitones
    double Start = 0;        // seconds after the sound begins
    double Level = 1;        // mix level
    std::uint32_t Seed = 1;  // noise only
};

// Handles one statement of a layer block ("wave", "pitch", "amp", "filter",
// "resonance", "vibrato", "start", "level", "seed"). Returns false for a keyword
// that is not a layer's.
bool ParseLayerStatement(const SourceText& text, const SourceLine& line, SynthLayer& layer);
// Checks what a finished layer block must have (an envelope).
void CheckLayer(const SourceText& text, const SourceLine& blockStart, const SynthLayer& layer);

// Mixes the layers into `length` seconds at `sampleRate`, unscaled.
std::vector<float> RenderLayers(const std::vector<SynthLayer>& layers, double length,
                                int sampleRate);

// Scales to a peak of `peak` (0..1), fades in over `fadeIn` seconds and out over
// the last 4 ms so the sound starts and ends at zero, and converts to 16-bit
// samples.
std::vector<std::int16_t> FinishSamples(const std::vector<float>& mix, double peak, int sampleRate,
                                        double fadeIn = 0.001);

// One sound effect as its text file describes it.
struct SoundDescription {
    std::string Name;
    double Length = 0; // seconds
    bool Looped = false;
    int Voices = 0;        // most voices at once, 0: no limit
    double Volume = 0.8;   // peak level
    double FadeIn = 0.001; // seconds; 0 for a sound whose layers start at zero themselves
    double Highpass = 0;   // Hz: the whole mix loses what lies below; 0 for none
    std::vector<SynthLayer> Layers;
};

constexpr int SoundSampleRate = 44100;

SoundDescription ParseSoundDescription(const SourceText& text, const std::string& name);
std::vector<std::int16_t> RenderSound(const SoundDescription& sound);
