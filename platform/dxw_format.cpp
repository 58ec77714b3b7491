#include "platform/dxw_format.h"

#include "platform/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {

// Name length (2), looped (1), voice limit (2), wave length (4): the least an item
// takes besides its name and wave.
constexpr std::size_t ItemFixedBytes = 2 + 1 + 2 + 4;
// Bigger files are no sound lists; refusing them keeps a stray file from filling memory.
constexpr std::uintmax_t MaxFileBytes = 512u * 1024u * 1024u;

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
    throw std::runtime_error(file + ": " + what);
}

class Cursor {
  public:
    Cursor(const std::uint8_t* data, std::size_t size, const std::string& file)
        : data_(data), size_(size), file_(file) {}

    std::size_t Left() const { return size_ - pos_; }

    const std::uint8_t* Take(std::size_t n, const std::string& what) {
        if (n > Left())
            Fail(file_, what + " needs " + std::to_string(n) + " bytes but only " +
                            std::to_string(Left()) + " are left");
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    std::uint8_t U8(const std::string& what) { return *Take(1, what); }
    std::uint16_t U16(const std::string& what) {
        const std::uint8_t* p = Take(2, what);
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::uint32_t U32(const std::string& what) {
        const std::uint8_t* p = Take(4, what);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    const std::string& file_;
};

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(v >> shift));
}

} // namespace

std::vector<WaveData> ReadDxwBytes(const std::uint8_t* data, std::size_t size,
                                   const std::string& nameForErrors) {
    if (size == 0) Fail(nameForErrors, "the file is empty");
    Cursor in(data, size, nameForErrors);
    const std::uint8_t* magic = in.Take(4, "the header");
    if (std::memcmp(magic, DxwMagic, 4) != 0) Fail(nameForErrors, "not a sound list (bad magic)");
    std::uint16_t version = in.U16("the header");
    if (version != DxwVersion)
        Fail(nameForErrors, "unsupported sound list version " + std::to_string(version));
    std::uint32_t count = in.U32("the header");
    if (count > in.Left() / ItemFixedBytes)
        Fail(nameForErrors,
             "the header counts " + std::to_string(count) + " items, more than the file can hold");

    std::vector<WaveData> items;
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string item = "item " + std::to_string(i + 1);
        WaveData w;
        std::uint16_t nameLength = in.U16(item);
        if (nameLength == 0) Fail(nameForErrors, item + " has an empty name");
        const std::uint8_t* name = in.Take(nameLength, item + "'s name");
        w.Name.assign(reinterpret_cast<const char*>(name), nameLength);
        for (unsigned char c : w.Name)
            if (c < 0x20 || c == 0x7F)
                Fail(nameForErrors, item + "'s name holds a control character");
        const std::string named = item + " (\"" + w.Name + "\")";
        std::uint8_t looped = in.U8(named);
        if (looped > 1)
            Fail(nameForErrors, named + " has a looped flag of " + std::to_string(looped));
        w.Looped = looped == 1;
        w.MaxPlayingCount = in.U16(named);
        std::uint32_t wavLength = in.U32(named);
        const std::uint8_t* wav = in.Take(wavLength, named + "'s wave");
        w.Wav.assign(wav, wav + wavLength);
        items.push_back(std::move(w));
    }
    if (in.Left() != 0)
        Fail(nameForErrors, std::to_string(in.Left()) + " stray bytes after the last item");
    return items;
}

std::vector<WaveData> ReadDxwFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadDataFile(path, MaxFileBytes, "sound list");
    return ReadDxwBytes(bytes.data(), bytes.size(), path);
}

std::vector<std::uint8_t> EncodeDxw(const std::vector<WaveData>& items,
                                    const std::string& nameForErrors) {
    if (items.size() > std::numeric_limits<std::uint32_t>::max())
        Fail(nameForErrors, "too many items for a sound list");
    std::vector<std::uint8_t> out(std::begin(DxwMagic), std::end(DxwMagic));
    PutU16(out, DxwVersion);
    PutU32(out, std::uint32_t(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const WaveData& w = items[i];
        const std::string item = "item " + std::to_string(i + 1) + " (\"" + w.Name + "\")";
        if (w.Name.empty() || w.Name.size() > 0xFFFF)
            Fail(nameForErrors, item + ": a name takes 1 to 65535 bytes");
        for (unsigned char c : w.Name)
            if (c < 0x20 || c == 0x7F)
                Fail(nameForErrors, item + ": the name holds a control character");
        if (w.MaxPlayingCount < 0 || w.MaxPlayingCount > 0xFFFF)
            Fail(nameForErrors, item + ": the voice limit must be 0 to 65535");
        if (w.Wav.size() > std::numeric_limits<std::uint32_t>::max())
            Fail(nameForErrors, item + ": the wave is too big");
        PutU16(out, std::uint16_t(w.Name.size()));
        out.insert(out.end(), w.Name.begin(), w.Name.end());
        out.push_back(w.Looped ? 1 : 0);
        PutU16(out, std::uint16_t(w.MaxPlayingCount));
        PutU32(out, std::uint32_t(w.Wav.size()));
        out.insert(out.end(), w.Wav.begin(), w.Wav.end());
    }
    return out;
}

void WriteDxwFile(const std::string& path, const std::vector<WaveData>& items) {
    std::vector<std::uint8_t> bytes = EncodeDxw(items, path);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) Fail(path, "cannot create " + temporary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            Fail(path, "cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        Fail(path, "cannot replace the file");
    }
}
