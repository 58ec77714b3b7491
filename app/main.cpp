// Halvorne: the program entry on the real back ends.

#include "app/main_form.h"
#include "app/platform_services.h"
#include "app/program.h"
#include "platform/application.h"
#include "platform/backend/curl_http.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_platform.h"
#include "platform/clock.h"

#include <cstdio>
#include <exception>
#include <future>
#include <iostream>
#include <memory>
#include <string>

#ifdef HALVORNE_STANDIN_SCORE_PORT_VARIABLE
#include <cstdlib>
#include <stdexcept>

namespace {

// The test build only: every score request goes to a stand-in server on
// 127.0.0.1, at the port the variable names; the addresses stay the game's.
std::string StandInScoreServer() {
    const char* port = std::getenv(HALVORNE_STANDIN_SCORE_PORT_VARIABLE);
    const std::string text = port ? port : "";
    const bool number = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos &&
                        std::stoi(text) >= 1 && std::stoi(text) <= 65535;
    if (!number)
        throw std::runtime_error(HALVORNE_STANDIN_SCORE_PORT_VARIABLE
                                 " must name the stand-in score server's port (1 to 65535), not '" +
                                 text + "'");
    return "::127.0.0.1:" + text;
}

} // namespace
#endif

int main() {
    try {
        std::string scoreServerOverride;
#ifdef HALVORNE_STANDIN_SCORE_PORT_VARIABLE
        scoreServerOverride = StandInScoreServer();
#endif
        auto box = CreateSdlMessageBox("Halvorne", ErrorLinePrefix);
        std::unique_ptr<IVideoDevice> video;
        try {
            // Opening the display can fork (SDL may start a D-Bus session bus
            // where none runs), and a child forked while other threads hold
            // locks can hang before it runs anything: the threads start after.
            video = CreateSdlVideoDevice();
        } catch (const std::exception& e) {
            box->ShowError(e.what());
            return 1;
        }
        // The pictures and the font are read while the sound device opens.
        TMainForm::ReadMenuPicturesAhead();
        auto fontsAhead = std::async(std::launch::async, CreateTtfFontRenderer);
        // Held for the effects and the music to share.
        const std::shared_ptr<SdlAudioDevice> audio = SdlAudioDevice::Acquire();
        if (!audio->Usable())
            std::cerr << ErrorLinePrefix << "no audio device: the game runs silent\n";
        auto mixer = CreateSdlEffectMixer();
        auto music = CreateXmpMusicPlayer();
        std::unique_ptr<IFontRenderer> fonts;
        try {
            fonts = fontsAhead.get();
        } catch (const std::exception& e) {
            box->ShowError(e.what());
            return 1;
        }
        SteadyClock clock;
        TApplication application(*video, clock, *box);
        // Each submission makes its own client; the cookies last the run.
        PlatformServices platform{application,
                                  clock,
                                  *video,
                                  *fonts,
                                  *mixer,
                                  *music,
                                  [cookies = MakeCurlCookieJar(), scoreServerOverride] {
                                      return MakeCurlHttpClient(
                                          {.ConnectTo = scoreServerOverride, .Cookies = cookies});
                                  },
                                  std::cerr};
        return RunHalvorne(platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s\n", ErrorLinePrefix, e.what());
        return 1;
    }
}
