/*
 * Reads instrument descriptions and turns them into tuned XM samples. The caller feeds statements
 * to ParseInstrumentStatement one at a time and then calls BuildInstrument, which makes either a
 * looped tone from harmonics or a one-shot from synth layers. Both ways end in Tune, which stores
 * the pitch correction that makes the base note sound right. Notes are numbered from 1 for C0 to
 * 96 for B7, and 0 means no note.
 */
#include "tools/xm_instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The sample plays at `rate` when the base note sounds; XM tunes a sample by a
// relative note and a finetune against 8363 Hz at C-4.
void Tune(XmSample& sample, double rate, int baseNote) {
    // Note 49 is C4. A rate of 44100 with that base is 28.78 semitones up, or 3684 steps of 1/128:
    // the relative note rounds to 29 and the finetune is 3684 - 3712 = -28. Rounding to the
    // nearest semitone keeps the finetune within -64 to 64.
    const double semitones = 12 * std::log2(rate / 8363.0) - (baseNote - 49);
    const long total = std::lround(semitones * 128);
    const long relative = std::lround(total / 128.0);
    sample.RelativeNote = static_cast<std::int8_t>(relative);
    sample.Finetune = static_cast<std::int8_t>(total - relative * 128);
}

// A loop of whole periods, each partial a whole number of cycles in it, so the
// loop point is seamless. The chorus copies run a few cycles a loop sharp and
// flat, which makes the slow beat.
void SynthesiseTone(const InstrumentSource& in, XmSample& sample) {
    const double wanted = NoteFrequency(in.BaseNote);
    // A period must be a whole number of samples, so the tone comes out slightly off pitch. A4 at
    // a rate of 44100 needs 100.2 samples, gets 100 and sounds at 441 Hz; without chorus the loop
    // is then 22 periods, or 2200 samples.
    const long period = std::max(2L, std::lround(in.Rate / wanted));
    const double natural = static_cast<double>(in.Rate) / period;
    const double loopSeconds = in.Chorus > 0 ? 1.0 : 0.05;
    const long periods = std::max(1L, std::lround(natural * loopSeconds));
    const long length = period * periods;
    // The detuning is a whole number of extra cycles a loop, at least one, so the copies also
    // close at the loop point. The one-second loop leaves room for slow beats: a chorus of 2 gives
    // about 2 cycles.
    const long beat = in.Chorus > 0 ? std::max(1L, std::lround(in.Chorus * length / in.Rate)) : 0;
    const long detunes[] = {0, beat, -beat};
    const int copies = in.Chorus > 0 ? 3 : 1;

    std::vector<float> mix(static_cast<std::size_t>(length), 0.0f);
    for (std::size_t h = 0; h < in.Harmonics.size(); ++h) {
        const double level = in.Harmonics[h];
        if (level == 0) continue;
        for (int c = 0; c < copies; ++c) {
            const long cycles = static_cast<long>(h + 1) * periods + detunes[c];
            if (cycles <= 0 || 2 * cycles >= length) continue; // at or past the Nyquist limit
            // Gives the partials and their copies different starting phases, so that they do not
            // all begin in step.
            const double phase = 0.37 * static_cast<double>((h + 1) * (h + 1)) + 1.3 * c;
            for (long n = 0; n < length; ++n)
                mix[static_cast<std::size_t>(n)] += static_cast<float>(
                    level *
                    std::sin(2 * std::numbers::pi * static_cast<double>(cycles) * n / length +
                             phase));
        }
    }
    // Scaled without the fades of FinishSamples, which would be heard at each pass of the loop. If
    // no partial was added the data stays zero, and BuildInstrument reports it as silent.
    float loudest = 0;
    for (float v : mix)
        loudest = std::max(loudest, std::abs(v));
    sample.Data.resize(mix.size());
    for (std::size_t n = 0; n < mix.size(); ++n)
        sample.Data[n] = static_cast<std::int16_t>(
            loudest > 0 ? std::lround(mix[n] / loudest * in.Peak * 32767) : 0);
    sample.LoopStart = 0;
    sample.LoopLength = static_cast<std::uint32_t>(length);
    // Makes up for the rounded period: in the A4 example the rate passed on is 44100 * 440 / 441 =
    // 44000, which brings 441 Hz back to 440.
    Tune(sample, in.Rate * wanted / natural, in.BaseNote);
}

} // namespace

// Takes a capital letter, an optional '#' or 'b' and one octave digit, and returns 0 for anything
// else. "F#2" gives 2 * 12 + 6 + 1 = 31.
int ParseNoteName(const std::string& word) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return 0;
    int semitone = semitones[word[0] - 'A'];
    std::size_t i = 1;
    if (word[i] == '#') {
        ++semitone;
        ++i;
    } else if (word[i] == 'b') {
        --semitone;
        ++i;
    }
    // The length is compared first, so a word such as "C#" fails before a missing digit is read.
    if (i + 1 != word.size() || word[i] < '0' || word[i] > '7') return 0;
    const int note = (word[i] - '0') * 12 + semitone + 1;
    // An accidental can leave the range at either end: "Cb0" comes to 0 and "B#7" to 97, and both
    // are refused.
    return note >= 1 && note <= 96 ? note : 0;
}

double NoteFrequency(int note) {
    // Note 58 is A4, and 12 notes double the frequency.
    return 440.0 * std::exp2((note - 58) / 12.0);
}

// The instrument's own keywords are tried first, and what is left goes to the newest layer.
// Instrument statements may therefore also follow a layer, but a layer statement before the first
// 'layer' returns false.
bool ParseInstrumentStatement(const SourceText& text, const SourceLine& line,
                              InstrumentSource& in) {
    const std::string& key = line.Words[0];
    const auto& words = line.Words;
    XmInstrument& xm = in.Xm;
    if (key == "harmonics") {
        text.ExpectArgs(line, 1, 32);
        in.Harmonics.clear();
        for (std::size_t i = 1; i < words.size(); ++i)
            in.Harmonics.push_back(text.Number(line, words[i], 0, 1));
    } else if (key == "chorus") {
        in.Chorus = text.OneNumber(line, 0, 10);
    } else if (key == "length") {
        in.Length = text.OneNumber(line, 0.01, 5);
    } else if (key == "layer") {
        text.ExpectArgs(line, 0, 0);
        if (in.Layers.size() == 64) text.Fail(line, "more than 64 layers");
        in.Layers.emplace_back();
        // Counted after the new layer is added, so the default seeds run 1, 2, 3 as in a sound
        // effect.
        in.Layers.back().Seed = static_cast<std::uint32_t>(in.Layers.size());
    } else if (key == "base") {
        text.ExpectArgs(line, 1, 1);
        in.BaseNote = ParseNoteName(words[1]);
        if (!in.BaseNote) text.Fail(line, "'" + words[1] + "' is not a note such as C4 or F#2");
    } else if (key == "rate") {
        in.Rate = text.OneInteger(line, 8000, 48000);
    } else if (key == "peak") {
        in.Peak = text.OneNumber(line, 0.05, 1);
    } else if (key == "volume") {
        xm.Sample.Volume = static_cast<std::uint8_t>(text.OneInteger(line, 0, 64));
    } else if (key == "pan") {
        xm.Sample.Panning = static_cast<std::uint8_t>(text.OneInteger(line, 0, 255));
    } else if (key == "envelope") {
        text.ExpectArgs(line, 2, 12);
        xm.VolumeEnvelope.clear();
        for (const Breakpoint& p : text.Points(line, 1, 65535, 0, 64)) {
            if (p.Time != std::floor(p.Time) || p.Value != std::floor(p.Value))
                text.Fail(line, "envelope points are whole ticks and levels");
            // Points allows two points at the same time, but an envelope here needs strictly
            // rising ticks. The limits given to Points make both values fit 16 bits.
            if (!xm.VolumeEnvelope.empty() && p.Time <= xm.VolumeEnvelope.back().Tick)
                text.Fail(line, "envelope points must move forward in time");
            xm.VolumeEnvelope.push_back(
                {static_cast<std::uint16_t>(p.Time), static_cast<std::uint16_t>(p.Value)});
        }
    } else if (key == "sustain") {
        xm.SustainPoint = text.OneInteger(line, 0, 11);
    } else if (key == "fadeout") {
        xm.Fadeout = static_cast<std::uint16_t>(text.OneInteger(line, 0, 4095));
    } else if (key == "autovibrato") {
        text.ExpectArgs(line, 3, 3);
        xm.VibratoSweep = static_cast<std::uint8_t>(text.Integer(line, words[1], 0, 255));
        xm.VibratoDepth = static_cast<std::uint8_t>(text.Integer(line, words[2], 0, 15));
        xm.VibratoRate = static_cast<std::uint8_t>(text.Integer(line, words[3], 0, 63));
    } else if (!in.Layers.empty() && ParseLayerStatement(text, line, in.Layers.back())) {
        // a statement of the open layer
    } else {
        return false;
    }
    return true;
}

XmInstrument BuildInstrument(const SourceText& text, const SourceLine& blockStart,
                             InstrumentSource in) {
    const bool tone = !in.Harmonics.empty();
    // True when both kinds are given or neither is; exactly one must be present.
    if (tone == !in.Layers.empty())
        text.Fail(blockStart, "instrument '" + in.Name +
                                  "' needs either 'harmonics' (a tone) or layers (a one-shot)");
    // Checked here and not in the statement, because 'sustain' may come before 'envelope'. The
    // index counts from 0, so a three-point envelope allows 0 to 2.
    if (in.Xm.SustainPoint >= static_cast<int>(in.Xm.VolumeEnvelope.size()))
        text.Fail(blockStart, "instrument '" + in.Name + "' sustains past its envelope");
    XmInstrument xm = in.Xm;
    xm.Name = in.Name;
    if (tone) {
        SynthesiseTone(in, xm.Sample);
    } else {
        if (in.Length <= 0) text.Fail(blockStart, "instrument '" + in.Name + "' has no 'length'");
        for (const SynthLayer& layer : in.Layers)
            CheckLayer(text, blockStart, layer);
        // Rendered at the instrument's own rate. A layer that runs past the length is cut there,
        // and the closing fade in FinishSamples takes the sample down to zero.
        const auto mix = RenderLayers(in.Layers, in.Length, in.Rate);
        xm.Sample.Data = FinishSamples(mix, in.Peak, in.Rate);
        xm.Sample.LoopLength = 0;
        Tune(xm.Sample, in.Rate, in.BaseNote);
    }
    const auto& data = xm.Sample.Data;
    // Looks at the final integers, so it also catches a sample with no data or one whose values
    // were all rounded to zero.
    if (std::all_of(data.begin(), data.end(), [](std::int16_t v) { return v == 0; }))
        text.Fail(blockStart, "instrument '" + in.Name + "' is silent");
    return xm;
}
