#include "platform/backend/xmp_music.h"

#include "platform/data_file.h"

#include <SDL_mixer.h>
#include <xmp.h>

#include <algorithm>
#include <cstring>

struct XmpMusicPlayer::Song {
    xmp_context Context = nullptr;
    std::vector<std::uint8_t> File; // the module's bytes, kept while it is loaded
    bool Started = false;
    int SeenLoops = 0;
    std::atomic<int> Order{0};
    // What is left of the last frame libxmp rendered.
    std::vector<std::int16_t> Pending;
    std::size_t PendingPos = 0;

    ~Song() {
        if (!Context) return;
        if (Started) xmp_end_player(Context);
        xmp_release_module(Context);
        xmp_free_context(Context);
    }
};

namespace {

// The game's songs take a few hundred kilobytes; a larger file is no song of ours.
constexpr std::size_t MaxSongBytes = 64u * 1024u * 1024u;

void MusicHook(void* player, Uint8* stream, int length) {
    auto* self = static_cast<XmpMusicPlayer*>(player);
    self->Render(reinterpret_cast<std::int16_t*>(stream),
                 length / int(sizeof(std::int16_t)) / self->OutputChannels());
}

} // namespace

XmpMusicPlayer::XmpMusicPlayer(int rate, int channels, std::shared_ptr<SdlAudioDevice> device)
    : rate_(std::clamp(rate, XMP_MIN_SRATE, XMP_MAX_SRATE)), channels_(channels == 1 ? 1 : 2),
      device_(std::move(device)) {
    if (device_ && device_->Usable()) Mix_HookMusic(MusicHook, this);
}

XmpMusicPlayer::~XmpMusicPlayer() {
    // Mix_HookMusic takes the device's lock, so no mix is running in Render after it.
    if (device_ && device_->Usable()) Mix_HookMusic(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(playMutex_);
    playing_ = nullptr;
}

TSongHandle XmpMusicPlayer::SongLoadFromFile(const std::string& path) {
    auto song = std::make_unique<Song>();
    // Read here, not by libxmp: a FIFO or a device in place of the song is
    // refused instead of blocking the game in its open.
    DataFileRead read = ReadRegularFile(path, MaxSongBytes);
    if (read.Problem != DataFileRead::Fault::None || read.Bytes.empty()) return 0;
    song->File = std::move(read.Bytes);
    song->Context = xmp_create_context();
    if (!song->Context) return 0;
    if (xmp_load_module_from_memory(song->Context, song->File.data(), long(song->File.size())) !=
        0) {
        xmp_free_context(song->Context);
        song->Context = nullptr;
        return 0;
    }
    TSongHandle handle = nextHandle_++;
    songs_.emplace(handle, std::move(song));
    return handle;
}

void XmpMusicPlayer::SongPlay(TSongHandle handle) {
    auto it = songs_.find(handle);
    if (it == songs_.end()) return;
    Song& song = *it->second;
    std::lock_guard<std::mutex> lock(playMutex_);
    if (song.Started) xmp_end_player(song.Context);
    song.Started = xmp_start_player(song.Context, rate_, channels_ == 1 ? XMP_FORMAT_MONO : 0) == 0;
    song.SeenLoops = 0;
    song.Order.store(0);
    song.Pending.clear();
    song.PendingPos = 0;
    playing_ = song.Started ? &song : nullptr;
}

void XmpMusicPlayer::SongFree(TSongHandle handle) {
    auto it = songs_.find(handle);
    if (it == songs_.end()) return;
    std::unique_ptr<Song> song = std::move(it->second);
    songs_.erase(it);
    {
        std::lock_guard<std::mutex> lock(playMutex_);
        if (playing_ == song.get()) playing_ = nullptr;
    }
    // The audio thread no longer sees the song; it is freed outside the lock.
}

int XmpMusicPlayer::SongGetOrder(TSongHandle handle) {
    auto it = songs_.find(handle);
    return it == songs_.end() ? 0 : it->second->Order.load();
}

void XmpMusicPlayer::Render(std::int16_t* out, int frames) {
    std::size_t wanted = std::size_t(std::max(frames, 0)) * std::size_t(channels_);
    std::lock_guard<std::mutex> lock(playMutex_);
    Song* song = playing_;
    while (wanted > 0) {
        if (!song) {
            std::fill(out, out + wanted, std::int16_t(0));
            return;
        }
        if (song->PendingPos == song->Pending.size()) {
            xmp_frame_info info;
            if (xmp_play_frame(song->Context) != 0) {
                song = nullptr;
                continue;
            }
            xmp_get_frame_info(song->Context, &info);
            if (info.loop_count > song->SeenLoops) {
                // The song has played to its end and libxmp went on at the restart
                // position; that frame is dropped and the song starts over at order 0.
                xmp_set_position(song->Context, 0);
                if (xmp_play_frame(song->Context) != 0) {
                    song = nullptr;
                    continue;
                }
                xmp_get_frame_info(song->Context, &info);
                song->SeenLoops = info.loop_count;
            }
            song->Order.store(info.pos);
            const auto* samples = static_cast<const std::int16_t*>(info.buffer);
            song->Pending.assign(samples,
                                 samples + std::size_t(info.buffer_size) / sizeof(std::int16_t));
            song->PendingPos = 0;
            if (song->Pending.empty()) {
                song = nullptr;
                continue;
            }
        }
        std::size_t n = std::min(wanted, song->Pending.size() - song->PendingPos);
        std::memcpy(out, song->Pending.data() + song->PendingPos, n * sizeof(std::int16_t));
        song->PendingPos += n;
        out += n;
        wanted -= n;
    }
}

std::unique_ptr<IMusicPlayer> CreateXmpMusicPlayer() {
    std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::Acquire();
    int rate = device->Rate(), channels = device->Channels();
    return std::make_unique<XmpMusicPlayer>(rate, channels, std::move(device));
}
