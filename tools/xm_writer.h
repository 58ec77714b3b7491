#pragma once
// Writes FastTracker 2 extended modules (XM, version 1.04): patterns, an order
// list and single-sample instruments with 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

constexpr int XmNoteOff = 97; // notes 1..96 run from C-0 to B-7

struct XmCell {
    std::uint8_t Note = 0;       // 0: none
    std::uint8_t Instrument = 0; // 0: none, else 1-based
    std::uint8_t Volume = 0;     // volume column: 0 none, 0x10..0x50 set volume 0..64
    std::uint8_t Effect = 0;
    std::uint8_t Param = 0;
};

struct XmPattern {
    int Rows = 64;
    std::vector<XmCell> Cells; // Rows x channels, row by row
};

struct XmEnvelopePoint {
    std::uint16_t Tick = 0;
    std::uint16_t Value = 0; // 0..64
};

struct XmSample {
    std::vector<std::int16_t> Data;
    std::uint32_t LoopStart = 0;  // in samples
    std::uint32_t LoopLength = 0; // in samples; 0: plays once
    std::uint8_t Volume = 64;
    std::int8_t Finetune = 0; // 1/128 of a semitone
    std::uint8_t Panning = 128;
    std::int8_t RelativeNote = 0;
};

struct XmInstrument {
    std::string Name;
    XmSample Sample;
    std::vector<XmEnvelopePoint> VolumeEnvelope; // none: the sample plays at full level
    int SustainPoint = -1;                       // index into VolumeEnvelope, -1: none
    std::uint16_t Fadeout = 0;                   // after key-off, 0..4095
    std::uint8_t VibratoSweep = 0, VibratoDepth = 0, VibratoRate = 0;
};

struct XmModule {
    std::string Name;
    int Channels = 8;
    int Speed = 6; // ticks a row
    int Bpm = 125;
    int Restart = 0;
    std::vector<int> Orders; // pattern indices
    std::vector<XmPattern> Patterns;
    std::vector<XmInstrument> Instruments;
};

// The whole file. Throws std::invalid_argument on a module XM cannot hold.
std::vector<std::uint8_t> EncodeXm(const XmModule& module);
