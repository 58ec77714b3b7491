// The whole game in a real window on the X server, driven from outside as a
// player would drive it: keys and the pointer through xdotool, a close request
// as the window manager sends it, and screenshots read back from the server.

#include "platform/backend/sdl_platform.h"
#include "platform/dxg_format.h"
#include "platform/surface.h"
#include "scores/codec.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop.h"
#include "tests/support/png_file.h"
#include "tests/support/reference_codec.h"
#include "tests/support/shell_output.h"
#include "tests/support/stand_in_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test_support::Output;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// Asks the window to close as a window manager does: WM_DELETE_WINDOW.
bool SendCloseRequest(unsigned long window) {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

struct Rect {
    int X, Y, W, H;
    bool Contains(int x, int y) const { return x >= X && x < X + W && y >= Y && y < Y + H; }
};

// The share of a picture's opaque pixels, drawn at (x, y), that the shot shows
// in the picture's own colour, near enough; pixels under `covered` and off the
// shot are left out.
double Shown(const Surface& shot, const PictureData& picture, int x, int y,
             const std::vector<Rect>& covered = {}) {
    int opaque = 0, same = 0;
    for (int py = 0; py < picture.FrameHeight; ++py) {
        for (int px = 0; px < picture.FrameWidth; ++px) {
            const std::uint32_t p = picture.Pixels[std::size_t(py * picture.FrameWidth + px)];
            const int sx = x + px, sy = y + py;
            if ((p >> 24) != 255 || sx >= shot.Width || sy >= shot.Height) continue;
            bool hidden = false;
            for (const Rect& r : covered)
                hidden = hidden || r.Contains(sx, sy);
            if (hidden) continue;
            ++opaque;
            const std::uint32_t got = shot.At(sx, sy);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(int((got >> shift) & 255) - int((p >> shift) & 255));
            same += difference <= 12; // a server of another depth rounds colours
        }
    }
    return opaque ? double(same) / opaque : 0.0;
}

class RealGame : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
        Folder = fs::temp_directory_path() /
                 ("halvorne_input_window_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        const std::string generate = std::string(HALVORNE_BINARY_DIR) +
                                     "/tools/halvorne-data --assets '" HALVORNE_SOURCE_DIR
                                     "/assets' --out '" +
                                     Folder.string() + "' >/dev/null";
        const test_support::CommandResult generated = test_support::RunCommand(generate, 120s);
        ASSERT_EQ(generated.Failure, "");
        ASSERT_EQ(generated.ExitCode, 0) << generate;
        ColorTable256 colours;
        for (const char* list : {"Data/GraphicsMenu.dxg", "Data/GraphicsMain.dxg"})
            for (PictureData& p : ReadDxgFile((Folder / list).string(), colours))
                Pictures.push_back(std::move(p));
        if (StartInFullScreen) {
            std::ofstream settings(Folder / "Config.cfg", std::ios::binary);
            settings << EncodeText("trueX") << "\r\n"; // anything but "false": full screen
        }
        Launch();
    }

    // Starts the program in the folder and waits for its main menu.
    void Launch() {
        Ended = false;
        Game = ::fork();
        ASSERT_GE(Game, 0);
        if (Game == 0) {
            if (::chdir(Folder.c_str()) != 0) ::_exit(126);
            ::setenv("SDL_AUDIODRIVER", "dummy", 0);
            for (const auto& [name, value] : Variables)
                ::setenv(name.c_str(), value.c_str(), 1);
            ::execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(WaitFor(
            [&] {
                // This program's window: one of a program ended just before
                // may linger on the server for a moment.
                Window = Output("xdotool search --all --onlyvisible --pid " + std::to_string(Game) +
                                " --name '^Halvorne$' 2>/dev/null");
                return !Window.empty() && Window.find('\n') == std::string::npos;
            },
            20s))
            << "the window did not open";
        ReadPlace();
        // Keys go to the focused window; the pointer starts away from every button.
        Xdo("windowfocus " + Window);
        if (StartInFullScreen) return;
        Xdo("mousemove --window " + Window + " 100 100");
        ASSERT_TRUE(WaitFor([&] { return Shows("Start Game_n", 514, 118) > 0.9; }, 10s))
            << "the main menu did not come";
    }

    void TearDown() override {
        if (Game > 0 && !Ended) {
            EXPECT_EQ(test_support::KillChild(Game, "the game"), "");
        }
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }

    void Xdo(const std::string& arguments) {
        const test_support::CommandResult done =
            test_support::RunCommand("xdotool " + arguments, 30s);
        ASSERT_EQ(done.Failure, "");
        ASSERT_EQ(done.ExitCode, 0) << arguments;
    }
    void ReadPlace() {
        const std::string info = Output("xwininfo -id " + Window);
        std::istringstream lines(info);
        for (std::string line; std::getline(lines, line);) {
            std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &Left);
            std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &Top);
        }
    }
    Surface Shot() {
        Surface shot;
        EXPECT_TRUE(CaptureScreenForTest(Left, Top, 794, 600, shot));
        return shot;
    }
    const PictureData& Picture(const std::string& name) {
        for (const PictureData& p : Pictures)
            if (p.Name == name) return p;
        ADD_FAILURE() << "no picture " << name;
        return Pictures.front();
    }
    double Shows(const std::string& name, int x, int y, const std::vector<Rect>& covered = {}) {
        return Shown(Shot(), Picture(name), x, y, covered);
    }
    // The exit dialog's frame, centred on 800 x 600 and 5 pixels up; its
    // question and the answers' highlights lie over it.
    double ExitDialogShown() {
        const PictureData& frame = Picture("Exit_Main");
        const PictureData& word = Picture("Exit_Main_Word");
        const std::vector<Rect> over = {{235, 220, word.FrameWidth, word.FrameHeight},
                                        {240, 340, 147, 57},
                                        {414, 340, 147, 57}};
        return Shows("Exit_Main", (800 - frame.FrameWidth) / 2,
                     int((600 - frame.FrameHeight) / 2.0 - 5), over);
    }
    void Click(int x, int y) {
        Xdo("mousemove --window " + Window + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(150ms);
        Xdo("click 1");
    }
    // The game's exit status, or -1 while it runs on.
    int WaitForEnd(std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended =
            WaitFor([&] { return ::waitpid(Game, &status, WNOHANG) == Game; }, limit);
        if (!ended) return -1;
        Ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Keep(const std::string& name) {
        test_support::WritePng(std::string(HALVORNE_BINARY_DIR) + "/" + name + ".png", Shot());
    }
    std::string Config() {
        std::ifstream in(Folder / "Config.cfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The window's client area on the screen, read again.
    struct Place {
        int X = -1, Y = -1, W = -1, H = -1;
        bool operator==(const Place&) const = default;
    };
    Place PlaceNow() {
        Place p;
        std::istringstream lines(Output("xwininfo -id " + Window));
        for (std::string line; std::getline(lines, line);) {
            std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &p.X);
            std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &p.Y);
            std::sscanf(line.c_str(), "  Width: %d", &p.W);
            std::sscanf(line.c_str(), "  Height: %d", &p.H);
        }
        return p;
    }
    Place WholeScreen() {
        const test_support::ScreenSize screen = test_support::ScreenSizeNow();
        return {0, 0, screen.Width, screen.Height};
    }
    unsigned long Id() { return std::stoul(Window); }
    // Waits for the window to stand at `place` and stay there a while.
    bool SettlesAt(const Place& place, std::chrono::milliseconds limit = 5s) {
        return WaitFor([&] { return PlaceNow() == place; }, limit) &&
               !WaitFor([&] { return !(PlaceNow() == place); }, 700ms);
    }

    bool StartInFullScreen = false;
    std::string Program = HALVORNE_BINARY_DIR "/app/halvorne";
    std::vector<std::pair<std::string, std::string>> Variables; // for the game, beyond ours
    fs::path Folder;
    std::vector<PictureData> Pictures;
    pid_t Game = -1;
    bool Ended = false;
    std::string Window;
    int Left = 0, Top = 0;
};

} // namespace

TEST_F(RealGame, EscOpensTheExitDialogAndYesEndsTheProgramWithStatusZero) {
    const std::string settings = Config();
    ASSERT_FALSE(settings.empty()) << "start-up writes the settings once";
    EXPECT_LT(ExitDialogShown(), 0.2);
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor([&] { return ExitDialogShown() > 0.9; }, 5s));
    Keep("input_window_exit_dialog");
    EXPECT_EQ(Output("xdotool getwindowname " + Window), "Halvorne [Pause]");

    Click(300, 360);
    EXPECT_EQ(WaitForEnd(10s), 0);
    EXPECT_EQ(Config(), settings) << "quitting writes nothing";
}

TEST_F(RealGame, ACloseRequestOpensTheExitDialogInsteadOfEndingTheProgram) {
    ASSERT_TRUE(SendCloseRequest(std::stoul(Window)));
    ASSERT_TRUE(WaitFor([&] { return ExitDialogShown() > 0.9; }, 5s));
    EXPECT_EQ(WaitForEnd(500ms), -1) << "the program goes on";
    ASSERT_TRUE(SendCloseRequest(std::stoul(Window)));
    EXPECT_EQ(WaitForEnd(500ms), -1);

    Click(500, 360); // No: back to the main menu, without the dialog
    ASSERT_TRUE(WaitFor([&] { return ExitDialogShown() < 0.2; }, 5s));
    EXPECT_GT(Shows("Start Game_n", 514, 118), 0.9);
    EXPECT_EQ(WaitForEnd(200ms), -1);
}

TEST_F(RealGame, AClickOnTheColumnsOptionsShowsTheOptionsPanel) {
    EXPECT_LT(Shows("menuPodmenu", 17, 117), 0.3);
    Xdo("mousemove --window " + Window + " 600 210");
    ASSERT_TRUE(WaitFor([&] { return Shows("Options_d", 514, 188) > 0.9; }, 5s))
        << "the entry is highlighted under the pointer";
    Xdo("click 1");
    ASSERT_TRUE(WaitFor([&] { return Shows("menuPodmenu", 17, 117) > 0.6; }, 5s));
    Keep("input_window_options");
    EXPECT_GT(Shows("Options_Back_n", 187, 523), 0.9);
    EXPECT_EQ(WaitForEnd(100ms), -1);
}

// The best share of the submarine's pixels shown at X 20, over every frame of
// its picture and every depth of the play area.
double SubmarineShown(const Surface& shot, const PictureData& car) {
    double best = 0;
    for (int frame = 0; frame < car.FrameTotal; ++frame) {
        PictureData one = car;
        const auto frameSize = std::size_t(car.FrameWidth * car.FrameHeight);
        one.Pixels.assign(car.Pixels.begin() + std::ptrdiff_t(frameSize * std::size_t(frame)),
                          car.Pixels.begin() + std::ptrdiff_t(frameSize * std::size_t(frame + 1)));
        for (int y = 70; y <= 520; ++y)
            best = std::max(best, Shown(shot, one, 20, y));
    }
    return best;
}

int DifferentPixels(const Surface& a, const Surface& b) {
    int n = 0;
    for (int y = 100; y < 450; y += 2)
        for (int x = 100; x < 700; x += 2)
            n += (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu);
    return n;
}

int BlackPixels(const Surface& shot) {
    int n = 0;
    for (int y = 0; y < 600; y += 4)
        for (int x = 0; x < 794; x += 4)
            n += (shot.At(x, y) & 0xFFFFFFu) == 0;
    return n;
}

TEST_F(RealGame, EnterStartsLevelOneWithTheSubmarineThePanelAndAScrollingSea) {
    Xdo("key Return");
    Xdo("keydown Right");
    std::this_thread::sleep_for(1s);
    // Until it first goes faster than 2 the new submarine blinks.
    double submarine = 0;
    Surface shot;
    WaitFor(
        [&] {
            shot = Shot();
            submarine = SubmarineShown(shot, Picture("All_car"));
            return submarine > 0.9;
        },
        4s);
    test_support::WritePng(std::string(HALVORNE_BINARY_DIR) + "/game_window_level1.png", shot);
    EXPECT_GT(submarine, 0.9) << "the submarine at X 20";
    // The score, speed, lives and level texts lie over the panel.
    EXPECT_GT(Shown(shot, Picture("panel"), 0, 0), 0.8);
    // The black level banner alone gives some 50 of the 29850 samples.
    EXPECT_LT(BlackPixels(shot), 500) << "the sea, not a black screen";
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(DifferentPixels(shot, Shot()), 1000) << "the world scrolls";
    Xdo("keyup Right");
}

TEST_F(RealGame, AltEnterTwiceComesBackAsTheSameWindowWithItsFrameAtItsPlace) {
    const Place window = PlaceNow();
    ASSERT_EQ(window.W, 794);
    const bool managed = WindowManagerRunningForTest();
    EXPECT_EQ(test_support::FrameExtentsOf(Id()).Any(), managed);
    for (int round = 0; round < 2; ++round) {
        Xdo("key alt+Return");
        ASSERT_TRUE(SettlesAt(WholeScreen())) << "full screen, round " << round;
        Xdo("key alt+Return");
        ASSERT_TRUE(SettlesAt(window)) << "back in the window, round " << round;
        EXPECT_EQ(test_support::FrameExtentsOf(Id()).Any(), managed)
            << "a window manager's frame comes back with the window";
    }
    ASSERT_TRUE(WaitFor([&] { return Shows("Start Game_n", 514, 118) > 0.9; }, 5s));
}

TEST_F(RealGame, AnUncoveredWindowWithoutTheFocusShowsTheGameAgain) {
    // A small window away from the game takes the focus and keeps it; a plain
    // white one lies over the game for a while. Neither is the window
    // manager's, so it neither frames nor places them.
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    auto open = [&](int x, int y, unsigned w, unsigned h) {
        const ::Window made = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0,
                                            CopyFromParent, InputOutput, CopyFromParent,
                                            CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, made);
        return made;
    };
    const ::Window focus = open(0, 0, 8, 8);
    const ::Window cover = open(Left, Top, 794, 600);
    XSync(display, False);
    std::this_thread::sleep_for(200ms);
    XSetInputFocus(display, focus, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(WaitFor(
        [&] { return Output("xdotool getwindowname " + Window) == "Halvorne [Pause]"; }, 5s));
    EXPECT_TRUE(WaitFor([&] { return Shot().At(300, 300) == 0xFFFFFFFFu; }, 5s));
    XDestroyWindow(display, cover);
    XSync(display, False);

    EXPECT_TRUE(WaitFor([&] { return Shows("Start Game_n", 514, 118) > 0.9; }, 5s))
        << "the last frame is shown again although no tick runs";
    EXPECT_EQ(Output("xdotool getwindowname " + Window), "Halvorne [Pause]");
    XDestroyWindow(display, focus);
    XCloseDisplay(display);
}

TEST_F(RealGame, AResizeFromOutsideGoesBackTo794By600) {
    const Place window = PlaceNow();
    Xdo("windowsize " + Window + " 900 700");
    // The window manager's answer comes after xdotool returns; the game takes
    // the size back a quarter-second after it has settled.
    WaitFor([&] { return !(PlaceNow() == window); }, 2s);
    EXPECT_TRUE(SettlesAt(window));
}

// Maximising is the other way into full screen: by the window manager's
// request, or by a double click on the title bar. The way back is Alt+Enter,
// and it gives a normal window.
TEST_F(RealGame, AMaximisedWindowBecomesFullScreenAndComesBackNormal) {
    if (!WindowManagerRunningForTest()) GTEST_SKIP() << "only a window manager maximises";
    EXPECT_TRUE(
        test_support::HasAtom(Id(), "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"))
        << "the frame offers to maximise";
    const Place window = PlaceNow();
    const test_support::FrameExtents frame = test_support::FrameExtentsOf(Id());
    const struct {
        const char* Way;
        std::function<void()> Maximise;
    } ways[] = {
        {"the window manager's request", [&] { test_support::RequestMaximise(Id()); }},
        {"a double click on the title bar",
         [&] {
             Xdo("mousemove " + std::to_string(window.X + 300) + " " +
                 std::to_string(window.Y - frame.Top / 2));
             Xdo("click --repeat 2 --delay 80 1");
         }},
    };
    for (const auto& way : ways) {
        way.Maximise();
        ASSERT_TRUE(SettlesAt(WholeScreen())) << way.Way;
        EXPECT_TRUE(test_support::HasAtom(Id(), "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"));
        EXPECT_FALSE(test_support::HasAtom(Id(), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
        Xdo("key alt+Return");
        ASSERT_TRUE(SettlesAt(window)) << way.Way;
        EXPECT_FALSE(test_support::HasAtom(Id(), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"))
            << "a normal window, not a maximised one";
        EXPECT_TRUE(test_support::FrameExtentsOf(Id()).Any());
        Xdo("mousemove --window " + Window + " 100 100");
    }
}

class RealGameInFullScreen : public RealGame {
  protected:
    void SetUp() override {
        StartInFullScreen = true;
        RealGame::SetUp();
    }
};

TEST_F(RealGameInFullScreen, StartsCoveringTheScreenFromItsCornerAndAltEnterGivesTheWindow) {
    EXPECT_TRUE(SettlesAt(WholeScreen()));
    Keep("input_window_full_screen_start");
    Xdo("key alt+Return");
    ASSERT_TRUE(WaitFor([&] { return PlaceNow().W == 794; }, 5s));
    // The frame comes with the window manager's answer, a moment after the size.
    EXPECT_TRUE(WaitFor(
        [&] { return test_support::FrameExtentsOf(Id()).Any() == WindowManagerRunningForTest(); },
        5s))
        << "the window has its frame";
    ReadPlace();
    EXPECT_TRUE(WaitFor([&] { return Shows("Start Game_n", 514, 118) > 0.9; }, 5s));
}

namespace {

// The program built once more, whose score requests go to the stand-in server
// on 127.0.0.1, started before the game on a port the system chose, which the
// game is told through its environment.
class ScoredGame : public RealGame {
  protected:
    ScoredGame() { Program = HALVORNE_BINARY_DIR "/tests/halvorne_standin_scores"; }

    void SetUp() override {
        try {
            Server = std::make_unique<test_support::StandInServer>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        Variables = {{"HALVORNE_STANDIN_SCORE_PORT", std::to_string(Server->Port())}};
        RealGame::SetUp();
    }

    // The decoded lines of Config.cfg, without the filling.
    std::vector<std::string> ConfigLines() {
        std::vector<std::string> lines;
        std::istringstream in(Config());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string value = DecodeText(line);
            while (!value.empty() && value.back() == '%')
                value.pop_back();
            lines.push_back(value);
        }
        return lines;
    }
    // The table in Config.cfg: rank k's name on line 6 + 2(k - 1), its score below.
    std::vector<std::pair<std::string, int>> StoredTable() {
        const std::vector<std::string> lines = ConfigLines();
        std::vector<std::pair<std::string, int>> table;
        for (std::size_t k = 0; k < 10 && 6 + 2 * k < lines.size(); ++k)
            table.emplace_back(lines[5 + 2 * k], std::stoi(lines[6 + 2 * k]));
        return table;
    }

    // Plays as a careless player would, until the game-over picture shows: full
    // speed, up and down by turns, a torpedo every half second.
    bool PlayUntilGameOver(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        bool over = false, down = true, kept = false;
        Xdo("keydown Right");
        while (!over && !HasFatalFailure() && std::chrono::steady_clock::now() < end) {
            const std::string key = down ? "Down" : "Up";
            Xdo("keydown " + key);
            for (int i = 0; i < 3 && !over; ++i) {
                std::this_thread::sleep_for(500ms);
                Xdo("key ctrl");
                const auto looked = std::chrono::steady_clock::now();
                over = Shows("gameOver", 0, 0) > 0.9;
                if (!over) LastSeenPlaying = looked;
            }
            Xdo("keyup " + key);
            down = !down;
            if (!kept && !over) Keep("whole_game_1_playing");
            kept = true;
        }
        Xdo("keyup Right");
        return over;
    }

    std::unique_ptr<test_support::StandInServer> Server;
    // When a shot last showed the game still going: the game-over screen came
    // after it, however late the shot that saw it was.
    std::chrono::steady_clock::time_point LastSeenPlaying;

    void OpenHighScores() {
        Click(600, 280);
        ASSERT_TRUE(WaitFor([&] { return Shows("HighScore_head", 42, 168) > 0.9; }, 5s));
        Xdo("mousemove --window " + Window + " 100 100");
        std::this_thread::sleep_for(300ms);
    }
};

// Pixels of the table's row of a rank (1 to 10) that differ between two shots.
int RowDifference(const Surface& a, const Surface& b, int rank) {
    int n = 0;
    for (int y = 198 + 30 * (rank - 1); y < 198 + 30 * rank; ++y)
        for (int x = 42; x < 482; ++x)
            n += (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu);
    return n;
}

// Pixels where the black text of the name and the score (from x 150 on)
// differs between rank `rankA`'s row in one shot and rank `rankB`'s in another.
// The rows' backgrounds differ, so only the text's dark pixels are compared.
int NameAndScoreDifference(const Surface& a, int rankA, const Surface& b, int rankB) {
    const auto dark = [](std::uint32_t p) {
        return int(p & 255) + int((p >> 8) & 255) + int((p >> 16) & 255) < 300;
    };
    int n = 0;
    for (int dy = 0; dy < 30; ++dy)
        for (int x = 150; x < 482; ++x)
            n += dark(a.At(x, 198 + 30 * (rankA - 1) + dy)) !=
                 dark(b.At(x, 198 + 30 * (rankB - 1) + dy));
    return n;
}

// The names of the files opened in a folder since the last call.
class OpenedFiles {
  public:
    explicit OpenedFiles(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    }
    ~OpenedFiles() { ::close(fd_); }
    std::vector<std::string> Since() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len) names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

  private:
    int fd_;
};

} // namespace

// The port reaches the test build through its environment, and only that
// build: the game players run does not even hold the variable's name.
TEST(StandInScoreBuild, ReadsItsPortFromItsEnvironmentAndSaysWhenItIsMissing) {
    const std::string program = HALVORNE_BINARY_DIR "/tests/halvorne_standin_scores";
    const std::string message =
        "halvorne: HALVORNE_STANDIN_SCORE_PORT must name the stand-in score server's port (1 to "
        "65535), not '";
    struct Case {
        const char* setting;
        std::string said;
    };
    const Case cases[] = {
        {"-u HALVORNE_STANDIN_SCORE_PORT", message + "'"},
        {"HALVORNE_STANDIN_SCORE_PORT=", message + "'"},
        {"HALVORNE_STANDIN_SCORE_PORT=0", message + "0'"},
        {"HALVORNE_STANDIN_SCORE_PORT=65536", message + "65536'"},
        {"HALVORNE_STANDIN_SCORE_PORT=80x", message + "80x'"},
        {"HALVORNE_STANDIN_SCORE_PORT=-1", message + "-1'"},
    };
    for (const Case& c : cases) {
        const test_support::CommandResult run = test_support::RunCommand(
            std::string("env ") + c.setting + " '" + program + "' 2>&1 </dev/null", 20s);
        EXPECT_EQ(run.Failure, "") << c.setting;
        EXPECT_EQ(run.ExitCode, 1) << c.setting;
        EXPECT_EQ(run.Output, c.said) << c.setting;
    }

    std::ifstream game(HALVORNE_BINARY_DIR "/app/halvorne", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(game), {});
    ASSERT_GT(bytes.size(), 100000u);
    EXPECT_EQ(bytes.find("HALVORNE_STANDIN_SCORE_PORT"), std::string::npos);
}

// A whole game as a player meets it: Enter on the main menu, play until the
// last life is lost, the game-over screen with its music, the name panel after
// five seconds, the result sent to the score server, the new entry in the
// table with the entries below it moved down, and the table kept over a
// restart.
TEST_F(ScoredGame, AWholeGameFromTheMenuToTheHighScoreTableAndTheScoreServer) {
    Server->SetMode("ok");

    // The built-in table: ANONYMOUS with 3000, 2500, 2000, 1500, 1000, 500, 400,
    // 300, 200 and 100.
    const int builtIn[] = {3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200, 100};
    OpenHighScores();
    const Surface tableBefore = Shot();
    Keep("whole_game_0_table_before");
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor([&] { return Shows("HighScore_head", 42, 168) < 0.2; }, 5s));

    OpenedFiles music(Folder / "Music");
    const PictureData& panel = Picture("Enter_Name");
    const int panelX = (800 - panel.FrameWidth) / 2, panelY = (600 - panel.FrameHeight) / 2;
    // A score of 100 or less opens no panel: then another game.
    bool panelOpen = false;
    for (int game = 1; game <= 3 && !panelOpen; ++game) {
        Xdo("key Return");
        ASSERT_TRUE(PlayUntilGameOver(100s)) << "game " << game << " did not end";
        Keep("whole_game_2_game_over");
        std::this_thread::sleep_for(300ms);
        const std::vector<std::string> opened = music.Since();
        EXPECT_NE(std::find(opened.begin(), opened.end(), "3.xm"), opened.end())
            << "the game-over music is loaded";
        EXPECT_LT(Shows("Enter_Name", panelX, panelY), 0.2) << "no panel during the pause";
        panelOpen = WaitFor([&] { return Shows("Enter_Name", panelX, panelY) > 0.8; }, 7s);
        // Measured from a moment before the game ended, so a busy machine can
        // only make it longer: the panel's own five seconds less a frame.
        const auto pause = std::chrono::steady_clock::now() - LastSeenPlaying;
        if (panelOpen) {
            EXPECT_GE(pause, 4900ms) << "the panel opens after five seconds";
        } else {
            Xdo("key Return"); // back to the main menu for another game
            ASSERT_TRUE(WaitFor([&] { return Shows("gameOver", 0, 0) < 0.2; }, 5s));
        }
    }
    ASSERT_TRUE(panelOpen) << "three games without a score above 100";

    Xdo("key --delay 100 s k i p p e r");
    Click(241, 394); // the send-result box
    ASSERT_TRUE(WaitFor([&] { return Shows("Enter_Name_Send", 201, 358) > 0.9; }, 5s));
    std::this_thread::sleep_for(300ms);
    Keep("whole_game_3_name_panel");
    Xdo("key Return");
    ASSERT_TRUE(WaitFor([&] { return Shows("HighScore_head", 42, 168) > 0.9; }, 10s));
    Xdo("mousemove --window " + Window + " 100 100");
    std::this_thread::sleep_for(300ms);
    const Surface tableAfter = Shot();
    Keep("whole_game_4_table_after");

    // The new entry takes the first rank, from the top, whose score is not
    // above it; the entries from there move one place down and the tenth
    // leaves the table.
    const auto table = StoredTable();
    ASSERT_EQ(table.size(), 10u) << Config();
    int score = -1, rank = 0;
    for (int k = 1; k <= 10; ++k)
        if (table[std::size_t(k - 1)].first == "SKIPPER") score = table[std::size_t(k - 1)].second;
    ASSERT_GT(score, 100) << "the new entry is in Config.cfg";
    while (rank < 9 && builtIn[rank] > score)
        ++rank;
    ++rank;
    for (int k = 1; k <= 10; ++k) {
        const auto& [name, value] = table[std::size_t(k - 1)];
        if (k == rank) {
            EXPECT_EQ(name, "SKIPPER");
            EXPECT_EQ(value, score);
            EXPECT_GT(RowDifference(tableBefore, tableAfter, k), 100) << "rank " << k;
        } else {
            const int was = k < rank ? k : k - 1;
            EXPECT_EQ(name, "ANONYMOUS") << "rank " << k;
            EXPECT_EQ(value, builtIn[was - 1]) << "rank " << k;
            if (k < rank)
                EXPECT_EQ(RowDifference(tableBefore, tableAfter, k), 0) << "rank " << k;
            else
                EXPECT_EQ(NameAndScoreDifference(tableBefore, was, tableAfter, k), 0)
                    << "rank " << k << " shows what rank " << was << " showed";
        }
    }

    // The version request, then the result, with the first reply's cookie, to
    // the host the build names. A first start has no country. The payload's
    // first 25 bytes, "type=0|name=SKIPPER|score", are these 40 symbols; what
    // follows depends on the score.
    std::string rest = "=" + std::to_string(score) + "|key=" HALVORNE_SCORE_KEY "|p=|add=|z=";
    while ((25 + rest.size()) % 5)
        rest += '0';
    const std::string code =
        "HS9FEMQWPA5P9UBJK057PN8Q4ACD40G9HJSY59GV" + test_support::ReferenceEncode(rest);
    const std::string host = "Host: " HALVORNE_SCORE_SERVER_HOST "\n";
    const std::string agent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\n";
    const std::string accept = "Content-Type: text/html\nAccept: text/html, */*\n";
    EXPECT_EQ(Server->Requests(),
              (std::vector<std::string>{
                  "GET /cgi/version.pl?version&prg=Halvorne HTTP/1.1\n" + host + agent + accept,
                  "GET /cgi/version.pl?hs&prg=Halvorne&inf=" + code + " HTTP/1.1\n" + host + agent +
                      "Cookie: session=abc123\n" + accept,
              }));

    // Back to the main menu, quit through the exit dialog, and start again.
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor([&] { return Shows("HighScore_head", 42, 168) < 0.2; }, 5s));
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor([&] { return ExitDialogShown() > 0.9; }, 5s));
    Click(300, 360);
    ASSERT_EQ(WaitForEnd(10s), 0);
    Launch();
    EXPECT_EQ(StoredTable(), table) << "Config.cfg keeps the table over a restart";
    OpenHighScores();
    const Surface tableRestarted = Shot();
    Keep("whole_game_5_table_after_restart");
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(RowDifference(tableAfter, tableRestarted, k), 0) << "rank " << k;
}
