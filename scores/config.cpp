#include "scores/config.h"

#include "platform/data_file.h"
#include "scores/atomic_file.h"
#include "scores/codec.h"
#include "scores/high_scores.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int ConfigLineCount = 25;
constexpr int FirstEntryLine = 5; // 0-based: name of rank 1, its score on the next line
constexpr char Filler = '%';

// Text values are filled with '%' to a multiple of 5 so that they decode exactly;
// an empty value is written as an empty line.
std::string EncodeFilled(std::string value) {
    if (value.empty()) return {};
    while (value.size() % 5 != 0)
        value.push_back(Filler);
    return EncodeText(value);
}

std::string EncodeFlag(const TMenuItem& flag) {
    return EncodeText(flag.Checked ? "true" : "false");
}

std::string WithoutFiller(std::string value) {
    while (!value.empty() && value.back() == Filler)
        value.pop_back();
    return value;
}

// The value as the error box shows it: control bytes would cut or garble the
// message, and a damaged file may hold a very long line.
std::string Printable(const std::string& value) {
    constexpr std::size_t Shown = 40;
    std::string shown;
    for (char c : value.substr(0, Shown))
        shown.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (value.size() > Shown) shown += "...";
    return shown;
}

// The game writes well under a kilobyte; a file that is much larger is damaged,
// and only its beginning is read, so that it cannot take all the memory.
constexpr std::size_t MaxConfigBytes = 1 << 20;

// Why a file that is present could not be read: the system's reason.
std::string ReadFailure(const DataFileRead& read) {
    if (read.Problem == DataFileRead::Fault::NotRegular)
        return "it is a " + FileTypeName(read.FileType) + ", not a regular file";
    return std::strerror(read.Error);
}

std::array<std::string, ConfigLineCount> DecodedLines(std::string_view content) {
    // Reading past the end gives empty lines, so a short file reads as if its
    // missing lines were empty; lines past the 25th are never read. A line ends
    // with CR LF as the game writes it, or with a CR or an LF alone, as other
    // editors do.
    std::array<std::string, ConfigLineCount> lines;
    std::string_view rest = content;
    for (std::string& decoded : lines) {
        if (rest.empty()) break;
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        decoded = DecodeText(rest.substr(0, end));
        std::size_t next = std::min(end + 1, rest.size());
        if (rest.substr(end).starts_with("\r\n")) next = end + 2;
        rest.remove_prefix(next);
    }
    return lines;
}

} // namespace

std::optional<std::int32_t> TextToInt(std::string_view text) {
    const std::size_t digitsFrom = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() == digitsFrom) return std::nullopt;
    for (char c : text.substr(digitsFrom))
        if (c < '0' || c > '9') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void LoadConfig(ConfigHost& host, const std::filesystem::path& file) {
    // A file that cannot even be looked at is read all the same, so that the
    // reader says why and the file is kept as it is.
    std::error_code lookedAt;
    const bool there = std::filesystem::is_regular_file(file, lookedAt);
    if (!there && (!lookedAt || lookedAt == std::errc::no_such_file_or_directory)) return;
    const DataFileRead read = ReadRegularFile(file.string(), MaxConfigBytes, true);
    if (read.Problem != DataFileRead::Fault::None) {
        // The player's settings are in there still: no save of this run may
        // replace them with the ones in force.
        host.UnreadReason = ReadFailure(read);
        throw std::runtime_error("Could not read " + file.string() + ": " + host.UnreadReason);
    }
    const std::array<std::string, ConfigLineCount> v = DecodedLines(
        std::string_view(reinterpret_cast<const char*>(read.Bytes.data()), read.Bytes.size()));

    // The stored "true" decodes to a byte 0 and "true": anything but the exact
    // "false" asks for full screen, which is off at this moment.
    if (v[0] != "false") {
        try {
            host.GameFullScreenClick();
        } catch (const std::exception& e) {
            host.Messages.ShowError(e.what());
        }
    }
    if (v[1] == "false") host.GameMusic.Checked = false;
    if (v[2] == "false") host.GameSound.Checked = false;
    host.Edit1.Text = host.Country = WithoutFiller(v[3]);
    host.Edit2.Text = host.PlayerName = WithoutFiller(v[4]);

    bool scoreErrorShown = false;
    for (int k = 0; k < HighScoreCount; ++k) {
        const std::string& name = v[FirstEntryLine + 2 * k];
        const std::string& score = v[FirstEntryLine + 2 * k + 1];
        if (!name.empty()) HighScores[k].Name = WithoutFiller(name);
        if (score.empty()) continue;
        const std::string number = WithoutFiller(score);
        if (const std::optional<std::int32_t> value = TextToInt(number)) {
            HighScores[k].Score = *value;
        } else if (!scoreErrorShown) {
            scoreErrorShown = true;
            std::string message = "'";
            message += Printable(number);
            message += "' is not a valid integer value";
            host.Messages.ShowError(message);
        }
    }
}

void SaveConfig(ConfigHost& host, const std::filesystem::path& file) {
    if (!host.UnreadReason.empty())
        throw std::runtime_error("Settings not saved: " + file.string() + " could not be read (" +
                                 host.UnreadReason + ") and is kept as it is");
    host.Country = host.Edit1.Text;
    host.PlayerName = host.Edit2.Text;
    std::string content;
    const auto line = [&](const std::string& code) { content += code + "\r\n"; };
    line(EncodeFlag(host.GameFullScreen));
    line(EncodeFlag(host.GameMusic));
    line(EncodeFlag(host.GameSound));
    line(EncodeFilled(host.Country));
    line(EncodeFilled(host.PlayerName));
    for (const TLocal_HighScores& entry : HighScores) {
        line(EncodeFilled(entry.Name));
        line(EncodeFilled(std::to_string(entry.Score)));
    }
    WriteFileAtomically(file, content);
}

void SaveConfigReportingOnce(ConfigHost& host, bool& failureShown,
                             const std::filesystem::path& file) {
    try {
        SaveConfig(host, file);
    } catch (const std::exception& e) {
        if (!failureShown) host.Messages.ShowError(e.what());
        failureShown = true;
    }
}
