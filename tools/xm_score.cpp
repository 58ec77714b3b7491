#include "tools/xm_score.h"

#include "tools/xm_instrument.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

struct NoteEvent {
    enum class Kind { Notes, Hold, Off } What = Kind::Hold;
    std::vector<int> Notes;
    int Volume = -1; // -1: the instrument's own
    int Rows = 1;
};

struct ChannelRange {
    int First = 0, Last = 0; // 0-based, inclusive
};

class ScoreParser {
  public:
    explicit ScoreParser(const SourceText& text) : text_(text) {}

    XmModule Parse() {
        for (const SourceLine& line : text_.Lines())
            Statement(line);
        CloseBlock();
        if (module_.Orders.empty()) throw std::runtime_error(text_.Path() + ": no 'order' given");
        module_.Restart = 0;
        if (restLine_) OpenWithRest();
        if (globalVolume_ >= 0 || restLine_) {
            // The first row of every pattern sets it, so it holds wherever the song
            // starts or comes round, also after the fade before a rest; no score
            // writes effects of its own.
            constexpr std::uint8_t SetGlobalVolume = 0x10; // XM effect G
            for (XmPattern& pattern : module_.Patterns) {
                if (pattern.Cells.empty()) continue;
                pattern.Cells[0].Effect = SetGlobalVolume;
                pattern.Cells[0].Param = static_cast<std::uint8_t>(GlobalVolume());
            }
        }
        return module_;
    }

  private:
    enum class Block { None, Instrument, Pattern };

    void Statement(const SourceLine& line) {
        const std::string& key = line.Words[0];
        if (key == "instrument") {
            CloseBlock();
            text_.ExpectArgs(line, 1, 1);
            if (instrumentIndex_.count(line.Words[1]))
                text_.Fail(line, "instrument '" + line.Words[1] + "' is defined twice");
            block_ = Block::Instrument;
            blockStart_ = &line;
            instrument_ = InstrumentSource{};
            instrument_.Name = line.Words[1];
        } else if (key == "pattern") {
            CloseBlock();
            OpenPattern(line);
        } else if (key == "title") {
            CloseBlock();
            text_.ExpectArgs(line, 1, 20);
            module_.Name.clear();
            for (std::size_t i = 1; i < line.Words.size(); ++i)
                module_.Name += (i > 1 ? " " : "") + line.Words[i];
            if (module_.Name.size() > 20) text_.Fail(line, "a title has at most 20 characters");
        } else if (key == "speed") {
            CloseBlock();
            module_.Speed = text_.OneInteger(line, 1, 31);
        } else if (key == "bpm") {
            CloseBlock();
            module_.Bpm = text_.OneInteger(line, 32, 255);
        } else if (key == "rest") {
            CloseBlock();
            rest_ = text_.OneInteger(line, 1, 31);
            restLine_ = &line;
        } else if (key == "volume" && block_ == Block::None) {
            globalVolume_ = text_.OneInteger(line, 0, 64);
        } else if (key == "channels") {
            CloseBlock();
            text_.ExpectArgs(line, 1, 1);
            if (!module_.Patterns.empty())
                text_.Fail(line, "'channels' must come before the patterns");
            module_.Channels = text_.Integer(line, line.Words[1], 1, 32);
        } else if (key == "order") {
            CloseBlock();
            text_.ExpectArgs(line, 1, 256);
            for (std::size_t i = 1; i < line.Words.size(); ++i) {
                auto found = patternIndex_.find(line.Words[i]);
                if (found == patternIndex_.end())
                    text_.Fail(line, "no pattern named '" + line.Words[i] + "'");
                module_.Orders.push_back(found->second);
            }
        } else if (block_ == Block::Instrument) {
            if (!ParseInstrumentStatement(text_, line, instrument_))
                text_.Fail(line, "unknown instrument statement '" + key + "'");
        } else if (block_ == Block::Pattern) {
            ChannelLine(line);
        } else {
            text_.Fail(line, "unknown statement '" + key + "'");
        }
    }

    // The song comes round to its first order and the game reloads it a moment
    // later; what the song plays of its start in that moment is heard again after
    // the reload. So the song opens with a row of `rest_` ticks in which every
    // channel is silent, and its last row is shorter by as much (or goes, for a
    // rest of a whole row), so the beat runs on across the loop. The player stops
    // every voice when the song comes round; the song's last two rows fade it out
    // first, so that stop falls in silence. Every first row sets the speed again,
    // and the global volume.
    void OpenWithRest() {
        const SourceLine& line = *restLine_;
        const int speed = module_.Speed;
        if (rest_ > speed)
            text_.Fail(line, "a rest of " + std::to_string(rest_) +
                                 " ticks is longer than a row (" + std::to_string(speed) +
                                 " ticks)");
        if (module_.Channels < 2) text_.Fail(line, "a rest needs two channels");
        for (XmPattern& pattern : module_.Patterns)
            SetSpeed(pattern, 0, speed);
        XmPattern tail = module_.Patterns[static_cast<std::size_t>(module_.Orders.back())];
        int lastTicks = speed - rest_;
        if (rest_ == speed) {
            --tail.Rows;
            tail.Cells.resize(static_cast<std::size_t>(tail.Rows * module_.Channels));
            lastTicks = speed;
        }
        if (tail.Rows < 3)
            text_.Fail(line, "the last pattern is too short to fade out before the rest");
        if (rest_ < speed) SetSpeed(tail, tail.Rows - 1, lastTicks);
        FadeOut(tail, (speed - 1) + (lastTicks - 1));

        XmPattern opening;
        opening.Rows = 1;
        opening.Cells.resize(static_cast<std::size_t>(module_.Channels));
        constexpr std::uint8_t SilenceVolume = 0x10; // volume column: set volume 0
        for (XmCell& cell : opening.Cells)
            cell.Volume = SilenceVolume;
        SetSpeed(opening, 0, rest_);
        module_.Patterns.push_back(std::move(tail));
        module_.Orders.back() = static_cast<int>(module_.Patterns.size()) - 1;
        module_.Patterns.push_back(std::move(opening));
        module_.Orders.insert(module_.Orders.begin(),
                              static_cast<int>(module_.Patterns.size()) - 1);
    }

    // Slides the global volume down over the pattern's last two rows, on the
    // first channel, `steps` ticks in all (a slide moves on every tick but a row's
    // first): to nearly nothing at the last tick, which still sounds.
    void FadeOut(XmPattern& pattern, int steps) const {
        constexpr std::uint8_t GlobalVolumeSlide = 0x11; // XM effect H, 0y slides down by y
        const int step = std::clamp(GlobalVolume() / std::max(steps, 1), 1, 15);
        for (int row = pattern.Rows - 2; row < pattern.Rows; ++row) {
            XmCell& cell = pattern.Cells[static_cast<std::size_t>(row * module_.Channels)];
            cell.Effect = GlobalVolumeSlide;
            cell.Param = static_cast<std::uint8_t>(step);
        }
    }

    int GlobalVolume() const { return globalVolume_ >= 0 ? globalVolume_ : 64; }

    // On the last channel: the first channel's first row sets the global volume.
    void SetSpeed(XmPattern& pattern, int row, int ticks) const {
        constexpr std::uint8_t SetSpeed = 0x0F; // XM effect F, below 32: ticks a row
        XmCell& cell =
            pattern.Cells[static_cast<std::size_t>(row * module_.Channels + module_.Channels - 1)];
        cell.Effect = SetSpeed;
        cell.Param = static_cast<std::uint8_t>(ticks);
    }

    void CloseBlock() {
        if (block_ == Block::Instrument) {
            module_.Instruments.push_back(BuildInstrument(text_, *blockStart_, instrument_));
            baseNotes_.push_back(instrument_.BaseNote);
            instrumentIndex_[instrument_.Name] = static_cast<int>(module_.Instruments.size());
        }
        block_ = Block::None;
    }

    void OpenPattern(const SourceLine& line) {
        text_.ExpectArgs(line, 1, 2);
        const std::string& name = line.Words[1];
        if (patternIndex_.count(name)) text_.Fail(line, "pattern '" + name + "' is defined twice");
        XmPattern pattern;
        pattern.Rows = line.Words.size() == 3 ? text_.Integer(line, line.Words[2], 1, 256) : 64;
        pattern.Cells.resize(static_cast<std::size_t>(pattern.Rows * module_.Channels));
        written_.assign(pattern.Cells.size(), false);
        patternIndex_[name] = static_cast<int>(module_.Patterns.size());
        module_.Patterns.push_back(std::move(pattern));
        block_ = Block::Pattern;
    }

    ChannelRange Channels(const SourceLine& line, const std::string& word) const {
        ChannelRange range;
        const auto dash = word.find('-');
        range.First = text_.Integer(line, word.substr(0, dash), 1, module_.Channels) - 1;
        range.Last = dash == std::string::npos
                         ? range.First
                         : text_.Integer(line, word.substr(dash + 1), 1, module_.Channels) - 1;
        if (range.Last < range.First)
            text_.Fail(line, "the channel range '" + word + "' runs backwards");
        return range;
    }

    void ChannelLine(const SourceLine& line) {
        if (line.Words.size() < 3) text_.Fail(line, "a pattern line is: channel instrument notes");
        const ChannelRange channels = Channels(line, line.Words[0]);
        auto found = instrumentIndex_.find(line.Words[1]);
        if (found == instrumentIndex_.end())
            text_.Fail(line, "no instrument named '" + line.Words[1] + "' (define it first)");
        const int instrument = found->second;
        if (line.Words[2] == "steps")
            Steps(line, channels, instrument);
        else
            Notes(line, channels, instrument);
    }

    void Write(const SourceLine& line, int row, int channel, const XmCell& cell) {
        XmPattern& pattern = module_.Patterns.back();
        const auto at = static_cast<std::size_t>(row * module_.Channels + channel);
        if (written_[at])
            text_.Fail(line, "channel " + std::to_string(channel + 1) + " row " +
                                 std::to_string(row) + " is written twice");
        written_[at] = true;
        pattern.Cells[at] = cell;
    }

    void Steps(const SourceLine& line, ChannelRange channels, int instrument) {
        if (channels.First != channels.Last) text_.Fail(line, "steps go on one channel");
        std::string steps;
        for (std::size_t i = 3; i < line.Words.size(); ++i)
            for (char c : line.Words[i])
                if (c != '|') steps += c;
        if (steps.empty()) text_.Fail(line, "no steps given");
        const int rows = module_.Patterns.back().Rows;
        for (int row = 0; row < rows; ++row) {
            const char step = steps[static_cast<std::size_t>(row) % steps.size()];
            if (step == '.') continue;
            XmCell cell;
            cell.Note =
                static_cast<std::uint8_t>(baseNotes_[static_cast<std::size_t>(instrument - 1)]);
            cell.Instrument = static_cast<std::uint8_t>(instrument);
            if (step == 'X')
                cell.Volume = 0x10 + 64;
            else if (step == 'o')
                cell.Volume = 0x10 + 24;
            else if (step != 'x')
                text_.Fail(line, std::string("unknown step '") + step + "' (X, x, o or .)");
            Write(line, row, channels.First, cell);
        }
    }

    // Splits "(C4/2" and "G4)*3" into "(", "C4/2" and "G4", ")*3".
    static std::vector<std::string> Tokens(const SourceLine& line) {
        std::vector<std::string> tokens;
        for (std::size_t i = 2; i < line.Words.size(); ++i) {
            std::string word = line.Words[i];
            while (!word.empty() && word[0] == '(') {
                tokens.push_back("(");
                word.erase(0, 1);
            }
            std::vector<std::string> closers;
            for (auto close = word.rfind(')'); close != std::string::npos;
                 close = word.rfind(')')) {
                closers.insert(closers.begin(), word.substr(close));
                word.erase(close);
            }
            if (!word.empty()) tokens.push_back(word);
            tokens.insert(tokens.end(), closers.begin(), closers.end());
        }
        return tokens;
    }

    NoteEvent Event(const SourceLine& line, const std::string& token, int& rows) const {
        NoteEvent event;
        std::string body = token;
        if (auto slash = body.find('/'); slash != std::string::npos) {
            rows = text_.Integer(line, body.substr(slash + 1), 1, 256);
            body.erase(slash);
        }
        event.Rows = rows;
        if (auto at = body.find('@'); at != std::string::npos) {
            event.Volume = text_.Integer(line, body.substr(at + 1), 0, 64);
            body.erase(at);
        }
        if (body == "-") {
            event.What = NoteEvent::Kind::Hold;
        } else if (body == "off") {
            event.What = NoteEvent::Kind::Off;
        } else {
            event.What = NoteEvent::Kind::Notes;
            std::size_t start = 0;
            while (true) {
                const auto plus = body.find('+', start);
                const std::string name = body.substr(start, plus - start);
                const int note = ParseNoteName(name);
                if (!note)
                    text_.Fail(line, "'" + name + "' in '" + token +
                                         "' is not a note such as C4, F#3 or Bb2");
                event.Notes.push_back(note);
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        if (event.What != NoteEvent::Kind::Notes && event.Volume >= 0)
            text_.Fail(line, "only a note takes a volume: '" + token + "'");
        return event;
    }

    // Every event takes a row at least, so more events than rows cannot fit; this
    // also stops groups within groups from growing without end.
    void CheckFits(const SourceLine& line, std::size_t events) const {
        const int rows = module_.Patterns.back().Rows;
        if (events > static_cast<std::size_t>(rows))
            text_.Fail(line, "the notes run past the pattern's " + std::to_string(rows) + " rows");
    }

    // Reads events up to the matching ")" (or the end of the line when `nested`
    // is false) and returns them, groups already repeated.
    std::vector<NoteEvent> Sequence(const SourceLine& line, const std::vector<std::string>& tokens,
                                    std::size_t& at, int& rows, bool nested) const {
        std::vector<NoteEvent> events;
        while (at < tokens.size()) {
            const std::string& token = tokens[at++];
            if (token == "(") {
                auto group = Sequence(line, tokens, at, rows, true);
                const std::string& close = tokens[at - 1];
                int times = 1;
                if (close.size() > 1) {
                    if (close[1] != '*') text_.Fail(line, "a group ends with ')' or ')*N'");
                    times = text_.Integer(line, close.substr(2), 1, 256);
                }
                for (int t = 0; t < times; ++t) {
                    events.insert(events.end(), group.begin(), group.end());
                    CheckFits(line, events.size());
                }
            } else if (token[0] == ')') {
                if (!nested) text_.Fail(line, "a ')' without its '('");
                return events;
            } else {
                events.push_back(Event(line, token, rows));
                CheckFits(line, events.size());
            }
        }
        if (nested) text_.Fail(line, "a '(' without its ')'");
        return events;
    }

    void Notes(const SourceLine& line, ChannelRange channels, int instrument) {
        const auto tokens = Tokens(line);
        std::size_t at = 0;
        int rows = 1;
        const auto events = Sequence(line, tokens, at, rows, false);
        const int patternRows = module_.Patterns.back().Rows;
        const int width = channels.Last - channels.First + 1;
        int row = 0;
        for (const NoteEvent& event : events) {
            if (row + event.Rows > patternRows)
                text_.Fail(line, "the notes run past the pattern's " + std::to_string(patternRows) +
                                     " rows");
            if (event.What == NoteEvent::Kind::Off) {
                XmCell cell;
                cell.Note = XmNoteOff;
                for (int c = channels.First; c <= channels.Last; ++c)
                    Write(line, row, c, cell);
            } else if (event.What == NoteEvent::Kind::Notes) {
                if (static_cast<int>(event.Notes.size()) > width)
                    text_.Fail(line, "a chord of " + std::to_string(event.Notes.size()) +
                                         " notes on " + std::to_string(width) + " channel(s)");
                for (std::size_t i = 0; i < event.Notes.size(); ++i) {
                    XmCell cell;
                    cell.Note = static_cast<std::uint8_t>(event.Notes[i]);
                    cell.Instrument = static_cast<std::uint8_t>(instrument);
                    if (event.Volume >= 0)
                        cell.Volume = static_cast<std::uint8_t>(0x10 + event.Volume);
                    Write(line, row, channels.First + static_cast<int>(i), cell);
                }
            }
            row += event.Rows;
        }
    }

    const SourceText& text_;
    XmModule module_;
    Block block_ = Block::None;
    const SourceLine* blockStart_ = nullptr;
    InstrumentSource instrument_;
    std::vector<int> baseNotes_;
    int globalVolume_ = -1; // -1: the player's full volume
    int rest_ = 0;          // ticks of silence that open the song
    const SourceLine* restLine_ = nullptr;
    std::map<std::string, int> instrumentIndex_; // 1-based
    std::map<std::string, int> patternIndex_;
    std::vector<bool> written_; // cells of the open pattern
};

} // namespace

XmModule ParseScore(const SourceText& text) {
    return ScoreParser(text).Parse();
}
