#pragma once
// Tiny XM modules built in the tests: a few short patterns, one instrument with a
// looped square wave, a note at the start of every pattern.

#include <cstdint>
#include <string>
#include <vector>

namespace xm_builder {

struct Cell {
    std::uint8_t Note = 0; // 1..96, 49 is C-4
    std::uint8_t Instrument = 0;
    std::uint8_t Volume = 0;
    std::uint8_t Effect = 0;
    std::uint8_t Param = 0;
};

// Orders 0, 1, 2 playing patterns 0, 1, 2.
inline std::vector<std::uint8_t> CountingOrders(int count) {
    std::vector<std::uint8_t> orders;
    for (int i = 0; i < count; ++i)
        orders.push_back(std::uint8_t(i));
    return orders;
}

struct Module {
    std::vector<std::uint8_t> Orders = CountingOrders(3);
    int Restart = 0;
    int Channels = 2;
    int Speed = 1; // ticks a row
    int Bpm = 250;
    int RowsPerPattern = 4;
    // Cells to set: pattern, row, channel, cell. Every pattern plays C-4 on
    // channel 0 at row 0 besides.
    struct Placed {
        int Pattern, Row, Channel;
        Cell Value;
    };
    std::vector<Placed> Cells;
};

inline void Put8(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v));
}
inline void Put16(std::vector<std::uint8_t>& out, int v) {
    Put8(out, v & 0xFF);
    Put8(out, (v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, int(v & 0xFFFF));
    Put16(out, int(v >> 16));
}
inline void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        Put8(out, i < text.size() ? text[i] : 0);
}

inline std::vector<std::uint8_t> Build(const Module& m) {
    int patterns = 0;
    for (std::uint8_t p : m.Orders)
        patterns = std::max(patterns, p + 1);
    std::vector<std::uint8_t> out;
    PutText(out, "Extended Module: ", 17);
    PutText(out, "halvorne test", 20);
    Put8(out, 0x1A);
    PutText(out, "halvorne", 20);
    Put16(out, 0x0104);
    Put32(out, 276);
    Put16(out, int(m.Orders.size()));
    Put16(out, m.Restart);
    Put16(out, m.Channels);
    Put16(out, patterns);
    Put16(out, 1); // instruments
    Put16(out, 1); // linear frequencies
    Put16(out, m.Speed);
    Put16(out, m.Bpm);
    for (int i = 0; i < 256; ++i)
        Put8(out, i < int(m.Orders.size()) ? m.Orders[i] : 0);

    for (int p = 0; p < patterns; ++p) {
        std::vector<Cell> cells(std::size_t(m.RowsPerPattern * m.Channels));
        cells[0] = Cell{49, 1, 0, 0, 0};
        for (const Module::Placed& c : m.Cells)
            if (c.Pattern == p) cells[std::size_t(c.Row * m.Channels + c.Channel)] = c.Value;
        Put32(out, 9);
        Put8(out, 0);
        Put16(out, m.RowsPerPattern);
        Put16(out, int(cells.size() * 5));
        for (const Cell& c : cells) {
            Put8(out, c.Note);
            Put8(out, c.Instrument);
            Put8(out, c.Volume);
            Put8(out, c.Effect);
            Put8(out, c.Param);
        }
    }

    // The instrument: a header of 263 bytes, then one sample header and its data.
    const int sampleLength = 64;
    Put32(out, 263);
    PutText(out, "square", 22);
    Put8(out, 0);
    Put16(out, 1);
    Put32(out, 40);
    for (int i = 0; i < 96; ++i)
        Put8(out, 0); // every note plays sample 0
    for (int i = 0; i < 96; ++i)
        Put8(out, 0); // volume and panning envelopes
    for (int i = 0; i < 14; ++i)
        Put8(out, 0); // envelope counts, points and types, vibrato
    Put16(out, 0);    // fade-out
    for (int i = 0; i < 22; ++i)
        Put8(out, 0); // reserved, to 263 bytes
    Put32(out, sampleLength);
    Put32(out, 0);
    Put32(out, sampleLength);
    Put8(out, 64);  // volume
    Put8(out, 0);   // finetune
    Put8(out, 1);   // forward loop, 8-bit
    Put8(out, 128); // panning
    Put8(out, 0);   // relative note
    Put8(out, 0);
    PutText(out, "square", 22);
    // 8-bit sample data as deltas: a square wave of amplitude 96.
    int previous = 0;
    for (int i = 0; i < sampleLength; ++i) {
        int v = (i / 16) % 2 ? 96 : -96;
        Put8(out, (v - previous) & 0xFF);
        previous = v;
    }
    return out;
}

} // namespace xm_builder
