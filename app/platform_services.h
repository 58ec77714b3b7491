#pragma once
// What the game needs of the machine, handed to the main window at start-up:
// the real back ends in the program, fakes in tests.

#include <functional>
#include <iosfwd>
#include <memory>

class TApplication;
class IClock;
class IVideoDevice;
class IFontRenderer;
class IEffectMixer;
class IMusicPlayer;
class IHttpClient;

// How every line the game writes to standard error begins.
inline constexpr char ErrorLinePrefix[] = "halvorne: ";

struct PlatformServices {
    TApplication& Application;
    IClock& Clock;
    IVideoDevice& Video;
    IFontRenderer& Fonts;
    IEffectMixer& Mixer;
    IMusicPlayer& Music;
    // A fresh HTTP client for one score submission.
    std::function<std::unique_ptr<IHttpClient>()> NewHttpClient;
    // Where reported errors are also written (standard error in the program).
    std::ostream& ErrorLog;
};
