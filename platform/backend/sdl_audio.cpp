#include "platform/backend/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <xmp.h>

#include <mutex>

namespace {
std::mutex deviceMutex;
std::weak_ptr<SdlAudioDevice> sharedDevice;
// About 23 ms at 44100 Hz: short enough for effects to follow the game.
constexpr int ChunkFrames = 1024;

// ALSA prints every step of a failed open to the terminal (sixteen lines on a
// machine without a sound card); the game says once, in its own words, that it
// runs silent.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
} // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Acquire() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    std::shared_ptr<SdlAudioDevice> device = sharedDevice.lock();
    if (!device) {
        device.reset(new SdlAudioDevice());
        sharedDevice = device;
    }
    return device;
}

SdlAudioDevice::SdlAudioDevice() {
    snd_lib_error_set_handler(IgnoreAlsaMessage); // SDL loads the same libasound
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // Closing the sound subsystem waits for SDL's watch on plugged devices, a
    // tenth of a second with ALSA: after a failed open it stays until the
    // device goes, so that a machine without a sound card starts as fast.
    subsystem_ = true;
    // No format changes allowed: SDL converts to whatever the hardware takes, and the
    // rate stays one that libxmp renders at.
    if (Mix_OpenAudioDevice(RequestedRate, AUDIO_S16SYS, RequestedChannels, ChunkFrames, nullptr,
                            0) != 0)
        return;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS ||
        rate < XMP_MIN_SRATE || rate > XMP_MAX_SRATE || channels < 1 || channels > 2) {
        Mix_CloseAudio();
        return;
    }
    rate_ = rate;
    channels_ = channels;
    usable_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (usable_) Mix_CloseAudio();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
