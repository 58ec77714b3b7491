// CPU time per second of audio with a song and 16 effects sounding.
//
// BM_MixSongAnd16Effects renders on the benchmark's thread what the audio thread
// does for each second of output: the song through the player's Render, then the
// 16 effects mixed in with SDL_MixAudioFormat, the call SDL2_mixer makes for each
// of its channels. BM_DeviceMixSongAnd16Effects runs the real thing: the device on
// SDL's disk driver writing to /dev/null without waiting between buffers, and
// reports the process's CPU time for each second of audio the device mixed.
#include "platform/backend/sdl_effect_mixer.h"
#include "platform/backend/xmp_music.h"
#include "tests/platform/xm_builder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int Rate = 44100;
constexpr int BlockFrames = 1024;
constexpr int Effects = 16;

// A busier song than the tests': 8 channels with a note on every row.
std::string WriteBusySong() {
    xm_builder::Module m;
    m.Channels = 8;
    m.Speed = 3;
    m.Bpm = 125;
    m.RowsPerPattern = 16;
    for (int p = 0; p < 3; ++p)
        for (int row = 0; row < 16; ++row)
            for (int ch = 0; ch < 8; ++ch)
                m.Cells.push_back(
                    {p, row, ch, {std::uint8_t(37 + (row * 3 + ch * 5) % 36), 1, 0, 0, 0}});
    std::vector<std::uint8_t> bytes = xm_builder::Build(m);
    std::string path = (std::filesystem::temp_directory_path() / "halvorne_bench_song.xm").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// One second of a tone, a different pitch for each effect.
DecodedWave Tone(int index) {
    DecodedWave w{22050, 1, std::vector<std::int16_t>(22050)};
    for (std::size_t i = 0; i < w.Samples.size(); ++i)
        w.Samples[i] = std::int16_t(6000 * std::sin(double(i) * (0.02 + 0.01 * index)));
    return w;
}

void BM_MixSongAnd16Effects(benchmark::State& state) {
    XmpMusicPlayer player(Rate, 2, nullptr);
    TSongHandle song = player.SongLoadFromFile(WriteBusySong());
    player.SongPlay(song);
    // The effects as the device holds them: 44100 Hz stereo.
    std::vector<std::vector<std::int16_t>> effects;
    for (int e = 0; e < Effects; ++e) {
        DecodedWave w = Tone(e);
        std::vector<std::int16_t> stereo;
        for (std::int16_t s : w.Samples)
            for (int k = 0; k < 4; ++k)
                stereo.push_back(s); // twice the rate, two channels
        effects.push_back(std::move(stereo));
    }
    std::vector<std::int16_t> block(2 * BlockFrames);
    std::size_t position = 0;
    for (auto _ : state) {
        for (int done = 0; done < Rate; done += BlockFrames) {
            player.Render(block.data(), BlockFrames);
            for (const auto& effect : effects) {
                std::size_t at = position % (effect.size() - block.size());
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(block.data()),
                                   reinterpret_cast<const Uint8*>(effect.data() + at), AUDIO_S16SYS,
                                   Uint32(block.size() * 2), MIX_MAX_VOLUME);
            }
            position += block.size();
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetLabel("per second of 44100 Hz stereo audio");
}
BENCHMARK(BM_MixSongAnd16Effects)->Unit(benchmark::kMillisecond);

std::atomic<long long> mixedBytes{0};
void CountMixed(void*, Uint8*, int length) {
    mixedBytes += length;
}

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_DeviceMixSongAnd16Effects(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::unique_ptr<IEffectMixer> mixer = CreateSdlEffectMixer();
    std::unique_ptr<IMusicPlayer> music = CreateXmpMusicPlayer();
    if (!SdlAudioDevice::Acquire()->Usable()) {
        state.SkipWithError("no disk audio device");
        return;
    }
    TSongHandle song = music->SongLoadFromFile(WriteBusySong());
    music->SongPlay(song);
    for (int e = 0; e < Effects; ++e) {
        int voice = mixer->OpenVoice();
        mixer->StartVoice(voice, mixer->LoadSample(Tone(e)), true);
    }
    Mix_SetPostMix(CountMixed, nullptr);
    const long long bytesPerSecond = 4LL * SdlAudioDevice::Acquire()->Rate();
    for (auto _ : state) {
        long long target = mixedBytes + bytesPerSecond;
        double cpu = ProcessCpuSeconds();
        while (mixedBytes < target)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(ProcessCpuSeconds() - cpu);
    }
    Mix_SetPostMix(nullptr, nullptr);
    state.SetLabel("process CPU per second of audio, SDL2_mixer on the disk driver");
}
BENCHMARK(BM_DeviceMixSongAnd16Effects)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
