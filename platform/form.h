#pragma once
// The main window as the game sees it: caption, border, state and placement,
// and the handlers of its own events.

#include "platform/keys.h"
#include "platform/video_device.h"

#include <functional>
#include <string>

class TDXForm {
  public:
    explicit TDXForm(IVideoDevice& video) : Window(video) {}
    virtual ~TDXForm() = default;

    const std::string& Caption() const { return CurrentCaption; }
    void SetCaption(const std::string& caption);
    TBorderStyle BorderStyle() const { return Border; }
    void SetBorderStyle(TBorderStyle style);
    TWindowState WindowState() { return Window.GetWindowState(); }
    void SetWindowState(TWindowState state) { Window.SetWindowState(state); }
    // The outer top-left corner on the screen.
    int Left() { return Window.GetPlacement().Left; }
    int Top() { return Window.GetPlacement().Top; }

    void SaveWindowPlacement() { SavedPlacement = Window.GetPlacement(); }
    void RecallWindowPlacement() { Window.SetPlacement(SavedPlacement); }

    // A close request calls OnClose; the window never closes by itself.
    std::function<void()> OnClose;
    std::function<void(int key, TShiftState shift)> OnKeyDown;
    std::function<void()> OnResize;

  private:
    IVideoDevice& Window;
    std::string CurrentCaption;
    TBorderStyle Border = TBorderStyle::bsSingle;
    WindowPlacement SavedPlacement;
};
