// Feeds arbitrary bytes to the .dxg reader: it must either return pictures that
// match their declared sizes or throw std::runtime_error.
#include "platform/dxg_format.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ColorTable256 table{};
    try {
        const std::vector<PictureData> pictures = ReadDxgBytes(data, size, table, "fuzz.dxg");
        for (const PictureData& p : pictures) {
            const std::size_t expected =
                std::size_t(p.FrameWidth) * std::size_t(p.FrameHeight) * std::size_t(p.FrameTotal);
            if (p.Pixels.size() != expected || p.Name.empty()) std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
