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

int main() {
    try {
        // The pictures and the font are looked for while the display opens,
        // which mostly waits for the X server.
        TMainForm::ReadMenuPicturesAhead();
        auto fontsAhead = std::async(std::launch::async, CreateTtfFontRenderer);
        auto box = CreateSdlMessageBox("Halvorne", ErrorLinePrefix);
        std::unique_ptr<IVideoDevice> video;
        std::unique_ptr<IFontRenderer> fonts;
        try {
            video = CreateSdlVideoDevice();
            fonts = fontsAhead.get();
        } catch (const std::exception& e) {
            box->ShowError(e.what());
            return 1;
        }
        // Held for the effects and the music to share.
        const std::shared_ptr<SdlAudioDevice> audio = SdlAudioDevice::Acquire();
        if (!audio->Usable())
            std::cerr << ErrorLinePrefix << "no audio device: the game runs silent\n";
        auto mixer = CreateSdlEffectMixer();
        auto music = CreateXmpMusicPlayer();
        SteadyClock clock;
        TApplication application(*video, clock, *box);
        // Each submission makes its own client; the cookies last the run.
        PlatformServices platform{
            application,
            clock,
            *video,
            *fonts,
            *mixer,
            *music,
            [cookies = MakeCurlCookieJar()] { return MakeCurlHttpClient({.Cookies = cookies}); },
            std::cerr};
        return RunHalvorne(platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s\n", ErrorLinePrefix, e.what());
        return 1;
    }
}
