// Every text of the game against the art it sits on, measured from the
// generated pictures: the texts the screens write (their colours, sizes and
// places are the game's design) and the words drawn into the pictures
// themselves. Each must reach 4.5:1, and 7:1 when it is under 12 pixels high
// (its font's pixel size: the canvas's 8 points and less, an SVG's font-size).
// The composed screens, texts written, go to the build folder
// (text_contrast/*.png) for a person to look at, with every ratio measured
// (text_contrast/<test>.txt).

#include "tests/support/png_file.h"
#include "tests/tools/picture_test_support.h"
#include "tests/tools/text_contrast.h"

#include "platform/backend/sdl_platform.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

using namespace picture_test_support;
using namespace text_contrast;

namespace {

const fs::path OutputFolder = fs::path(HALVORNE_BINARY_DIR) / "text_contrast";

double Required(double pixelHeight) {
    return pixelHeight < 12 ? 7.0 : 4.5;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');) {
        field.erase(0, field.find_first_not_of(' '));
        field.erase(field.find_last_not_of(' ') + 1);
        fields.push_back(field);
    }
    return fields;
}

// One text drawn into a picture: the picture's row name, the text's index among
// the picture's texts, what it says, its paint and size.
struct ArtText {
    std::string Picture, Svg;
    std::size_t Index;
    SvgText Text;
};

// A text the screens write: where (top-left corner), in what size (points)
// and colour.
struct ScreenText {
    int X, Y, Points;
    TColor Colour;
    const char* Text;
    bool Centred = false; // X is the centre
};

class TextContrast : public ::testing::Test {
  protected:
    // The generator runs once over the real index and, beside each picture that
    // holds words, that picture without its words ("name~ground") and with only
    // one of them ("name~3").
    static void SetUpTestSuite() {
        const fs::path pictures = fs::path(HALVORNE_SOURCE_DIR) / "assets" / "pictures";
        const std::string index = ReadText(pictures / "index.txt");
        std::string fixture = index + "\n# Variants without words\n";
        std::map<std::string, std::string> svgs;
        std::stringstream lines(index);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            const auto f = Fields(line);
            if (f.size() != 7) continue;
            const std::string svg = ReadText(pictures / f[6]);
            svgs[f[6]] = svg;
            const auto texts = FindSvgTexts(svg);
            std::vector<std::size_t> words;
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (!texts[i].Underlay) words.push_back(i);
            if (words.empty()) continue;
            auto variant = [&](const std::string& suffix, const std::string& text) {
                const std::string file = "variants/" + f[0] + "~" + suffix + ".svg";
                svgs[file] = text;
                fixture += f[0] + "~" + suffix + " | " + f[1] + " | " + f[2] + " | " + f[3] +
                           " | " + f[4] + " | " + f[5] + " | " + file + "\n";
            };
            variant("ground", WithoutTexts(svg, texts, words));
            for (std::size_t i : words) {
                std::vector<std::size_t> others;
                for (std::size_t j : words)
                    if (j != i) others.push_back(j);
                variant(std::to_string(i), WithoutTexts(svg, texts, others));
                art_->push_back({f[0], svg, i, texts[i]});
            }
        }
        const fs::path assets = FixtureAssets("contrast", fixture, svgs);
        *folder_ = assets.parent_path();
        *result_ = RunGenerator(assets, assets.parent_path() / "run");
        if (result_->ExitCode != 0) return;
        for (const char* list : {"GraphicsMenu.dxg", "GraphicsMain.dxg"})
            for (auto& [name, data] : ReadList(assets.parent_path() / "run" / "Data" / list))
                pictures_->emplace(name, std::make_unique<TPictureItem>(data));
        fonts_ = CreateTtfFontRenderer().release();
        fs::create_directories(OutputFolder);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete fonts_;
        fonts_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(result_->ExitCode, 0) << result_->Errors;
        survey_.open(
            OutputFolder /
            (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt"));
    }

    static const TPictureItem& Picture(const std::string& name) {
        auto it = pictures_->find(name);
        if (it == pictures_->end()) throw std::runtime_error("no picture " + name);
        return *it->second;
    }

    struct Placed {
        const char* Name;
        int X, Y;
    };
    static Surface Compose(const std::vector<Placed>& layers, int w = 800, int h = 600) {
        Surface s(w, h);
        for (const Placed& p : layers)
            DrawPictureFrame(s, Picture(p.Name), 0, p.X, p.Y);
        return s;
    }

    // Measures each text on the ground; writes the ground with the texts on it.
    template <class Ground>
    void Check(const std::string& screen, const std::vector<ScreenText>& texts, Surface shown,
               const Ground& groundAt) {
        for (const ScreenText& t : texts) {
            const int px = PixelHeightOfPoints(t.Points);
            const TextMask mask = fonts_->Render("Arial", px, t.Text);
            const int x =
                t.Centred ? t.X - int(std::nearbyint(fonts_->TextWidth("Arial", px, t.Text) / 2.0))
                          : t.X;
            const Footprint ink = FootprintOfMask(mask, x, t.Y, shown.Width, shown.Height);
            const Reading r = Measure(ink, {Luminance(t.Colour)}, groundAt);
            char line[200];
            std::snprintf(line, sizeof line, "%-12s %5.2f:1 (needs %.1f) %2d px at %d,%d  \"%s\"",
                          screen.c_str(), r.Worst, Required(px), px, r.WorstX, r.WorstY, t.Text);
            Survey(line);
            SCOPED_TRACE(line);
            EXPECT_GT(r.Pixels, 0);
            EXPECT_GE(r.Worst, Required(px));
            DrawTextMask(shown, mask, x, t.Y, t.Colour);
        }
        test_support::WritePng((OutputFolder / (screen + ".png")).string(), shown);
    }

    void Survey(const std::string& line) { survey_ << line << "\n" << std::flush; }

    static inline std::unique_ptr<RunResult> result_ = std::make_unique<RunResult>();
    static inline std::unique_ptr<std::map<std::string, std::unique_ptr<TPictureItem>>> pictures_ =
        std::make_unique<std::map<std::string, std::unique_ptr<TPictureItem>>>();
    static inline std::unique_ptr<std::vector<ArtText>> art_ =
        std::make_unique<std::vector<ArtText>>();
    static inline IFontRenderer* fonts_ = nullptr;
    static inline std::unique_ptr<fs::path> folder_ = std::make_unique<fs::path>();
    std::ofstream survey_;
};

const TColor Teal = RGB(0, 128, 128), Navy = RGB(0, 0, 128);

// The panel of the help, options and high-score screens lies on the menu.
// The three help pages, each under the title "HELP".
const std::vector<ScreenText> HelpOverview = {
    {218, 120, 20, clWhite, "HELP"},
    {80, 162, 16, clBlack, "GAME OVERVIEW AND OBJECTIVES"},
    {40, 190, 11, clBlack, "It's been years that the underwater monster gives no rest"},
    {40, 210, 11, clBlack, "to people. It's sinking submarines, commercial crafts,"},
    {40, 230, 11, clBlack, "and even comes out of the sea on land with no one to stop it."},
    {40, 250, 11, clBlack, "You and your submarine are the stronghold for the whole"},
    {40, 270, 11, clBlack, "humankind. The craft is equipped with high-tech devices and"},
    {40, 290, 11, clBlack, "you're the only one to save the world! The very best humans"},
    {40, 310, 11, clBlack, "have been racking their brains over the creation of your"},
    {40, 330, 11, clBlack, "weapons, and you're chosen as the most experienced, brave and"},
    {40, 350, 11, clBlack, "responsible captain on Earth. The underwater world is full of"},
    {40, 370, 11, clBlack, "dangers and adventures, you're a stranger here, and the monster"},
    {40, 390, 11, clBlack, "is in his home, and not alone. The best defense is an attack!"},
    {40, 410, 11, clBlack, "Go ahead, brave captain!"},
    {40, 430, 11, clBlack, "Welcome to the underwater world!"},
};
const std::vector<ScreenText> HelpControls = {
    {218, 120, 20, clWhite, "HELP"},
    {197, 162, 16, clBlack, "CONTROLS"},
    {40, 190, 16, clBlack, "MENU NAVIGATIONS"},
    {40, 220, 10, clBlack, "Use the cursor keys or mouse to move the menu cursor up and down"},
    {40, 240, 10, clBlack, "Press the \"Enter\" key or any mouse button to enter menu options."},
    {40, 260, 10, clBlack, "Press the \"Left Arrow\", \"Right Arrow\" keys or any mouse button"},
    {40, 280, 10, clBlack, "to change a menu option."},
    {40, 300, 10, clBlack, "Press \"Escape\" to back from the submenu to Main Menu."},
    {40, 380, 16, clBlack, "GAME NAVIGATIONS"},
    {40, 400, 10, clBlack,
     "Use the keys \"Up Arrow\",\"Down Arrow\",\"Left Arrow\" and \"Right Arrow\""},
    {40, 420, 10, clBlack, "to move your submarine."},
    {40, 440, 10, clBlack, "Use the key \"Control\" to fire with your weapons. [bonus]"},
    {40, 460, 10, clBlack, "Use the keys \"P\" to pause or resume the game."},
    {40, 480, 10, clBlack, "Use \"Escape\" key to quit the game to Main Menu."},
    {40, 500, 10, clBlack, "Use \"Alt\"+\"Enter\" keys to change window/full screen modes."},
};
const std::vector<ScreenText> HelpAbout = {
    {218, 120, 20, clWhite, "HELP"},
    {224, 162, 16, clBlack, "ABOUT"},
    {231, 290, 12, clBlack, "Halvorne v.2.0"},
    {231, 310, 10, clBlack, "(c) 2026 The Halvorne project"},
    {231, 330, 10, clBlack, "http://scores.halvorne.invalid/"},
};

// Each setting line: the black label, and either word of it in white.
const std::vector<ScreenText> OptionsTexts = {
    {195, 120, 20, clWhite, "OPTIONS"},
    {269, 343, 18, clBlack, "NORWAY"},
    {62, 255, 18, clBlack, "DISPLAY: WINDOW \\ FULL SCREEN"},
    {301, 255, 18, clWhite, "FULL SCREEN"},
    {175, 255, 18, clWhite, "WINDOW"},
    {62, 285, 18, clBlack, "MUSIC: ON \\ OFF"},
    {151, 285, 18, clWhite, "ON"},
    {208, 285, 18, clWhite, "OFF"},
    {62, 315, 18, clBlack, "SOUND: ON \\ OFF"},
    {162, 315, 18, clWhite, "ON"},
    {219, 315, 18, clWhite, "OFF"},
    {62, 345, 18, clBlack, "YOUR COUNTRY:"},
};

std::vector<ScreenText> HighScoreTexts() {
    std::vector<ScreenText> texts = {{170, 120, 20, clWhite, "HIGH SCORE"}};
    static const char* ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 0; i < 10; ++i) {
        const int y = 198 + 30 * i;
        texts.push_back({85, y, 19, clBlack, ranks[i]});
        texts.push_back({160, y, 19, clBlack, "ANONYMOUS"});
        texts.push_back({362, y, 19, clBlack, "3000"});
    }
    return texts;
}

// The widest score and name the panel can hold, centred on x 400.
const std::vector<ScreenText> NamePanelTexts = {
    {400, 210, 20, clBlack, "2147483647", true},
    {400, 310, 20, clBlack, "WWWWWWWWWW", true},
};

// The numbers in the heads-up fields, at their widest.
const std::vector<ScreenText> HudTexts = {
    {260, 19, 16, Teal, "8888888"}, {471, 19, 16, Teal, "-10"}, {471, 19, 16, Teal, "80"},
    {74, 31, 16, Teal, "10"},       {688, 19, 16, Teal, "88"},  {775, 447, 16, Navy, "10"},
    {775, 397, 16, Navy, "5"},
};

// Written over the sea, whose two layers scroll past under them.
const std::vector<ScreenText> PauseText = {{335, 270, 30, clBlack, "PAUSE"}};
const std::vector<ScreenText> BannerText = {{320, 250, 30, clBlack, "Level 88"}};

} // namespace

TEST_F(TextContrast, PanelTextsOfHelpOptionsAndHighScores) {
    const std::vector<Placed> panel = {{"menu", 0, 0}, {"menuPodmenu", 17, 117}};
    const Surface help = Compose(panel);
    Check("help_page1", HelpOverview, help, StillGround(help));
    Check("help_page2", HelpControls, help, StillGround(help));
    Check("help_page3", HelpAbout, help, StillGround(help));

    auto options = panel;
    options.push_back({"Options_Country", 266, 340});
    const Surface optionsGround = Compose(options);
    Check("options", OptionsTexts, optionsGround, StillGround(optionsGround));

    auto table = panel;
    table.push_back({"HighScore_head", 42, 168});
    for (int i = 0; i < 10; ++i)
        table.push_back({"HighScore_Table_row", 42, 198 + 30 * i});
    const Surface tableGround = Compose(table);
    Check("high_scores", HighScoreTexts(), tableGround, StillGround(tableGround));
}

TEST_F(TextContrast, NamePanelOfTheGameOverScreen) {
    const Surface ground = Compose({{"gameOver", 0, 0}, {"Enter_Name", 200, 150}});
    Check("name_panel", NamePanelTexts, ground, StillGround(ground));
}

TEST_F(TextContrast, HeadsUpNumbers) {
    const Surface ground = Compose(
        {{"background2", 0, 0}, {"ind_guns", 725, 440}, {"ind_shit", 725, 390}, {"panel", 0, 0}});
    Check("hud", HudTexts, ground, StillGround(ground));
}

// The far layer and the near one slide at their own speeds, so under a pixel
// of "PAUSE" any column of either can pass: every pairing of a row's colours
// of both layers is a ground the text meets.
TEST_F(TextContrast, PauseAndLevelBannerOverTheScrollingSea) {
    const TPictureItem& far = Picture("background2");
    const TPictureItem& near = Picture("back");
    std::vector<std::pair<double, double>> range(600, {1e9, -1e9});
    for (int y = 0; y < far.FrameHeight; ++y) {
        std::set<std::uint32_t> under, over;
        for (int x = 0; x < far.FrameWidth; ++x)
            under.insert(far.Row(y)[x] | 0xFF000000u);
        for (int x = 0; x < near.FrameWidth; ++x)
            over.insert(near.Row(y)[x]);
        auto take = [&](std::uint32_t c) {
            const double l = Luminance(c);
            range[y] = {std::min(range[y].first, l), std::max(range[y].second, l)};
        };
        for (std::uint32_t o : over)
            if ((o >> 24) == 255)
                take(o);
            else
                for (std::uint32_t u : under)
                    take((o >> 24) ? BlendPixel(o, u) : u);
    }
    const Surface shown = Compose({{"background2", 0, 0}, {"back", 0, 0}});
    auto scrolling = [&range](int, int y) {
        return std::vector<double>{range[y].first, range[y].second};
    };
    Check("pause", PauseText, shown, scrolling);
    Check("level_banner", BannerText, shown, scrolling);
}

// Words drawn into the pictures: each one alone on its picture, against the
// picture without its words. A word of a picture that lies over another on
// its screen (the dialogs' questions on their frame) is measured there.
TEST_F(TextContrast, WordsDrawnIntoThePictures) {
    struct Under {
        const char* Picture;
        const char* Frame;
        int X, Y; // of the frame, from the picture's corner
    };
    const Under unders[] = {
        {"Exit_Main_Word", "Exit_Main", 200 - 235, 170 - 220},
        {"HighScore_Clear_Word", "Exit_Main", 200 - 205, 170 - 210},
    };
    ASSERT_GT(art_->size(), 40u);
    const std::vector<Placed> menu = {{"menu", 0, 0},          {"Start Game_n", 514, 118},
                                      {"Options_n", 514, 188}, {"High Score_n", 514, 258},
                                      {"Help_n", 514, 328},    {"Visit Web Site_n", 514, 398},
                                      {"Exit_n", 514, 468}};
    auto exit = menu;
    exit.insert(exit.end(), {{"Exit_Main", 200, 170}, {"Exit_Main_Word", 235, 220}});
    auto clear = menu;
    clear.insert(clear.end(), {{"menuPodmenu", 17, 117},
                               {"HighScore_Clear_n", 38, 523},
                               {"HighScore_View_n", 336, 523},
                               {"HighScore_Back_n", 187, 523},
                               {"Exit_Main", 200, 170},
                               {"HighScore_Clear_Word", 205, 210}});
    for (const auto& [file, layers] : {std::pair{"main_menu", menu}, std::pair{"exit_dialog", exit},
                                       std::pair{"clear_dialog", clear}})
        test_support::WritePng((OutputFolder / (std::string(file) + ".png")).string(),
                               Compose(layers));
    for (const ArtText& a : *art_) {
        const TPictureItem& real = Picture(a.Picture);
        Surface with(real.FrameWidth, real.FrameHeight), without = with;
        for (const Under& u : unders)
            if (a.Picture == u.Picture) {
                DrawPictureFrame(with, Picture(u.Frame), 0, u.X, u.Y);
                DrawPictureFrame(without, Picture(u.Frame), 0, u.X, u.Y);
            }
        DrawPictureFrame(with, Picture(a.Picture + "~" + std::to_string(a.Index)), 0, 0, 0);
        DrawPictureFrame(without, Picture(a.Picture + "~ground"), 0, 0, 0);
        const Footprint ink = FootprintOfChange(with, without);
        std::vector<double> paint;
        for (std::uint32_t c : PaintColours(a.Svg, a.Text.Fill))
            paint.push_back(Luminance(c));
        ASSERT_FALSE(paint.empty()) << a.Picture << ": no colour in " << a.Text.Fill;
        const Reading r = Measure(ink, paint, StillGround(without));
        char line[240];
        std::snprintf(line, sizeof line, "%-20s %5.2f:1 (needs %.1f) %4.1f px at %d,%d  \"%s\" %s",
                      a.Picture.c_str(), r.Worst, Required(a.Text.FontSize), a.Text.FontSize,
                      r.WorstX, r.WorstY, a.Text.Content.c_str(), a.Text.Fill.c_str());
        Survey(line);
        SCOPED_TRACE(line);
        EXPECT_GT(r.Pixels, 0);
        EXPECT_GE(r.Worst, Required(a.Text.FontSize));
    }
}
