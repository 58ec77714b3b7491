#pragma once
// The instruments of a score, synthesised into XM samples. An instrument is
// either a sustained tone (a sum of harmonics on a seamless loop, with an
// optional slow chorus) or a one-shot sound made of synthesiser layers (drums,
// plucks). Its "base" note is the note at which it sounds as written.

#include "tools/sound_source.h"
#include "tools/sound_synth.h"
#include "tools/xm_writer.h"

#include <string>
#include <vector>

struct InstrumentSource {
    std::string Name;
    std::vector<double> Harmonics; // a tone: the level of harmonics 1, 2, 3, ...
    double Chorus = 0;             // a tone: the beat of its detuned copies, Hz
    double Length = 0;             // a one-shot: seconds
    std::vector<SynthLayer> Layers;
    int BaseNote = 49; // C-4
    int Rate = 22050;
    double Peak = 0.9;
    XmInstrument Xm; // the volume, panning, envelope, fadeout and vibrato settings
};

// Handles one statement of an instrument block, passing layer statements on to
// the open layer. Returns false for a keyword that is not an instrument's.
bool ParseInstrumentStatement(const SourceText& text, const SourceLine& line,
                              InstrumentSource& instrument);
// Checks the finished block and synthesises its sample.
XmInstrument BuildInstrument(const SourceText& text, const SourceLine& blockStart,
                             InstrumentSource instrument);

// "C4", "F#3", "Bb2": the XM note number (C-0 is 1); 0 for a word that is no note.
int ParseNoteName(const std::string& word);
double NoteFrequency(int note);
