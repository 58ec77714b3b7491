// Pictures of every front-end screen in the real face, written into the build
// folder (screens/*.png) for a person to look at, with a few pixels checked.
// The pictures come from the generated data when the run folder holds it, else
// from the fixture's solid-coloured pictures.

#include "tests/screens/screen_fixture.h"

#include "platform/backend/sdl_platform.h"
#include "scores/high_scores.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path OutputFolder = fs::path(HALVORNE_BINARY_DIR) / "screens";
const fs::path GeneratedPictures = fs::path(HALVORNE_BINARY_DIR) / "run/Data/GraphicsMenu.dxg";

bool IsWhite(std::uint32_t pixel) {
    return (pixel & 0xFFFFFFu) == 0xFFFFFFu;
}
bool IsBlack(std::uint32_t pixel) {
    return (pixel & 0xFFFFFFu) == 0;
}

struct Box {
    int Left, Top, Width, Height;
};

int CountPixels(const Surface& surface, const Box& box, bool (*test)(std::uint32_t)) {
    int n = 0;
    for (int y = box.Top; y < box.Top + box.Height; ++y)
        for (int x = box.Left; x < box.Left + box.Width; ++x)
            n += test(surface.At(x, y));
    return n;
}

class ScreenPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        Fonts = CreateTtfFontRenderer();
        Window = std::make_unique<shell_test::Shell>(*Fonts, true);
        if (fs::exists(GeneratedPictures))
            fs::copy_file(GeneratedPictures, "Data/GraphicsMenu.dxg",
                          fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Window->Start());
        fs::create_directories(OutputFolder);
    }
    void TearDown() override {
        Window.reset();
        HighScores = DefaultHighScores;
    }

    // Draws two frames (the caret needs one to place itself) and keeps the second.
    const Surface& Picture(const std::string& file) {
        Window->Ticks(2);
        const Surface& frame = Window->Video.LastPresented;
        test_support::WritePng((OutputFolder / file).string(), frame);
        return frame;
    }
    TMainForm& F() { return Window->F(); }

    std::unique_ptr<IFontRenderer> Fonts;
    std::unique_ptr<shell_test::Shell> Window;
};

} // namespace

TEST_F(ScreenPictures, HelpPagesShowTheirTitleAndLinesAndTheAboutPageItsIcon) {
    Surface firstPage;
    for (int page : {1, 2, 3}) {
        F().HelpPage = page;
        F().SwitchScreen(TGameScreen::gsHelp);
        const Surface& frame = Picture("help_page" + std::to_string(page) + ".png");
        // "HELP" in white at (218, 120), the page's heading in black at y 162.
        EXPECT_GT(CountPixels(frame, {218, 120, 60, 27}, IsWhite), 40) << page;
        EXPECT_GT(CountPixels(frame, {80, 162, 400, 22}, IsBlack), 40) << page;
        if (page == 1) firstPage = frame;
    }
    // The icon at (100, 280) stands where page 1 has only the panel and a line's end.
    const Surface& about = Window->Video.LastPresented;
    int changed = 0;
    for (int y = 300; y < 400; ++y)
        for (int x = 110; x < 210; ++x)
            changed += about.At(x, y) != firstPage.At(x, y);
    EXPECT_GT(changed, 2000);
}

// A white word drawn over its black twin in the label hides it wholly: a pixel
// left pure black shows the two texts out of step.
TEST_F(ScreenPictures, OptionsWhiteChoicesCoverTheirBlackWords) {
    struct Word {
        const char* Text;
        int X, Y;
    };
    struct Settings {
        bool FullScreen, Music, Sound;
        const char* File;
        Word Words[3];
    };
    const Settings cases[] = {
        {false,
         true,
         false,
         "options.png",
         {{"WINDOW", 175, 255}, {"ON", 151, 285}, {"OFF", 219, 315}}},
        {true,
         false,
         true,
         "options_other_choices.png",
         {{"FULL SCREEN", 301, 255}, {"OFF", 208, 285}, {"ON", 162, 315}}},
    };
    for (const Settings& c : cases) {
        SCOPED_TRACE(c.File);
        F().Edit1.Text = "NORWAY";
        F().GameFullScreen.Checked = c.FullScreen;
        F().GameMusic.Checked = c.Music;
        F().GameSound.Checked = c.Sound;
        F().SwitchScreen(TGameScreen::gsOptions);
        F().GamegoEdit.Checked = true; // show the caret too
        F().CaretBlink = 30;
        const Surface& frame = Picture(c.File);
        TCanvas& canvas = F().TextCanvas();
        canvas.Font.Size = 18;
        for (const Word& w : c.Words) {
            const Box box{w.X, w.Y, canvas.TextPixelWidth(w.Text), PixelHeightOfPoints(18)};
            EXPECT_GT(CountPixels(frame, box, IsWhite), 30) << w.Text;
            EXPECT_EQ(CountPixels(frame, box, IsBlack), 0) << w.Text;
        }
        EXPECT_GT(CountPixels(frame, {269, 343, 100, 24}, IsBlack), 40) << "the country";
    }
}

// The white words keep the places measured for the original face; this face,
// hinted alike and unkerned, puts the label's words exactly there.
TEST_F(ScreenPictures, OptionsWordPositionsMatchTheLabelsInThisFace) {
    TCanvas& canvas = F().TextCanvas();
    canvas.Font.Size = 18;
    struct Word {
        const char* Before;
        int X;
    };
    for (const Word& w :
         {Word{"DISPLAY: WINDOW \\ ", 301}, Word{"DISPLAY: ", 175}, Word{"MUSIC: ", 151},
          Word{"MUSIC: ON \\ ", 208}, Word{"SOUND: ", 162}, Word{"SOUND: ON \\ ", 219}})
        EXPECT_EQ(62 + canvas.TextPixelWidth(w.Before), w.X) << w.Before;
}

TEST_F(ScreenPictures, HighScoreTableAndItsDialogs) {
    HighScores[0] = {"CAPTAIN", 12345};
    F().SwitchScreen(TGameScreen::gsHighScore);
    const Surface& table = Picture("high_scores.png");
    EXPECT_GT(CountPixels(table, {170, 120, 150, 27}, IsWhite), 60);
    EXPECT_GT(CountPixels(table, {85, 198, 320, 26}, IsBlack), 60) << "row 1";
    EXPECT_GT(CountPixels(table, {85, 468, 320, 26}, IsBlack), 40) << "row 10";

    F().GameClearHighScoreClick();
    const Surface& cleared = Picture("high_scores_clear_dialog.png");
    EXPECT_EQ(CountPixels(cleared, {170, 120, 150, 27}, IsWhite), 0) << "no title";
    F().GameClearHighScoreClick();
    F().GameMainExitClick();
    const Surface& exit = Picture("high_scores_exit_dialog.png");
    EXPECT_GT(CountPixels(exit, {170, 120, 150, 27}, IsWhite), 60) << "the title stays";
    EXPECT_EQ(CountPixels(exit, {85, 468, 320, 26}, IsBlack), 0) << "no row 10";
}

TEST_F(ScreenPictures, GameOverPauseAndNamePanel) {
    F().Score = 4321;
    F().Edit2.Text = "CAPTAIN";
    F().SwitchScreen(TGameScreen::gsGameOver);
    const Surface& pause = Picture("game_over_pause.png");
    EXPECT_EQ(CountPixels(pause, {300, 210, 200, 27}, IsBlack), 0) << "no score yet";
    Window->RunFor(5000);
    F().GameSendResultClick();
    F().GamegoEdit.Checked = true;
    F().CaretBlink = 30;
    const Surface& panel = Picture("game_over_name.png");
    EXPECT_GT(CountPixels(panel, {340, 210, 120, 27}, IsBlack), 60) << "the score";
    EXPECT_GT(CountPixels(panel, {300, 310, 200, 27}, IsBlack), 60) << "the name";
}
