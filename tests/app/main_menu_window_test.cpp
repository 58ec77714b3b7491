// The game itself in a real window: started from a run folder with the
// generated data, as a player starts it.

#include "platform/backend/sdl_platform.h"
#include "platform/picture_list.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Geometry {
    int X = -1, Y = -1, W = -1, H = -1;
    bool Found() const { return W > 0; }
};

Geometry FindWindow(const std::string& name) {
    Geometry g;
    FILE* p = popen(("xwininfo -name '" + name + "' 2>/dev/null").c_str(), "r");
    if (!p) return g;
    char line[256];
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "  Absolute upper-left X: %d", &g.X);
        std::sscanf(line, "  Absolute upper-left Y: %d", &g.Y);
        std::sscanf(line, "  Width: %d", &g.W);
        std::sscanf(line, "  Height: %d", &g.H);
    }
    pclose(p);
    return g;
}

// A copy of the generated run folder, so the test's Config.cfg stays its own.
fs::path FreshRunFolder() {
    fs::path source = fs::path(HALVORNE_BINARY_DIR) / "run";
    fs::path run = fs::temp_directory_path() / ("halvorne_game_" + std::to_string(getpid()));
    fs::remove_all(run);
    fs::create_directories(run);
    fs::copy(source / "Data", run / "Data", fs::copy_options::recursive);
    fs::copy(source / "Music", run / "Music", fs::copy_options::recursive);
    return run;
}

// The share of the column's opaque picture pixels that the screen shows as drawn.
double ColumnMatch(const TDXImageList& pictures, const Surface& shot) {
    static const char* names[] = {"Start Game_n", "Options_n",        "High Score_n",
                                  "Help_n",       "Visit Web Site_n", "Exit_n"};
    int matching = 0, opaque = 0;
    for (int entry = 0; entry < 6; ++entry) {
        PicturePtr p = pictures.FindPicture(names[entry]);
        for (int y = 0; y < p->FrameHeight; y += 3)
            for (int x = 0; x < p->FrameWidth && 514 + x < shot.Width; x += 3) {
                std::uint32_t px = p->Row(y)[x];
                if ((px >> 24) != 255) continue;
                ++opaque;
                std::uint32_t got = shot.At(514 + x, 118 + 70 * entry + y);
                int d = std::abs(int((got >> 16) & 255) - int((px >> 16) & 255)) +
                        std::abs(int((got >> 8) & 255) - int((px >> 8) & 255)) +
                        std::abs(int(got & 255) - int(px & 255));
                if (d <= 12) ++matching;
            }
    }
    return opaque > 1000 ? double(matching) / opaque : 0.0;
}

} // namespace

TEST(GameWindow, StartsOnTheMainMenuInA794By600WindowTitledHalvorne) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path game = fs::path(HALVORNE_BINARY_DIR) / "app" / "halvorne";
    ASSERT_TRUE(fs::exists(fs::path(HALVORNE_BINARY_DIR) / "run" / "Data" / "GraphicsMenu.dxg"))
        << "the run folder is made by `make data`";
    const fs::path run = FreshRunFolder();
    TDXImageList pictures;
    pictures.LoadPictures((run / "Data" / "GraphicsMenu.dxg").string());

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(run.c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    Geometry g;
    for (int i = 0; i < 200 && !g.Found(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g = FindWindow("Halvorne");
    }
    // The menu is on the screen within a few frames; a slow machine gets time.
    Surface shot;
    double matched = 0;
    for (int attempt = 0; attempt < 40 && g.Found() && matched < 0.95; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        g = FindWindow("Halvorne"); // a window manager moves it into its frame
        if (CaptureScreenForTest(g.X, g.Y, g.W, g.H, shot)) matched = ColumnMatch(pictures, shot);
    }
    EXPECT_EQ(test_support::EndChild(child, "the game"), "");

    ASSERT_TRUE(g.Found()) << "no window titled Halvorne appeared";
    EXPECT_EQ(g.W, 794);
    EXPECT_EQ(g.H, 600);
    ASSERT_EQ(shot.Width, 794);
    test_support::WritePng((fs::path(HALVORNE_BINARY_DIR) / "main_menu_window.png").string(), shot);
    EXPECT_TRUE(fs::is_regular_file(run / "Config.cfg")) << "every start writes the settings";
    EXPECT_GT(matched, 0.95) << "the column's entries stand where their pictures say";
    fs::remove_all(run);
}
