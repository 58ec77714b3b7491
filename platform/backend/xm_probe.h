#pragma once
// Plays an XM module through libxmp as fast as it will go, without a sound
// device, and reports what a listener (and the music poll) would meet: the
// module's layout, how long it plays before it comes back to order 0 and how
// loud it is on the way.

#include <cstdint>
#include <string>
#include <vector>

struct XmProbeResult {
    bool Loaded = false;
    std::string Error; // why it did not load
    int Orders = 0;
    int RestartPosition = 0;
    int Channels = 0;
    bool Wrapped = false;       // came back to order 0 after leaving it
    double SecondsToWrap = 0;   // playing time until then
    std::vector<int> OrderPath; // the orders in the order they played, up to the wrap
    double Peak = 0;            // largest sample up to the wrap, 1 = full scale
    double Rms = 0;             // root mean square level up to the wrap, 1 = full scale
    long ClippedSamples = 0;    // samples at full scale
    double StartPeak = 0;       // largest sample of the first 50 ms
    double EndPeak = 0;         // largest sample of the last 50 ms before the wrap
};

// Plays at most `maxSeconds`. When `pcm` is given it receives the interleaved
// 16-bit stereo at 44.1 kHz that was played.
XmProbeResult ProbeXmFile(const std::string& path, double maxSeconds,
                          std::vector<std::int16_t>* pcm = nullptr);
