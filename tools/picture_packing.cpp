/*
 * Counts the exact colours of all fully opaque pixels in a list and keeps the most frequent ones.
 */
#include "tools/picture_packing.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

ColorTable256 BuildListColorTable(const std::vector<PictureData>& pictures) {
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    for (const PictureData& picture : pictures)
        for (std::uint32_t pixel : picture.Pixels)
            if ((pixel >> 24) == 0xFF) ++counts[pixel & 0xFFFFFFu];
    std::vector<std::pair<std::uint32_t, std::uint64_t>> byCount(counts.begin(), counts.end());
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        // The tie rule makes the order total; without it, equal counts would follow the
        // unspecified order of the hash map and the table could vary.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    ColorTable256 table{};
    for (std::size_t i = 0; i < table.size() && i < byCount.size(); ++i)
        table[i] = byCount[i].first;
    return table;
}
