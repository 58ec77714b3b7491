/*
 * Builds a throwaway working folder, fills it with generated picture and sound lists, and runs the
 * real main form in it against fakes that a test can steer and read. The constructor of the shell
 * makes the folder and moves the process into it, so a test can still change files there before it
 * calls Start. Start creates the form over the shared services, and after that the loop helpers
 * move the virtual clock while the sprite helpers look at the form's tree. The current directory
 * belongs to the whole process, so only one shell may live at a time.
 */
#pragma once
// A whole main window on fakes: a virtual clock, an in-memory window, block
// letters, a recording mixer and music player, in a fresh working folder that
// holds small picture and sound lists made here.

#include "app/main_form.h"
#include "platform/application.h"
#include "platform/dxg_format.h"
#include "platform/dxw_format.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "platform/fake_video.h"
#include "platform/font_renderer.h"
#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace shell_test {

struct FixturePicture {
    std::string Name;
    int Width;
    int Height;
    // Most pictures have one frame, so a list entry may leave this out.
    int Frames = 1;
};

// The front-end pictures at the sizes the screens lay them out with.
inline const std::vector<FixturePicture>& MenuPictures() {
    static const std::vector<FixturePicture> pictures = {
        {"menu", 800, 600},
        {"Start Game_n", 257, 55},
        {"Start Game_d", 257, 55},
        {"Options_n", 257, 55},
        {"Options_d", 257, 55},
        {"High Score_n", 257, 55},
        {"High Score_d", 257, 55},
        {"Help_n", 257, 55},
        {"Help_d", 257, 55},
        {"Visit Web Site_n", 257, 55},
        {"Visit Web Site_d", 257, 55},
        {"Exit_n", 257, 55},
        {"Exit_d", 257, 55},
        {"Help_prev", 137, 32},
        {"Help_back_n", 137, 32},
        {"Help_next", 137, 32},
        {"Options_Back_n", 137, 32},
        {"HighScore_Clear_n", 137, 32},
        {"HighScore_View_n", 137, 32},
        {"HighScore_Back_n", 137, 32},
        {"Help_Up", 137, 32},
        {"Help_Back_p", 137, 32},
        {"Help_Down", 137, 32},
        {"HighScore_Clear_d", 137, 32},
        {"HighScore_View_d", 137, 32},
        {"HighScore_Back_d", 137, 32},
        {"Exit_Main", 401, 250},
        {"Exit_Main_Word", 330, 120},
        {"HighScore_Clear_Word", 390, 130},
        {"Exit_Main_Yes_d", 147, 57},
        {"Exit_Main_No_d", 147, 57},
        {"Enter_Name", 400, 300},
        {"Enter_Name_Send", 82, 66},
        {"gameOver", 800, 600},
        {"menuPodmenu", 475, 460},
        {"Options_Country", 204, 33},
        {"HighScore_head", 440, 30},
        {"HighScore_Table_row", 440, 30},
        {"icon", 120, 120},
        {"palka", 2, 22},
    };
    return pictures;
}

// The pictures of the game's list, with the names, frame sizes and frame
// counts of the generated art: those that the game alone uses and those that
// both lists hold.
inline const std::vector<FixturePicture>& GamePictures() {
    static const std::vector<FixturePicture> pictures = [] {
        // The index is read once, on the first call, and the result is kept for the rest of the
        // run. If the file cannot be opened, the loop ends at once and the list stays empty.
        std::vector<FixturePicture> found;
        std::ifstream index(HALVORNE_SOURCE_DIR "/assets/pictures/index.txt");
        std::string line;
        while (std::getline(index, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> fields;
            std::stringstream row(line);
            // Splits the row at each bar and trims spaces, so "car | main | 40 | 20 | 3" gives the
            // five fields "car", "main", "40", "20" and "3".
            for (std::string field; std::getline(row, field, '|');) {
                // A field of nothing but spaces has no first character to find. It is kept as an
                // empty field, so that the fields after it hold their positions.
                const auto first = field.find_first_not_of(' ');
                const auto last = field.find_last_not_of(' ');
                fields.push_back(
                    first == std::string::npos ? "" : field.substr(first, last - first + 1));
            }
            // Rows that are too short or belong to the menu's list alone are passed over. In the
            // rows that stay, fields two to four must be numbers, because std::stoi throws on
            // anything else.
            if (fields.size() < 5 || (fields[1] != "main" && fields[1] != "both")) continue;
            found.push_back(
                {fields[0], std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4])});
        }
        return found;
    }();
    return pictures;
}

// A colour of its own for each picture, so that a test can tell what is drawn where.
inline std::uint32_t FixtureColour(std::size_t index) {
    // The remainder is taken before the offset is added, so red stays within 20 to 239, green
    // within 40 to 239 and blue within 60 to 249. Index 0 gives (20, 40, 60) and index 1 gives
    // (57, 111, 173). Red repeats only after 220 pictures, as 37 and 220 share no factor.
    return RGB(int(20 + index * 37 % 220), int(40 + index * 71 % 200), int(60 + index * 113 % 190));
}

// Fills each picture with the colour of its position in the list, so a test that wants the
// expected colour must look up the index in the same list.
inline void WritePictureList(const std::filesystem::path& file,
                             const std::vector<FixturePicture>& pictures) {
    // The same list is encoded once a run: compressing it is most of a
    // window's set-up.
    static std::map<std::string, std::string> encoded;
    // The key spells out everything that shapes the file, in order: a caret entry adds
    // "palka|2x22x1". A shortened or reordered list therefore gets a key of its own and is encoded
    // separately.
    std::string key;
    for (const FixturePicture& p : pictures)
        key += p.Name + '|' + std::to_string(p.Width) + 'x' + std::to_string(p.Height) + 'x' +
               std::to_string(p.Frames) + '\n';
    if (auto found = encoded.find(key); found != encoded.end()) {
        std::ofstream(file, std::ios::binary) << found->second;
        return;
    }
    std::vector<PictureData> data;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        PictureData p;
        p.Name = pictures[i].Name;
        p.FrameWidth = pictures[i].Width;
        p.FrameHeight = pictures[i].Height;
        p.FrameTotal = pictures[i].Frames;
        // No fixture colour can equal this one, because their red never goes above 239, so no
        // fixture pixel matches the transparent colour.
        p.TransparentColor = RGB(255, 0, 255);
        // One run of pixels holds all the frames, all in the same colour. The factors are widened
        // before they are multiplied, so the product is not worked out in int.
        p.Pixels.assign(std::size_t(p.FrameWidth) * std::size_t(p.FrameHeight) *
                            std::size_t(p.FrameTotal),
                        OpaquePixel(FixtureColour(i)));
        data.push_back(std::move(p));
    }
    WriteDxgFile(file.string(), data, ColorTable256{});
    // The encoder writes to a path, so its bytes are read back from the file to fill the cache for
    // the next shell.
    std::ifstream written(file, std::ios::binary);
    encoded[key] = std::string(std::istreambuf_iterator<char>(written), {});
}

inline std::vector<std::uint8_t> TinyWav() {
    std::vector<std::uint8_t> w = {'R', 'I', 'F',  'F',  0, 0, 0,  0, 'W', 'A', 'V', 'E',  'f',
                                   'm', 't', ' ',  16,   0, 0, 0,  1, 0,   1,   0,   0x22, 0x56,
                                   0,   0,   0x44, 0xAC, 0, 0, 2,  0, 16,  0,   'd', 'a',  't',
                                   'a', 8,   0,    0,    0, 0, 16, 0, 16,  0,   240, 0,    240};
    // The size field counts what follows its own four bytes and the four before it. The array has
    // 52 bytes, so the value is 44, stored lowest byte first as 44, 0, 0, 0. Working it out here
    // keeps it right if samples are added.
    std::uint32_t riff = std::uint32_t(w.size() - 8);
    for (int i = 0; i < 4; ++i)
        w[4 + i] = std::uint8_t(riff >> (8 * i));
    return w;
}

// Every sound the game plays.
inline const std::vector<const char*>& SoundNames() {
    static const std::vector<const char*> names = {
        "button_up", "button_down", "pause", "after_pause", "gameOver", "back1",
        "forward1",  "bulet",       "boom",  "boom_stena",  "bossMove", "live",
        "bell",      "beep",        "krug",  "viva"};
    return names;
}

// Each name gets the same short wave, so tests on this list can tell sounds apart by name but not
// by their samples.
inline void WriteSoundList(const std::filesystem::path& file) {
    std::vector<WaveData> items;
    for (const char* name : SoundNames()) {
        WaveData w;
        w.Name = name;
        w.MaxPlayingCount = 1;
        w.Wav = TinyWav();
        items.push_back(std::move(w));
    }
    WriteDxwFile(file.string(), items);
}

// Owns the fakes, the services that tie them together and the form that runs on them. Tests change
// the fakes directly and read the outcome from their logs and fields.
class Shell {
  public:
    // With writeData false the Data folder exists but stays empty, which is how a test gets a
    // start without pictures.
    explicit Shell(bool writeData = true) { Prepare(writeData); }
    // The same window writing its texts in another face (the real one, for
    // pictures of the screens).
    Shell(IFontRenderer& fonts, bool writeData)
        : Services{App,
                   Clock,
                   Video,
                   fonts,
                   Mixer,
                   Music,
                   [] { return std::make_unique<FakeHttpClient>(); },
                   ErrorLog} {
        Prepare(writeData);
    }
    void Prepare(bool writeData) {
        // The process number keeps test programs that run side by side apart, and the test name
        // keeps the tests of one program apart. The name comes from the running test, so a shell
        // can be made only inside one.
        Folder = std::filesystem::temp_directory_path() /
                 ("halvorne_shell_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted run with the same name may have left, such as a settings
        // file that would change the start.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder / "Data");
        std::filesystem::create_directories(Folder / "Music");
        // Must be read before the move into the new folder, or the destructor could not go back.
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Folder);
        if (writeData) {
            WritePictureList("Data/GraphicsMenu.dxg", MenuPictures());
            WritePictureList("Data/GraphicsMain.dxg", GamePictures());
            WriteSoundList("Data/Sound.dxw");
        }
        // The fake player knows its tracks by name only, so no music file is written and the Music
        // folder stays empty.
        for (const char* track : {"Music/1.xm", "Music/2.xm", "Music/3.xm"})
            Music.Files.insert(track);
        Video.KeepFrames = true;
    }
    ~Shell() {
        // The form goes first, while its fakes and working folder still exist. The process then
        // steps out of the folder before it is deleted, and the error code keeps a failed deletion
        // from throwing out of the destructor.
        Form.reset();
        std::filesystem::current_path(Previous);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    // Start-up as the program does it: create the window, then show it.
    bool Start() {
        // A form that fails to create is not shown, and the caller gets false. Settings files must
        // be in place before this call.
        Form = std::make_unique<TMainForm>(Services);
        bool ok = Form->Create();
        if (ok) Form->Show();
        return ok;
    }

    // Runs the loop on the virtual clock for that many milliseconds.
    void RunFor(std::uint64_t ms) {
        // The end is fixed once and each pass is given only the time left, so the run does not
        // stretch when a pass uses part of it. A terminated application stops the loop early.
        const std::uint64_t end = Clock.Now + ms;
        while (Clock.Now < end && !App.Terminated())
            App.ProcessIteration(int(end - Clock.Now));
    }
    // Runs exactly `ticks` frame ticks of 10 ms each.
    void Ticks(int ticks) { RunFor(std::uint64_t(ticks) * 10); }

    // Valid only after Start, since there is no form before it.
    TMainForm& F() { return *Form; }
    // The root's children of class T.
    template <class T> std::vector<T*> SpritesOf() {
        std::vector<T*> found;
        // Only direct children are searched, and classes derived from T count too. A dead sprite
        // can still hang in the tree, so it is left out here.
        for (const auto& child : Form->SpriteEngine.EngineRoot->Children())
            if (auto* s = dynamic_cast<T*>(child.get()); s && !s->IsDead()) found.push_back(s);
        return found;
    }
    // The image sprite showing the named picture, or nullptr.
    TImageSprite* SpriteShowing(const std::string& picture) {
        // Returns the first match and skips sprites without a picture. The tree owns the sprite,
        // so the pointer must not be kept across a change of screen.
        for (TImageSprite* s : SpritesOf<TImageSprite>())
            if (s->Picture && s->Picture->Name == picture) return s;
        return nullptr;
    }

    std::filesystem::path Folder;
    std::filesystem::path Previous;
    // The order of these members matters: the device is built on the clock, the application on
    // device, clock and box, and the services on all of them. Members are destroyed in reverse, so
    // the form, declared last, never outlives what it uses.
    VirtualClock Clock;
    FakeVideoDevice Video{Clock};
    BlockFontRenderer Fonts;
    FakeEffectMixer Mixer;
    FakeMusicPlayer Music;
    RecordingMessageBox Box;
    std::ostringstream ErrorLog;
    TApplication App{Video, Clock, Box};
    std::vector<std::string> HttpRequests;
    PlatformServices Services{App,
                              Clock,
                              Video,
                              Fonts,
                              Mixer,
                              Music,
                              [] { return std::make_unique<FakeHttpClient>(); },
                              ErrorLog};
    std::unique_ptr<TMainForm> Form;
};

} // namespace shell_test
