#include "tools/xm_writer.h"

#include <stdexcept>
#include <string_view>

namespace {

class Bytes {
  public:
    void U8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(std::string_view text, std::size_t width) { // padded with zeroes
        for (std::size_t i = 0; i < width; ++i)
            U8(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
    void Zeros(std::size_t count) { out_.insert(out_.end(), count, 0); }
    void Append(const std::vector<std::uint8_t>& more) {
        out_.insert(out_.end(), more.begin(), more.end());
    }
    std::size_t Size() const { return out_.size(); }
    std::vector<std::uint8_t>& Data() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

void Check(bool ok, const std::string& message) {
    if (!ok) throw std::invalid_argument("XM module: " + message);
}

void CheckModule(const XmModule& m) {
    Check(m.Channels >= 1 && m.Channels <= 32, "1 to 32 channels");
    Check(m.Speed >= 1 && m.Speed <= 31, "speed 1 to 31");
    Check(m.Bpm >= 32 && m.Bpm <= 255, "tempo 32 to 255 BPM");
    Check(!m.Orders.empty() && m.Orders.size() <= 256, "1 to 256 orders");
    Check(m.Restart >= 0 && m.Restart < static_cast<int>(m.Orders.size()),
          "restart position inside the order list");
    Check(!m.Patterns.empty() && m.Patterns.size() <= 256, "1 to 256 patterns");
    Check(m.Instruments.size() <= 128, "at most 128 instruments");
    for (int order : m.Orders)
        Check(order >= 0 && order < static_cast<int>(m.Patterns.size()),
              "an order names a missing pattern");
    for (const XmPattern& p : m.Patterns) {
        Check(p.Rows >= 1 && p.Rows <= 256, "1 to 256 rows a pattern");
        Check(p.Cells.size() == static_cast<std::size_t>(p.Rows * m.Channels),
              "a pattern's cells do not fill its rows");
        for (const XmCell& c : p.Cells) {
            Check(c.Note <= XmNoteOff, "a note outside C-0 to B-7");
            Check(c.Instrument <= m.Instruments.size(), "a cell names a missing instrument");
            Check(c.Volume == 0 || (c.Volume >= 0x10 && c.Volume <= 0x50),
                  "a volume column other than set-volume");
        }
    }
    for (const XmInstrument& in : m.Instruments) {
        const XmSample& s = in.Sample;
        Check(!s.Data.empty(), "an instrument without sample data");
        Check(s.Volume <= 64, "a sample volume above 64");
        Check(s.LoopLength == 0 ||
                  (s.LoopLength >= 2 && s.LoopStart + s.LoopLength <= s.Data.size()),
              "a sample loop outside its sample");
        Check(in.VolumeEnvelope.size() <= 12, "at most 12 envelope points");
        for (std::size_t i = 0; i < in.VolumeEnvelope.size(); ++i) {
            Check(in.VolumeEnvelope[i].Value <= 64, "an envelope value above 64");
            Check(i == 0 || in.VolumeEnvelope[i].Tick > in.VolumeEnvelope[i - 1].Tick,
                  "envelope points must move forward in time");
        }
        Check(in.SustainPoint < static_cast<int>(in.VolumeEnvelope.size()),
              "a sustain point past the envelope");
        Check(in.Fadeout <= 4095, "a fadeout above 4095");
    }
}

std::vector<std::uint8_t> PackPattern(const XmPattern& p) {
    Bytes data;
    for (const XmCell& c : p.Cells) {
        unsigned flags = 0x80;
        if (c.Note) flags |= 0x01;
        if (c.Instrument) flags |= 0x02;
        if (c.Volume) flags |= 0x04;
        if (c.Effect) flags |= 0x08;
        if (c.Param) flags |= 0x10;
        data.U8(flags);
        if (c.Note) data.U8(c.Note);
        if (c.Instrument) data.U8(c.Instrument);
        if (c.Volume) data.U8(c.Volume);
        if (c.Effect) data.U8(c.Effect);
        if (c.Param) data.U8(c.Param);
    }
    return std::move(data.Data());
}

void WriteInstrument(Bytes& out, const XmInstrument& in) {
    constexpr std::uint32_t HeaderSize = 263;
    constexpr std::uint32_t SampleHeaderSize = 40;
    const std::size_t start = out.Size();
    out.U32(HeaderSize);
    out.Text(in.Name, 22);
    out.U8(0);  // type
    out.U16(1); // one sample
    out.U32(SampleHeaderSize);
    out.Zeros(96); // every note plays sample 0
    for (std::size_t i = 0; i < 12; ++i) {
        const XmEnvelopePoint point =
            i < in.VolumeEnvelope.size() ? in.VolumeEnvelope[i] : XmEnvelopePoint{};
        out.U16(point.Tick);
        out.U16(point.Value);
    }
    out.Zeros(48); // no panning envelope
    out.U8(static_cast<unsigned>(in.VolumeEnvelope.size()));
    out.U8(0);
    out.U8(in.SustainPoint < 0 ? 0 : static_cast<unsigned>(in.SustainPoint));
    out.U8(0);    // loop start point
    out.U8(0);    // loop end point
    out.Zeros(3); // panning sustain and loop
    unsigned volumeType = in.VolumeEnvelope.empty() ? 0 : 1;
    if (!in.VolumeEnvelope.empty() && in.SustainPoint >= 0) volumeType |= 2;
    out.U8(volumeType);
    out.U8(0); // panning envelope off
    out.U8(0); // vibrato: sine
    out.U8(in.VibratoSweep);
    out.U8(in.VibratoDepth);
    out.U8(in.VibratoRate);
    out.U16(in.Fadeout);
    out.Zeros(start + HeaderSize - out.Size()); // reserved, up to the header size

    const XmSample& s = in.Sample;
    out.U32(static_cast<std::uint32_t>(s.Data.size() * 2)); // lengths are in bytes
    out.U32(s.LoopLength ? s.LoopStart * 2 : 0);
    out.U32(s.LoopLength * 2);
    out.U8(s.Volume);
    out.U8(static_cast<std::uint8_t>(s.Finetune));
    out.U8((s.LoopLength ? 0x01 : 0x00) | 0x10); // forward loop, 16-bit
    out.U8(s.Panning);
    out.U8(static_cast<std::uint8_t>(s.RelativeNote));
    out.U8(0);
    out.Text(in.Name, 22);

    std::int16_t previous = 0; // samples are stored as differences
    for (std::int16_t v : s.Data) {
        out.U16(static_cast<std::uint16_t>(v - previous));
        previous = v;
    }
}

} // namespace

std::vector<std::uint8_t> EncodeXm(const XmModule& m) {
    CheckModule(m);
    Bytes out;
    out.Text("Extended Module: ", 17);
    out.Text(m.Name, 20);
    out.U8(0x1A);
    out.Text("halvorne-data", 20);
    out.U16(0x0104);
    out.U32(276); // header size, counted from this field
    out.U16(static_cast<unsigned>(m.Orders.size()));
    out.U16(static_cast<unsigned>(m.Restart));
    out.U16(static_cast<unsigned>(m.Channels));
    out.U16(static_cast<unsigned>(m.Patterns.size()));
    out.U16(static_cast<unsigned>(m.Instruments.size()));
    out.U16(1); // linear frequency table
    out.U16(static_cast<unsigned>(m.Speed));
    out.U16(static_cast<unsigned>(m.Bpm));
    for (std::size_t i = 0; i < 256; ++i)
        out.U8(i < m.Orders.size() ? static_cast<unsigned>(m.Orders[i]) : 0);
    for (const XmPattern& p : m.Patterns) {
        const auto packed = PackPattern(p);
        Check(packed.size() <= 0xFFFF, "a pattern too big to pack");
        out.U32(9);
        out.U8(0);
        out.U16(static_cast<unsigned>(p.Rows));
        out.U16(static_cast<unsigned>(packed.size()));
        out.Append(packed);
    }
    for (const XmInstrument& in : m.Instruments)
        WriteInstrument(out, in);
    return std::move(out.Data());
}
