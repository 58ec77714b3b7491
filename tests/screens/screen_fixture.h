#pragma once
// What the screen tests read off a running window: the sprites a builder laid
// out, in creation order, and the texts the last frame wrote.

#include "platform/sprite_engine.h"
#include "tests/app/shell_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace screen_test {

// "picture X,Y zZ" for each image sprite, "tiled menu" for the menu background.
inline std::vector<std::string> Layout(shell_test::Shell& shell) {
    std::vector<std::string> lines;
    for (const auto& child : shell.F().SpriteEngine.EngineRoot->Children()) {
        if (child->IsDead()) continue;
        if (auto* image = dynamic_cast<TImageSprite*>(child.get())) {
            char place[64];
            std::snprintf(place, sizeof place, " %g,%g z%d", image->X, image->Y, int(image->Z));
            lines.push_back((image->Picture ? image->Picture->Name : "?") + place);
        } else if (auto* background = dynamic_cast<TBackgroundSprite*>(child.get())) {
            lines.push_back(std::string(background->Tiled ? "tiled " : "") +
                            (background->Picture ? background->Picture->Name : "?"));
        }
    }
    return lines;
}

// The six entries of the main-menu column followed by the menu background.
inline std::vector<std::string> ColumnAndBackground() {
    return {"Start Game_n 514,118 z0",
            "Options_n 514,188 z0",
            "High Score_n 514,258 z0",
            "Help_n 514,328 z0",
            "Visit Web Site_n 514,398 z0",
            "Exit_n 514,468 z0",
            "tiled menu"};
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A started window on the fakes that records the texts of the frames it draws.
class ScreenShell : public shell_test::Shell {
  public:
    ScreenShell() { StartRecording(); }
    // The same window measuring its texts with these fonts.
    explicit ScreenShell(IFontRenderer& fonts) : Shell(fonts, true) { StartRecording(); }
    void StartRecording() {
        EXPECT_TRUE(Start());
        F().DXDraw.SurfaceCanvas().RecordTexts = true;
    }
    // Draws one more frame and returns its texts.
    std::vector<TCanvas::DrawnText> Frame() {
        auto& drawn = F().DXDraw.SurfaceCanvas().Drawn;
        drawn.clear();
        Ticks(1);
        return drawn;
    }
    // The texts of one more frame as "X,Y size colour text" lines.
    std::vector<std::string> FrameLines() {
        std::vector<std::string> lines;
        for (const auto& t : Frame()) {
            char head[64];
            std::snprintf(head, sizeof head, "%d,%d %d %s ", t.X, t.Y, t.Size,
                          t.Color == clWhite   ? "white"
                          : t.Color == clBlack ? "black"
                                               : "other");
            lines.push_back(head + t.Text);
        }
        return lines;
    }
};

} // namespace screen_test
