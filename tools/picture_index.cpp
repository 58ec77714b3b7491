/*
 * Parses the text of the picture index into checked rows and stops at the first bad one with an
 * exception that names the file and line. ReadPictureIndex loads the whole file and hands it to
 * ParsePictureIndex, which skips blanks and comments, splits each line into fields and validates
 * them from left to right. Two sets of lower-cased names, one for each list, live for the length
 * of a parse and catch duplicates.
 */
#include "tools/picture_index.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// Frames larger than this are certainly a typing mistake in the index.
constexpr int MaxFrameSide = 4096;
// Bounds the count alone; the width of the whole strip is checked separately once both numbers are
// known.
constexpr int MaxFrames = 256;
// The picture lists store a name in at most 255 bytes.
constexpr std::size_t MaxNameBytes = 255;

// Carriage returns count as blanks because the file is read in binary mode, where CRLF line ends
// keep theirs. A string of blanks alone becomes empty.
std::string Trim(const std::string& s) {
    const char* spaces = " \t\r";
    std::size_t b = s.find_first_not_of(spaces);
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(spaces);
    return s.substr(b, e - b + 1);
}

// Keeps empty fields, so "a||b" gives three fields and a trailing bar adds an empty last one. The
// caller's count of fields depends on this.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        // For the last field `bar` is npos, and the huge length that results is cut by substr to
        // the end of the line.
        fields.push_back(Trim(line.substr(start, bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

// Accepts whole decimal numbers from 1 to `maximum`; `what` and `where` only serve the messages.
int ParseCount(const std::string& field, const char* what, int maximum, const std::string& where) {
    int value = 0;
    // from_chars stops at the first character it cannot use, so `end` must be compared with the
    // end of the field: "12px" would otherwise pass as 12. A number too big for int sets `ec`.
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        throw std::runtime_error(where + ": " + what + " '" + field + "' is not a number");
    // A negative number such as "-3" parses well and is turned down here.
    if (value < 1 || value > maximum)
        throw std::runtime_error(where + ": " + what + " " + field + " is out of range 1.." +
                                 std::to_string(maximum));
    return value;
}

// Takes exactly '#' and six hex digits, in either case: "#FF8000" gives 0xFF8000. On failure
// `color` is left as it was.
bool ParseHexColor(const std::string& field, std::uint32_t& color) {
    if (field.size() != 7 || field[0] != '#') return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(field.data() + 1, field.data() + 7, value, 16);
    if (ec != std::errc() || end != field.data() + 7) return false;
    color = value;
    return true;
}

} // namespace

// A row marked Both passes this test and InMainList alike.
bool InMenuList(const PictureIndexRow& row) {
    return row.List != PictureListKind::Main;
}
bool InMainList(const PictureIndexRow& row) {
    return row.List != PictureListKind::Menu;
}

// Returns the rows in file order; a text with only blanks and comments gives an empty vector.
std::vector<PictureIndexRow> ParsePictureIndex(const std::string& text,
                                               const std::string& nameForErrors) {
    std::vector<PictureIndexRow> rows;
    // Separate sets let one name stand in a menu row and in a main row, while a Both row takes the
    // name in each.
    std::set<std::string> menuNames, mainNames;
    // An editor may have put a byte-order mark in front of the first line.
    const std::string bom = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blanks and comments are skipped, so messages give the line an editor
        // shows.
        ++lineNumber;
        std::string trimmed = Trim(line);
        // The test follows trimming, so an indented '#' starts a comment too.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::string where = nameForErrors + " line " + std::to_string(lineNumber);
        std::vector<std::string> f = SplitFields(trimmed);
        if (f.size() != 7)
            throw std::runtime_error(where + ": expected 7 fields separated by '|', found " +
                                     std::to_string(f.size()));
        PictureIndexRow row;
        row.Line = lineNumber;
        row.Name = f[0];
        if (row.Name.empty()) throw std::runtime_error(where + ": the picture name is empty");
        if (row.Name.size() > MaxNameBytes)
            throw std::runtime_error(where + ": the picture name is longer than " +
                                     std::to_string(MaxNameBytes) + " bytes");
        if (f[1] == "menu")
            row.List = PictureListKind::Menu;
        else if (f[1] == "main")
            row.List = PictureListKind::Main;
        else if (f[1] == "both")
            row.List = PictureListKind::Both;
        else
            throw std::runtime_error(where + ": list '" + f[1] + "' is not menu, main or both");
        row.FrameWidth = ParseCount(f[2], "frame width", MaxFrameSide, where);
        row.FrameHeight = ParseCount(f[3], "frame height", MaxFrameSide, where);
        row.Frames = ParseCount(f[4], "frame count", MaxFrames, where);
        // Limits the SVG strip as a whole: 8 frames of 512 pixels make 4096 and pass, 9 make 4608
        // and fail.
        if (std::int64_t(row.FrameWidth) * row.Frames > MaxFrameSide)
            throw std::runtime_error(where + ": the strip of frames is wider than " +
                                     std::to_string(MaxFrameSide) + " pixels");
        // For "none" the TransparentColor stays 0 and has no meaning.
        if (f[5] == "none")
            row.Opaque = true;
        else if (!ParseHexColor(f[5], row.TransparentColor))
            throw std::runtime_error(where + ": transparent colour '" + f[5] +
                                     "' is not #RRGGBB or none");
        row.Source = f[6];
        if (row.Source.empty()) throw std::runtime_error(where + ": the source is empty");
        // The game finds a picture by name, without regard to case; a second one of
        // the same name in a list would silently hide the first.
        std::string key = row.Name;
        // The cast matters for names with bytes above 127: tolower is undefined for negative
        // values other than EOF.
        for (char& c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // `insert` reports false when the key is already there. The list test comes first, so a
        // name is only entered in the lists its row belongs to.
        bool inMenu = InMenuList(row) && !menuNames.insert(key).second;
        bool inMain = InMainList(row) && !mainNames.insert(key).second;
        if (inMenu || inMain)
            throw std::runtime_error(where + ": picture '" + row.Name +
                                     "' is already in the same list");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<PictureIndexRow> ReadPictureIndex(const std::string& path) {
    // Binary mode leaves the bytes untouched; the parser deals with line ends and the byte-order
    // mark itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the picture index " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return ParsePictureIndex(text.str(), path);
}
