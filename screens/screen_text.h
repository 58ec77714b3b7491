#pragma once
// One line of a front-end screen's text: its top-left corner, its size in points
// and its words. The screens keep their pages and labels as tables of these.

#include "platform/canvas.h"

#include <string>

struct ScreenText {
    int X;
    int Y;
    int Size;
    const char* Text;
};

// Writes one text in the given colour and size; the canvas is the one
// TMainForm::TextCanvas set up (clear brush, FontName).
inline void WriteText(TCanvas& canvas, TColor color, int size, int x, int y,
                      const std::string& text) {
    canvas.Font.Color = color;
    canvas.Font.Size = size;
    canvas.DrawTextAt(x, y, text);
}

template <std::size_t N>
void WriteTexts(TCanvas& canvas, TColor color, const ScreenText (&lines)[N]) {
    for (const ScreenText& line : lines)
        WriteText(canvas, color, line.Size, line.X, line.Y, line.Text);
}
