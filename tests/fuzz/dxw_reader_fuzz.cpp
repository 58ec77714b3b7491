// Any bytes either read as a sound list whose waves then decode or fail cleanly, or
// give the reader's error; nothing else may happen.
#include "platform/dxw_format.h"
#include "platform/wav_format.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::vector<WaveData> items = ReadDxwBytes(data, size, "fuzz.dxw");
        for (const WaveData& item : items) {
            try {
                DecodeWav(item.Wav, item.Name);
            } catch (const std::runtime_error&) {
            }
        }
        std::vector<std::uint8_t> again = EncodeDxw(items, "fuzz.dxw");
        if (again.size() != size) __builtin_trap(); // a list that reads writes back the same
    } catch (const std::runtime_error&) {
    }
    return 0;
}
