// The whole game in a real window on the X server, driven from outside as a
// player would drive it: keys and the pointer through xdotool, a close request
// as the window manager sends it, and screenshots read back from the server.

#include "platform/backend/sdl_platform.h"
#include "platform/dxg_format.h"
#include "platform/surface.h"
#include "scores/codec.h"
#include "tests/support/desktop.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a shell command prints, without its last line break.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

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
        ASSERT_EQ(std::system(generate.c_str()), 0) << generate;
        ColorTable256 colours;
        for (const char* list : {"Data/GraphicsMenu.dxg", "Data/GraphicsMain.dxg"})
            for (PictureData& p : ReadDxgFile((Folder / list).string(), colours))
                Pictures.push_back(std::move(p));
        if (StartInFullScreen) {
            std::ofstream settings(Folder / "Config.cfg", std::ios::binary);
            settings << EncodeText("trueX") << "\r\n"; // anything but "false": full screen
        }

        Game = ::fork();
        ASSERT_GE(Game, 0);
        if (Game == 0) {
            if (::chdir(Folder.c_str()) != 0) ::_exit(126);
            ::setenv("SDL_AUDIODRIVER", "dummy", 0);
            const std::string program = std::string(HALVORNE_BINARY_DIR) + "/app/halvorne";
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(WaitFor(
            [&] {
                Window = Output("xdotool search --onlyvisible --name '^Halvorne$' 2>/dev/null");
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
            ::kill(Game, SIGKILL);
            ::waitpid(Game, nullptr, 0);
        }
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }

    void Xdo(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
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
    EXPECT_EQ(test_support::FrameExtentsOf(Id()).Any(), WindowManagerRunningForTest())
        << "the window has its frame";
    ReadPlace();
    EXPECT_TRUE(WaitFor([&] { return Shows("Start Game_n", 514, 118) > 0.9; }, 5s));
}
