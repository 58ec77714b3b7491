#include "platform/backend/xm_probe.h"

#include <xmp.h>

#include <cmath>
#include <memory>

XmProbeResult ProbeXmFile(const std::string& path, double maxSeconds,
                          std::vector<std::int16_t>* pcm) {
    XmProbeResult result;
    std::unique_ptr<std::remove_pointer_t<xmp_context>, void (*)(xmp_context)> context(
        xmp_create_context(), xmp_free_context);
    if (!context) {
        result.Error = "libxmp has no context";
        return result;
    }
    if (const int error = xmp_load_module(context.get(), path.c_str()); error != 0) {
        result.Error = "libxmp cannot load " + path + " (error " + std::to_string(error) + ")";
        return result;
    }
    result.Loaded = true;
    xmp_module_info info{};
    xmp_get_module_info(context.get(), &info);
    result.Orders = info.mod->len;
    result.RestartPosition = info.mod->rst;
    result.Channels = info.mod->chn;

    constexpr int Rate = 44100;
    if (xmp_start_player(context.get(), Rate, 0) != 0) {
        result.Error = "libxmp cannot start the player";
        xmp_release_module(context.get());
        return result;
    }
    double seconds = 0, squares = 0;
    long samples = 0;
    int peak = 0;
    bool left = false;
    xmp_frame_info frame{};
    while (seconds < maxSeconds && xmp_play_frame(context.get()) == 0) {
        xmp_get_frame_info(context.get(), &frame);
        if (frame.pos != 0) left = true;
        if (left && frame.pos == 0) {
            result.Wrapped = true;
            break;
        }
        if (result.OrderPath.empty() || result.OrderPath.back() != frame.pos)
            result.OrderPath.push_back(frame.pos);
        const auto* buffer = static_cast<const std::int16_t*>(frame.buffer);
        const int count = frame.buffer_size / 2;
        for (int i = 0; i < count; ++i) {
            const int v = buffer[i];
            peak = std::max(peak, std::abs(v));
            squares += static_cast<double>(v) * v;
            if (v >= 32767 || v <= -32768) ++result.ClippedSamples;
        }
        samples += count;
        if (pcm) pcm->insert(pcm->end(), buffer, buffer + count);
        seconds += static_cast<double>(count / 2) / Rate;
    }
    result.SecondsToWrap = seconds;
    result.Peak = peak / 32768.0;
    result.Rms = samples ? std::sqrt(squares / samples) / 32768.0 : 0;
    xmp_end_player(context.get());
    xmp_release_module(context.get());
    return result;
}
