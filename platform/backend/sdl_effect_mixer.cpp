#include "platform/backend/sdl_effect_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace {

// A chunk that owns its buffer: Mix_FreeChunk frees both with SDL_free.
Mix_Chunk* ConvertToDevice(const DecodedWave& wave, const SdlAudioDevice& device) {
    const int bytes = int(wave.Samples.size() * sizeof(std::int16_t));
    if (bytes == 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(wave.Channels), wave.SampleRate, AUDIO_S16SYS,
                          Uint8(device.Channels()), device.Rate()) < 0)
        return nullptr;
    cvt.len = bytes;
    cvt.buf = static_cast<Uint8*>(SDL_malloc(std::size_t(bytes) * std::size_t(cvt.len_mult)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, wave.Samples.data(), std::size_t(bytes));
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = cvt.buf;
    // Whole frames only: SDL_mixer refuses a chunk that ends inside a frame.
    const int frame = 2 * device.Channels();
    chunk->alen = Uint32(cvt.len_cvt / frame * frame);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

} // namespace

SdlEffectMixer::SdlEffectMixer(std::shared_ptr<SdlAudioDevice> device)
    : device_(std::move(device)) {
    voiceOpen_.assign(std::size_t(Mix_AllocateChannels(-1)), false);
}

SdlEffectMixer::~SdlEffectMixer() {
    for (std::size_t voice = 0; voice < voiceOpen_.size(); ++voice)
        if (voiceOpen_[voice]) Mix_HaltChannel(int(voice));
    for (auto& [sample, chunk] : samples_)
        Mix_FreeChunk(chunk);
}

int SdlEffectMixer::LoadSample(const DecodedWave& wave) {
    int sample = nextSample_++;
    samples_[sample] = ConvertToDevice(wave, *device_);
    return sample;
}

void SdlEffectMixer::FreeSample(int sample) {
    auto it = samples_.find(sample);
    if (it == samples_.end()) return;
    Mix_FreeChunk(it->second); // halts the channels that play it first
    samples_.erase(it);
}

bool SdlEffectMixer::IsOpen(int voice) const {
    return voice >= 0 && std::size_t(voice) < voiceOpen_.size() && voiceOpen_[std::size_t(voice)];
}

int SdlEffectMixer::OpenVoice() {
    for (std::size_t voice = 0; voice < voiceOpen_.size(); ++voice) {
        if (!voiceOpen_[voice]) {
            voiceOpen_[voice] = true;
            return int(voice);
        }
    }
    if (int(voiceOpen_.size()) >= MaxVoices) return -1;
    int wanted = std::min(MaxVoices, int(voiceOpen_.size()) + 16);
    int granted = Mix_AllocateChannels(wanted);
    if (granted <= int(voiceOpen_.size())) return -1;
    int voice = int(voiceOpen_.size());
    voiceOpen_.resize(std::size_t(granted), false);
    voiceOpen_[std::size_t(voice)] = true;
    return voice;
}

void SdlEffectMixer::CloseVoice(int voice) {
    if (!IsOpen(voice)) return;
    Mix_HaltChannel(voice);
    voiceOpen_[std::size_t(voice)] = false;
}

void SdlEffectMixer::StartVoice(int voice, int sample, bool looped) {
    if (!IsOpen(voice)) return;
    auto it = samples_.find(sample);
    if (it == samples_.end() || !it->second) {
        Mix_HaltChannel(voice);
        return;
    }
    Mix_PlayChannel(voice, it->second, looped ? -1 : 0);
}

void SdlEffectMixer::StopVoice(int voice) {
    if (IsOpen(voice)) Mix_HaltChannel(voice);
}

bool SdlEffectMixer::IsVoicePlaying(int voice) const {
    return IsOpen(voice) && Mix_Playing(voice) != 0;
}

std::unique_ptr<IEffectMixer> CreateSdlEffectMixer() {
    std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::Acquire();
    if (!device->Usable()) return std::make_unique<SilentEffectMixer>();
    return std::make_unique<SdlEffectMixer>(std::move(device));
}
