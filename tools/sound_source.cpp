/*
 * Turns a text source into numbered lists of words and reads typed values out of them. The
 * constructors fill lines_ once through Split, and the const methods then check the lines that a
 * parser passes back to them. OneNumber and OneInteger count the words before they read one, while
 * Number, Integer, YesNo and Points leave that count to the caller. A bad statement ends in Fail,
 * which throws with the path and the line number.
 */
#include "tools/sound_source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

SourceText::SourceText(const std::string& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    Split(text.str());
}

SourceText::SourceText(const std::string& path, const std::string& text) : path_(path) {
    Split(text);
}

void SourceText::Split(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment-only lines are counted but not stored, so the numbers in messages
        // still match the file and Words[0] can be read without a check.
        ++number;
        // A comment starts with a '#' at the start of a word, so the sharp of
        // "C#4" is not one.
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                raw.erase(i);
                break;
            }
        // Splitting on stream whitespace also drops the '\r' of a CRLF line end, which the binary
        // read leaves in place.
        std::istringstream words(raw);
        SourceLine line;
        line.Number = number;
        for (std::string word; words >> word;)
            line.Words.push_back(word);
        if (!line.Words.empty()) lines_.push_back(std::move(line));
    }
}

void SourceText::Fail(const SourceLine& line, const std::string& message) const {
    throw std::runtime_error(path_ + ":" + std::to_string(line.Number) + ": " + message);
}

void SourceText::ExpectArgs(const SourceLine& line, std::size_t min, std::size_t max) const {
    const std::size_t args = line.Words.size() - 1;
    if (args < min || args > max) {
        std::string want =
            min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
        Fail(line,
             "'" + line.Words[0] + "' takes " + want + " value(s), not " + std::to_string(args));
    }
}

double SourceText::Number(const SourceLine& line, const std::string& word, double min,
                          double max) const {
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // reject a good word.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The end test rejects trailing text such as "12x". An empty word, which Points passes for
    // ":5", needs its own test because strtod stops at its '\0' as if all were read. "nan" must
    // fail here, since it would slip through both range comparisons.
    if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        Fail(line, "'" + word + "' is not a number");
    if (value < min || value > max) {
        std::ostringstream range;
        range << "'" << word << "' is outside " << min << " to " << max;
        Fail(line, range.str());
    }
    return value;
}

int SourceText::Integer(const SourceLine& line, const std::string& word, int min, int max) const {
    const double value = Number(line, word, min, max);
    // The range was checked first, so the cast below cannot overflow. "1e3" is read as 1000, and
    // "2.5" is refused.
    if (value != std::floor(value)) Fail(line, "'" + word + "' is not a whole number");
    return static_cast<int>(value);
}

bool SourceText::YesNo(const SourceLine& line, const std::string& word) const {
    if (word == "yes") return true;
    if (word == "no") return false;
    Fail(line, "'" + word + "' is neither yes nor no");
}

std::vector<Breakpoint> SourceText::Points(const SourceLine& line, std::size_t first,
                                           double maxTime, double minValue, double maxValue) const {
    std::vector<Breakpoint> points;
    const auto& words = line.Words;
    // A lone "440" becomes the point 0:440, a constant curve.
    if (words.size() == first + 1 && words[first].find(':') == std::string::npos) {
        points.push_back({0, Number(line, words[first], minValue, maxValue)});
        return points;
    }
    for (std::size_t i = first; i < words.size(); ++i) {
        const auto colon = words[i].find(':');
        if (colon == std::string::npos) Fail(line, "'" + words[i] + "' is not a time:value point");
        Breakpoint point;
        // Only the first colon splits the word: "0:1:2" leaves "1:2" as the value, which Number
        // refuses.
        point.Time = Number(line, words[i].substr(0, colon), 0, maxTime);
        point.Value = Number(line, words[i].substr(colon + 1), minValue, maxValue);
        // Equal times pass, so "0:1 1:1 1:0" describes a jump at 1 second.
        if (!points.empty() && point.Time < points.back().Time)
            Fail(line, "the point '" + words[i] + "' goes back in time");
        points.push_back(point);
    }
    return points;
}

double SourceText::OneNumber(const SourceLine& line, double min, double max) const {
    ExpectArgs(line, 1, 1);
    return Number(line, line.Words[1], min, max);
}

int SourceText::OneInteger(const SourceLine& line, int min, int max) const {
    ExpectArgs(line, 1, 1);
    return Integer(line, line.Words[1], min, max);
}
