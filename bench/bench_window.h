#pragma once
// A main window on fakes, but with the real face, in a working folder of its own.

#include "app/main_form.h"
#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "platform/fake_video.h"
#include "platform/http_client.h"
#include "platform/message_box.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

struct BenchWindow {
    // `stock` puts the data into the folder before the window is created.
    BenchWindow(const std::string& folder, const std::function<void(BenchWindow&)>& stock) {
        Folder = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(Folder / "Data");
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Folder);
        stock(*this);
        Form = std::make_unique<TMainForm>(Services);
        Form->Create();
        Form->Show();
    }
    ~BenchWindow() {
        Form.reset();
        std::filesystem::current_path(Previous);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    std::filesystem::path Folder, Previous;
    VirtualClock Clock;
    FakeVideoDevice Video{Clock};
    std::unique_ptr<IFontRenderer> Fonts = CreateTtfFontRenderer();
    FakeEffectMixer Mixer;
    FakeMusicPlayer Music;
    RecordingMessageBox Box;
    std::ostringstream ErrorLog;
    TApplication App{Video, Clock, Box};
    PlatformServices Services{App,
                              Clock,
                              Video,
                              *Fonts,
                              Mixer,
                              Music,
                              [] { return std::make_unique<FakeHttpClient>(); },
                              ErrorLog};
    std::unique_ptr<TMainForm> Form;
};
