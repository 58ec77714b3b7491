#include "platform/backend/sdl_audio.h"

#include "platform/dxw_format.h"
#include "platform/wave_list.h"
#include "tests/platform/sound_fixtures.h"
#include "tests/platform/xm_builder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for a condition the audio thread brings about, for at most half a minute.
template <class Condition> bool WaitFor(Condition done) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms))
        if (done()) return true;
    return done();
}

std::string WriteSoundList(const std::filesystem::path& dir, int frames) {
    std::string path = (dir / "Sound.dxw").string();
    WriteDxwFile(path, {{"boom", false, 0, sound_fixtures::SquareWav(frames, 22050, 20000)}});
    return path;
}

std::string WriteSong(const std::filesystem::path& dir) {
    std::string path = (dir / "1.xm").string();
    std::vector<std::uint8_t> bytes = xm_builder::Build(xm_builder::Module{});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Each test picks the driver of its device: SDL's disk driver writes what it plays to
// a file, the dummy one plays into nothing. The driver is put back afterwards.
class AudioDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = sound_fixtures::FreshTempFolder("halvorne_disk_");
        output_ = (dir_ / "output.raw").string();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        oldDriver_ = driver ? driver : "";
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }
    void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void TearDown() override {
        if (oldDriver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(dir_);
    }
    bool OnDiskDriver() {
        const char* driver = SDL_GetCurrentAudioDriver();
        return driver && std::string(driver) == "disk";
    }
    // The loudest sample written, once the device has closed.
    int Loudest() {
        std::ifstream file(output_, std::ios::binary);
        std::vector<std::int16_t> samples;
        std::int16_t s;
        while (file.read(reinterpret_cast<char*>(&s), sizeof s))
            samples.push_back(s);
        int loudest = 0;
        for (std::int16_t v : samples)
            loudest = std::max(loudest, std::abs(int(v)));
        EXPECT_GT(samples.size(), 1000u);
        return loudest;
    }

    std::filesystem::path dir_;
    std::string output_, oldDriver_;
};

} // namespace

TEST_F(AudioDriverTest, SdlEffectVoicesPlayStopAndEndOnTheirOwn) {
    UseDriver("dummy");
    std::unique_ptr<IEffectMixer> mixer = CreateSdlEffectMixer();
    ASSERT_TRUE(SdlAudioDevice::Acquire()->Usable()) << "the dummy driver is a usable device";
    // Half a second: it still plays when the checks below come, even on a busy
    // machine that keeps this thread waiting.
    DecodedWave shortWave{22050, 1, std::vector<std::int16_t>(11025, 5000)};
    int sample = mixer->LoadSample(shortWave);
    int looped = mixer->LoadSample(shortWave);
    int empty = mixer->LoadSample(DecodedWave{22050, 2, {}});
    int a = mixer->OpenVoice(), b = mixer->OpenVoice(), c = mixer->OpenVoice();
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    mixer->StartVoice(a, sample, false);
    mixer->StartVoice(b, looped, true);
    mixer->StartVoice(c, empty, false);
    EXPECT_TRUE(mixer->IsVoicePlaying(a));
    EXPECT_FALSE(mixer->IsVoicePlaying(c)) << "a wave without samples plays nothing";
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsVoicePlaying(a); }));
    EXPECT_TRUE(mixer->IsVoicePlaying(b)) << "a looped voice plays on";
    mixer->StopVoice(b);
    EXPECT_FALSE(mixer->IsVoicePlaying(b));
    mixer->StartVoice(b, looped, true);
    mixer->FreeSample(looped);
    EXPECT_FALSE(mixer->IsVoicePlaying(b)) << "freeing a sample stops its voices";
    // More voices than the mixer starts with, up to its limit.
    std::vector<int> voices;
    for (int v; (v = mixer->OpenVoice()) >= 0;)
        voices.push_back(v);
    EXPECT_EQ(int(voices.size()) + 3, 256);
    mixer->CloseVoice(voices[10]);
    EXPECT_EQ(mixer->OpenVoice(), voices[10]);
    mixer->StartVoice(voices.back(), sample, false);
    EXPECT_TRUE(mixer->IsVoicePlaying(voices.back()));
}

TEST_F(AudioDriverTest, PlayedEffectReachesTheOutput) {
    UseDriver("disk");
    {
        std::unique_ptr<IEffectMixer> mixer = CreateSdlEffectMixer();
        if (!OnDiskDriver()) GTEST_SKIP() << "the audio device was opened earlier in this process";
        TDXWaveList list(*mixer);
        list.LoadWaves(WriteSoundList(dir_, 4410)); // 200 ms
        list.PlayWave(*list.FindWave("boom"));
        EXPECT_TRUE(mixer->IsVoicePlaying(list.FindWave("boom")->Voices.front()));
        EXPECT_TRUE(WaitFor([&] { return !mixer->IsVoicePlaying(0); }));
    }
    EXPECT_GT(Loudest(), 10000);
}

TEST_F(AudioDriverTest, PlayingSongReachesTheOutputAndItsOrderMovesOn) {
    UseDriver("disk");
    {
        std::unique_ptr<IMusicPlayer> music = CreateXmpMusicPlayer();
        if (!OnDiskDriver()) GTEST_SKIP() << "the audio device was opened earlier in this process";
        TSongHandle song = music->SongLoadFromFile(WriteSong(dir_));
        ASSERT_NE(song, 0u);
        music->SongPlay(song);
        // Orders 0, 1, 2 of 40 ms each, then order 0 again.
        EXPECT_TRUE(WaitFor([&] { return music->SongGetOrder(song) == 2; }));
        EXPECT_TRUE(WaitFor([&] { return music->SongGetOrder(song) == 0; }));
        music->SongFree(song);
    }
    EXPECT_GT(Loudest(), 1000);
}

// Closing the sound subsystem waits for SDL's watch on plugged devices: after
// a failed open it is closed only with the device, not during the start.
TEST_F(AudioDriverTest, AFailedOpenKeepsTheSoundSubsystemUntilTheDeviceGoes) {
    UseDriver("disk");
    setenv("SDL_DISKAUDIOFILE", (dir_ / "no-such-folder" / "output.raw").c_str(), 1);
    {
        const std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::Acquire();
        if (device->Usable()) GTEST_SKIP() << "the audio device was opened earlier in this process";
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioDriverTest, WithoutADeviceEffectsAreSilentAndSongsLoadAtOrderZero) {
    UseDriver("no-such-driver");
    std::unique_ptr<IEffectMixer> mixer = CreateSdlEffectMixer();
    if (SdlAudioDevice::Acquire()->Usable())
        GTEST_SKIP() << "the audio device was opened earlier in this process";
    TDXWaveList list(*mixer);
    list.LoadWaves(WriteSoundList(dir_, 100));
    list.PlayWave(*list.FindWave("boom"));
    list.StopWave(*list.FindWave("boom"));

    std::unique_ptr<IMusicPlayer> music = CreateXmpMusicPlayer();
    TSongHandle song = music->SongLoadFromFile(WriteSong(dir_));
    EXPECT_NE(song, 0u);
    EXPECT_EQ(music->SongLoadFromFile((dir_ / "2.xm").string()), 0u);
    music->SongPlay(song);
    std::this_thread::sleep_for(100ms); // longer than the song's first order
    EXPECT_EQ(music->SongGetOrder(song), 0);
    music->SongFree(song);
}
