#pragma once
// Config.cfg: the display mode, the music and sound switches, the player's
// country and name and the high-score table, as 25 lines of code text (each
// value encoded with EncodeText), each ended by CR LF.

#include "platform/forms.h"
#include "platform/message_box.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char ConfigFileName[] = "Config.cfg";

// What of the main window the settings file reads and writes. The table is the
// module-level HighScores.
struct ConfigHost {
    TMenuItem& GameFullScreen;
    TMenuItem& GameMusic;
    TMenuItem& GameSound;
    TEdit& Edit1; // the country as typed
    TEdit& Edit2; // the player's name as typed
    std::string& Country;
    std::string& PlayerName;
    // Switches the display between window and full screen and toggles
    // GameFullScreen itself.
    std::function<void()> GameFullScreenClick;
    IMessageBox& Messages;
    // Set when the file was present but could not be read, to the reason: the
    // saves of this run then leave it alone rather than put the defaults in its
    // place.
    std::string UnreadReason{};
};

// Reads the file when it is present (a folder of that name is not): any line
// but the exact word "false" on line 1 turns full screen on; "false" on lines 2
// and 3 turns music or sound off; the other lines set the country, the name and
// the entries, and an empty line keeps what stands. A score that is no whole
// number is reported once ("'%s' is not a valid integer value") and keeps its
// entry's score; a failing full-screen switch is reported too; reading goes on
// to the end in both cases. Lines end with CR LF, CR or LF. Throws
// std::runtime_error "Could not read <file>: <reason>" when the file cannot be
// read, and sets UnreadReason.
void LoadConfig(ConfigHost& host, const std::filesystem::path& file = ConfigFileName);

// Takes Country and PlayerName from Edit1 and Edit2, then replaces the whole
// file at once (see WriteFileAtomically). Throws std::runtime_error naming the
// file and the reason, the old file then left as it was; always so after the
// file could not be read.
void SaveConfig(ConfigHost& host, const std::filesystem::path& file = ConfigFileName);

// SaveConfig for the screens' leave steps: a failure is shown in the error box
// only the first time (failureShown remembers it), and never stops the caller.
void SaveConfigReportingOnce(ConfigHost& host, bool& failureShown,
                             const std::filesystem::path& file = ConfigFileName);

// An optional '-' and decimal digits within the 32-bit range, nothing else.
std::optional<std::int32_t> TextToInt(std::string_view text);
