#pragma once
// Reading the text sources of the sounds and the music: one statement a line,
// words split on blanks, a word starting with '#' starts a comment. Every error names the file and
// the line, so a maintainer who mistypes a word finds it at once.

#include <string>
#include <vector>

// A value at a time, written "time:value".
struct Breakpoint {
    double Time = 0;
    double Value = 0;
};

struct SourceLine {
    int Number = 0;                 // 1-based line number in the file
    std::vector<std::string> Words; // never empty
};

class SourceText {
  public:
    // Reads the file; throws std::runtime_error when it cannot be read.
    explicit SourceText(const std::string& path);
    // For text that is already in memory; `path` only names it in messages.
    SourceText(const std::string& path, const std::string& text);

    const std::string& Path() const { return path_; }
    const std::vector<SourceLine>& Lines() const { return lines_; }

    [[noreturn]] void Fail(const SourceLine& line, const std::string& message) const;
    // Checks the count of words after the keyword.
    void ExpectArgs(const SourceLine& line, std::size_t min, std::size_t max) const;
    double Number(const SourceLine& line, const std::string& word, double min, double max) const;
    int Integer(const SourceLine& line, const std::string& word, int min, int max) const;
    bool YesNo(const SourceLine& line, const std::string& word) const;
    // The one value of a "keyword value" statement.
    double OneNumber(const SourceLine& line, double min, double max) const;
    int OneInteger(const SourceLine& line, int min, int max) const;
    // The words from `first` on as time:value points in rising time order; a
    // lone plain number is one point at time 0.
    std::vector<Breakpoint> Points(const SourceLine& line, std::size_t first, double maxTime,
                                   double minValue, double maxValue) const;

  private:
    void Split(const std::string& text);

    std::string path_;
    std::vector<SourceLine> lines_;
};
