#include "platform/backend/xm_probe.h"

#include <xmp.h>

#include <algorithm>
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
    constexpr long EdgeFrames = Rate / 20; // 50 ms
    std::vector<int> edge;                 // the peaks of the latest frames, one a sample frame
    long played = 0;
    int startPeak = 0;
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
            if (i % 2 == 0) {
                const int framePeak = std::max(std::abs(v), std::abs(int{buffer[i + 1]}));
                if (played++ < EdgeFrames) startPeak = std::max(startPeak, framePeak);
                edge.push_back(framePeak);
            }
            squares += static_cast<double>(v) * v;
            if (v >= 32767 || v <= -32768) ++result.ClippedSamples;
        }
        if (edge.size() > static_cast<std::size_t>(4 * EdgeFrames))
            edge.erase(edge.begin(), edge.end() - EdgeFrames);
        samples += count;
        if (pcm) pcm->insert(pcm->end(), buffer, buffer + count);
        seconds += static_cast<double>(count / 2) / Rate;
    }
    result.SecondsToWrap = seconds;
    result.Peak = peak / 32768.0;
    result.StartPeak = startPeak / 32768.0;
    const auto tail =
        edge.size() > static_cast<std::size_t>(EdgeFrames) ? edge.end() - EdgeFrames : edge.begin();
    result.EndPeak = tail == edge.end() ? 0 : *std::max_element(tail, edge.end()) / 32768.0;
    result.Rms = samples ? std::sqrt(squares / samples) / 32768.0 : 0;
    xmp_end_player(context.get());
    xmp_release_module(context.get());
    return result;
}
