// The window, its display and its events on SDL2.

#include "platform/backend/sdl_platform.h"
#include "platform/backend/sdl_screen.h"
#include "platform/backend/x11_window_manager.h"
#include "platform/keys.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int WindowWidth = 794;
constexpr int WindowHeight = 600;
constexpr int FullWidth = 800;
constexpr int FullHeight = 600;

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

TShiftState ShiftOf(Uint16 mod, SDL_Scancode pressed = SDL_SCANCODE_UNKNOWN) {
    TShiftState s = 0;
    if ((mod & KMOD_SHIFT) || pressed == SDL_SCANCODE_LSHIFT || pressed == SDL_SCANCODE_RSHIFT)
        s |= ssShift;
    if ((mod & KMOD_CTRL) || pressed == SDL_SCANCODE_LCTRL || pressed == SDL_SCANCODE_RCTRL)
        s |= ssCtrl;
    if ((mod & KMOD_ALT) || pressed == SDL_SCANCODE_LALT || pressed == SDL_SCANCODE_RALT)
        s |= ssAlt;
    return s;
}

// Whether a window manager runs that will act on a full-screen request. Other
// window systems than X are trusted to have one.
bool WindowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    return X11WindowManagerRunning(info.info.x11.display);
}

class SdlVideoDevice final : public IVideoDevice {
  public:
    SdlVideoDevice() {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // A termination signal ends the program as usual; only the window's
        // close request is the game's to answer.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
        // The window's pixels are plain shared memory: no OpenGL, no waiting for
        // the display's refresh.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(SdlError("Cannot open the display"));
        // With no desktop SDL falls back to a display nobody sees; a player would
        // be left with an invisible game. Only an explicit request gets it.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (driver &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(asked && *asked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error(
                "Cannot open the display: no desktop to show the window on (neither X11 nor "
                "Wayland answered)");
        }
        // A missing joystick subsystem only means no joystick.
        HaveJoysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        // The stick is read by polling, never through events: with joystick
        // events on, SDL would wake the loop every millisecond while a stick is
        // plugged in instead of sleeping until the next event.
        if (HaveJoysticks) {
            SDL_JoystickEventState(SDL_IGNORE);
            SDL_GameControllerEventState(SDL_IGNORE);
        }
        // Resizable, so that the window manager offers to maximise it: a
        // maximised window becomes full screen. Any other size is taken back
        // (KeepWindowSize).
        Window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth,
                                  WindowHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!Window) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error(SdlError("Cannot create the window"));
        }
        Screen = std::make_unique<SdlScreen>(Window);
        OpenJoystick();
    }

    ~SdlVideoDevice() override {
        DestroyDisplay();
        for (SDL_Cursor* c : Cursors)
            if (c) SDL_FreeCursor(c);
        CloseJoystick();
        SDL_DestroyWindow(Window);
        if (HaveJoysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void SetCaption(const std::string& caption) override {
        SDL_SetWindowTitle(Window, caption.c_str());
    }

    void SetBorderStyle(TBorderStyle style) override {
        WantedBorder = style;
        ApplyBorder();
    }

    void SetWindowState(TWindowState state) override {
        if (state == GetWindowState()) return;
        switch (state) {
        case TWindowState::wsMaximized:
            SDL_MaximizeWindow(Window);
            break;
        case TWindowState::wsMinimized:
            SDL_MinimizeWindow(Window);
            break;
        case TWindowState::wsNormal:
            SDL_RestoreWindow(Window);
            break;
        }
        Synthesize(EventKind::Resized);
    }

    // A full-screen window is in its normal state, whatever the window manager
    // marks it with: only a maximised window is turned into full screen.
    TWindowState GetWindowState() override {
        if (FullScreen != FullScreenKind::Off) return TWindowState::wsNormal;
        Uint32 flags = SDL_GetWindowFlags(Window);
        if (flags & SDL_WINDOW_MINIMIZED) return TWindowState::wsMinimized;
        if (flags & SDL_WINDOW_MAXIMIZED) return TWindowState::wsMaximized;
        return TWindowState::wsNormal;
    }

    void ShowWindow() override {
        if (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) return;
        // The window was made centred: its first show puts it there, also when
        // it was set up to cover the screen while hidden.
        SDL_ShowWindow(Window);
        SDL_RaiseWindow(Window);
        if (FullScreen == FullScreenKind::Covering) CoverScreen();
        Synthesize(EventKind::Resized);
    }

    WindowPlacement GetPlacement() override {
        WindowPlacement p;
        SDL_GetWindowPosition(Window, &p.Left, &p.Top);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) == 0) {
            p.Left -= left;
            p.Top -= top;
        }
        p.State = GetWindowState();
        return p;
    }

    void SetPlacement(const WindowPlacement& p) override {
        SetWindowState(TWindowState::wsNormal);
        // A window maximised when its place was taken comes back where the
        // window manager keeps it for a restore, and normal: asking for
        // maximised and then for normal at once could let a late answer turn
        // it full screen again.
        if (p.State == TWindowState::wsMaximized) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) != 0) top = left = 0;
        SDL_SetWindowPosition(Window, p.Left + left, p.Top + top);
        SetWindowState(p.State);
    }

    void CreateDisplay(bool fullScreen) override {
        DestroyDisplay();
        if (fullScreen) {
            EnterFullScreen();
        } else {
            int w = 0, h = 0;
            SDL_GetWindowSize(Window, &w, &h);
            if (w != WindowWidth || h != WindowHeight)
                SDL_SetWindowSize(Window, WindowWidth, WindowHeight);
        }
        OpenScreen(fullScreen);
    }

    void DestroyDisplay() override {
        Screen->Close();
        // Taking a full-screen display down gives the screen back: the window
        // is a window again before its place and border are set.
        if (FullScreen != FullScreenKind::Off) LeaveFullScreen();
    }

    bool DisplayReady() override { return Screen->Ready(); }

    // An unchanged frame is sent again only now and then (a compositor or a
    // window that was not mapped yet may have lost it): an idle menu costs next
    // to nothing. A frame held back for the display's refresh is wanted as
    // soon as the refresh comes, even if no newer one is drawn.
    bool NeedsFrame() override {
        return DisplayReady() &&
               (NeedsRepaint || ForcedPresents > 0 || (HeldBack && ShowDue(NowUs())) ||
                SDL_GetTicks64() - LastPresentMs >= RefreshIdleMs);
    }

    // The world moves 100 times a second, the display shows a new picture
    // only at its refresh: a frame that comes before the next refresh is
    // held back, and the newest frame is the one shown when it comes.
    void Present(const Surface& surface) override {
        if (!DisplayReady() || surface.Width != SurfaceW || surface.Height != SurfaceH) return;
        const Uint64 now = NowUs();
        if (!ShowsAt(now)) {
            HeldBack = true;
            return;
        }
        if (!Screen->Show(surface, NeedsRepaint)) return;
        if (ForcedPresents > 0) --ForcedPresents;
        NeedsRepaint = false;
        HeldBack = false;
        LastPresentMs = SDL_GetTicks64();
        // The refreshes keep their own beat; a frame shown off the beat (one
        // that had to be sent at once) or after a pause starts it again.
        const bool onTheBeat = ShowDue(now) && now <= NextShowUs + RefreshUs;
        NextShowUs = onTheBeat ? NextShowUs + RefreshUs : now + RefreshUs;
    }

    bool ShowsFrameNow() override { return DisplayReady() && ShowsAt(NowUs()); }
    void HoldFrame() override { HeldBack = true; }

    void SetCursor(TCursor cursor) override {
        if (cursor == TCursor::crHidden) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SystemCursor id = cursor == TCursor::crHandPoint ? SDL_SYSTEM_CURSOR_HAND
                              : cursor == TCursor::crIBeam   ? SDL_SYSTEM_CURSOR_IBEAM
                                                             : SDL_SYSTEM_CURSOR_ARROW;
        SDL_Cursor*& c = Cursors[id];
        if (!c) c = SDL_CreateSystemCursor(id);
        if (c) SDL_SetCursor(c);
        SDL_ShowCursor(SDL_ENABLE);
    }

    // Absolute pointer positions, like the desktop size, are those of the
    // primary screen; a window on another screen lies beyond its edge.
    void MovePointerAbsolute(int dx, int dy) override {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &bounds) != 0) return;
        int x = bounds.x + int((long long)dx * bounds.w / 65536);
        int y = bounds.y + int((long long)dy * bounds.h / 65536);
        SDL_WarpMouseGlobal(x, y); // where the desktop forbids it, nothing happens
    }

    DesktopSize GetDesktopSize() override {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &bounds) != 0) return {};
        return {bounds.w, bounds.h};
    }

    bool WaitEvent(PlatformEvent& event, int timeoutMs) override {
        KeepWindowSize();
        if (SizeCheckDueMs != 0) {
            const Uint64 now = SDL_GetTicks64();
            const int untilCheck = SizeCheckDueMs > now ? int(SizeCheckDueMs - now) : 0;
            if (timeoutMs < 0 || untilCheck < timeoutMs) timeoutMs = untilCheck;
        }
        if (!Pending.empty()) {
            event = Pending.front();
            Pending.pop_front();
            return true;
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, timeoutMs < 0 ? 0 : timeoutMs)) return false;
        do {
            if (Translate(e, event)) return true;
        } while (SDL_PollEvent(&e));
        return false;
    }

    bool KeyHeld(PhysicalKey key) override {
        static constexpr SDL_Scancode codes[] = {
            SDL_SCANCODE_W,    SDL_SCANCODE_S,    SDL_SCANCODE_A,    SDL_SCANCODE_D,
            SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
            SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6,
        };
        static_assert(sizeof(codes) / sizeof(codes[0]) == std::size_t(PhysicalKey::Count));
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        SDL_Scancode code = codes[std::size_t(key)];
        return state && code < count && state[code];
    }

    int JoystickAxis(int axis) override {
        if (!HaveJoysticks) return 0;
        SDL_JoystickUpdate();
        FollowJoystickPlugging();
        if (Controller)
            return SDL_GameControllerGetAxis(Controller, axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX
                                                                   : SDL_CONTROLLER_AXIS_LEFTY);
        if (Joystick && axis < SDL_JoystickNumAxes(Joystick))
            return SDL_JoystickGetAxis(Joystick, axis);
        return 0;
    }

    void OpenUrl(const std::string& url) override {
        // SDL starts the desktop's opener directly, with the address as one argument.
        SDL_OpenURL(url.c_str());
    }

  private:
    // The frame goes into the window's own pixels, scaled to fit and letterboxed
    // in full screen, and pointer positions are mapped back to surface pixels.
    void OpenScreen(bool fullScreen) {
        SurfaceW = fullScreen ? FullWidth : WindowWidth;
        SurfaceH = fullScreen ? FullHeight : WindowHeight;
        try {
            Screen->Open(SurfaceW, SurfaceH);
        } catch (const std::exception&) {
            if (fullScreen) LeaveFullScreen();
            throw;
        }
        NeedsRepaint = true;
        ForcedPresents = SettlingPresents;
        RefreshUs = RefreshPeriodUs();
    }

    // The display's refresh period; 60 Hz where the display does not say.
    Uint64 RefreshPeriodUs() const {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(Window);
        int hz = 0;
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0)
            hz = mode.refresh_rate;
        if (hz <= 0) hz = 60;
        return 1000000 / Uint64(hz);
    }

    static Uint64 NowUs() {
        return Uint64(std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    }
    // A tick a little early for the refresh still makes it.
    bool ShowDue(Uint64 nowUs) const { return nowUs + ShowSlackUs >= NextShowUs; }
    // A frame that must go at once, or one that comes at the refresh.
    bool ShowsAt(Uint64 nowUs) const {
        return NeedsRepaint || ForcedPresents > 0 || ShowDue(nowUs);
    }

    // The display library ignores a border change in full screen: the border
    // asked for then is given when the window leaves full screen. Each change
    // waits for the window manager's answer, so only real changes are asked for.
    void ApplyBorder() {
        const Uint32 flags = SDL_GetWindowFlags(Window);
        if (FullScreen == FullScreenKind::Desktop || (flags & SDL_WINDOW_FULLSCREEN)) return;
        const bool bordered = WantedBorder == TBorderStyle::bsSingle;
        if (bordered == !(flags & SDL_WINDOW_BORDERLESS)) return;
        SDL_SetWindowBordered(Window, bordered ? SDL_TRUE : SDL_FALSE);
        Synthesize(EventKind::Resized);
    }

    // The desktop's own mode where a window manager acts on a full-screen
    // request; on a bare X server nobody does, and the window itself covers
    // the screen instead.
    void EnterFullScreen() {
        if (WindowManagerRunning(Window)) {
            if (SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                throw std::runtime_error(SdlError("Cannot switch to full screen"));
            FullScreen = FullScreenKind::Desktop;
        } else {
            FullScreen = FullScreenKind::Covering;
            CoverScreen();
        }
    }

    void CoverScreen() {
        SDL_Rect bounds{0, 0, 0, 0};
        const int display = SDL_GetWindowDisplayIndex(Window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
            throw std::runtime_error(SdlError("Cannot switch to full screen"));
        SDL_SetWindowPosition(Window, bounds.x, bounds.y);
        SDL_SetWindowSize(Window, bounds.w, bounds.h);
    }

    void LeaveFullScreen() {
        if (FullScreen == FullScreenKind::Desktop) {
            // A window maximised on its way into full screen leaves both
            // states in one request, so that no answer in between shows it
            // maximised.
            if (SDL_GetWindowFlags(Window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(Window);
            SDL_SetWindowFullscreen(Window, 0);
        }
        FullScreen = FullScreenKind::Off;
        int w = 0, h = 0;
        SDL_GetWindowSize(Window, &w, &h);
        if (w != WindowWidth || h != WindowHeight)
            SDL_SetWindowSize(Window, WindowWidth, WindowHeight);
        ApplyBorder();
    }

    // A window is 794 x 600 whatever its frame offers: a size given from
    // outside (an edge dragged) is taken back once it has settled. Maximising
    // is no size but the way into full screen, which the next tick takes.
    void KeepWindowSize() {
        if (SizeCheckDueMs == 0 || SDL_GetTicks64() < SizeCheckDueMs) return;
        SizeCheckDueMs = 0;
        const Uint32 flags = SDL_GetWindowFlags(Window);
        if (FullScreen != FullScreenKind::Off ||
            (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(Window, &w, &h);
        if (w != WindowWidth || h != WindowHeight)
            SDL_SetWindowSize(Window, WindowWidth, WindowHeight);
    }

    // An uncovered window shows the last frame again at once: while the game
    // stands still without the focus, no tick would send one.
    void ResendLastFrame() {
        if (DisplayReady() && !Screen->Resend()) NeedsRepaint = true;
    }

    void Synthesize(EventKind kind) {
        PlatformEvent e;
        e.Kind = kind;
        Pending.push_back(e);
    }

    bool Translate(const SDL_Event& e, PlatformEvent& out) {
        out = PlatformEvent{};
        switch (e.type) {
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            out.Key = VirtualKeyFromScancode(k.scancode, k.sym, (k.mod & KMOD_NUM) != 0);
            if (out.Key == 0) return false;
            out.Kind = EventKind::KeyDown;
            out.Shift = ShiftOf(k.mod, k.scancode);
            return true;
        }
        case SDL_MOUSEMOTION:
            out.Kind = EventKind::MouseMove;
            out.X = e.motion.x;
            out.Y = e.motion.y;
            Screen->ToFrame(out.X, out.Y);
            out.Shift = ShiftOf(SDL_GetModState());
            return true;
        case SDL_MOUSEBUTTONDOWN:
            out.Kind = EventKind::MouseDown;
            out.X = e.button.x;
            out.Y = e.button.y;
            Screen->ToFrame(out.X, out.Y);
            out.Button = e.button.button == SDL_BUTTON_RIGHT    ? TMouseButton::mbRight
                         : e.button.button == SDL_BUTTON_MIDDLE ? TMouseButton::mbMiddle
                                                                : TMouseButton::mbLeft;
            out.Shift = ShiftOf(SDL_GetModState());
            return true;
        case SDL_QUIT:
            out.Kind = EventKind::CloseRequest;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                out.Kind = EventKind::CloseRequest;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.Kind = EventKind::FocusGained;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.Kind = EventKind::FocusLost;
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
                NeedsRepaint = true;
                ResendLastFrame();
                return false;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (FullScreen == FullScreenKind::Off)
                    SizeCheckDueMs = SDL_GetTicks64() + SizeSettleMs;
                NeedsRepaint = true;
                out.Kind = EventKind::Resized;
                return true;
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                NeedsRepaint = true;
                out.Kind = EventKind::Resized;
                return true;
            default:
                return false;
            }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            NeedsRepaint = true;
            return false;
        default:
            return false;
        }
    }

    void OpenJoystick() {
        if (!HaveJoysticks || SDL_NumJoysticks() < 1) return;
        if (SDL_IsGameController(0)) Controller = SDL_GameControllerOpen(0);
        if (!Controller) Joystick = SDL_JoystickOpen(0);
    }

    // A stick pulled out is let go; the first one plugged in is taken.
    void FollowJoystickPlugging() {
        if ((Controller && !SDL_GameControllerGetAttached(Controller)) ||
            (Joystick && !SDL_JoystickGetAttached(Joystick)))
            CloseJoystick();
        if (!Controller && !Joystick) OpenJoystick();
    }

    void CloseJoystick() {
        if (Controller) SDL_GameControllerClose(Controller);
        if (Joystick) SDL_JoystickClose(Joystick);
        Controller = nullptr;
        Joystick = nullptr;
    }

    SDL_Window* Window = nullptr;
    std::unique_ptr<SdlScreen> Screen;
    SDL_GameController* Controller = nullptr;
    SDL_Joystick* Joystick = nullptr;
    SDL_Cursor* Cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    bool HaveJoysticks = false;
    enum class FullScreenKind { Off, Desktop, Covering };
    FullScreenKind FullScreen = FullScreenKind::Off;
    TBorderStyle WantedBorder = TBorderStyle::bsSingle;
    // When a size given from outside is looked at again; 0: none pending.
    Uint64 SizeCheckDueMs = 0;
    static constexpr Uint64 SizeSettleMs = 250;
    bool NeedsRepaint = true;
    // Frames sent whatever they hold, while a new display settles.
    int ForcedPresents = 0;
    static constexpr Uint64 RefreshIdleMs = 1000;
    static constexpr int SettlingPresents = 30;
    Uint64 LastPresentMs = 0;
    // When the next picture may be shown, the display's refresh period, and
    // whether a frame waits for it.
    Uint64 NextShowUs = 0;
    Uint64 RefreshUs = 1000000 / 60;
    static constexpr Uint64 ShowSlackUs = 2000;
    bool HeldBack = false;
    int SurfaceW = WindowWidth;
    int SurfaceH = WindowHeight;
    std::deque<PlatformEvent> Pending;
};

} // namespace

std::unique_ptr<IVideoDevice> CreateSdlVideoDevice() {
    return std::make_unique<SdlVideoDevice>();
}

void PostCloseRequestForTest() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool HoldVirtualJoystickForTest(int x, int y) {
    static SDL_Joystick* stick = nullptr;
    if (!stick) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 0, 0);
        if (index < 0) return false;
        stick = SDL_JoystickOpen(index);
        if (!stick) return false;
    }
    return SDL_JoystickSetVirtualAxis(stick, 0, Sint16(x)) == 0 &&
           SDL_JoystickSetVirtualAxis(stick, 1, Sint16(y)) == 0;
}
