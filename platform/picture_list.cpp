#include "platform/picture_list.h"

#include "platform/dxg_format.h"

#include <malloc.h>
#include <stdexcept>
#include <utility>

namespace {

std::string LowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

enum class PixelKind { Transparent, Edge, Opaque };

PixelKind KindOf(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    return alpha == 0 ? PixelKind::Transparent : alpha == 255 ? PixelKind::Opaque : PixelKind::Edge;
}

} // namespace

TPictureItem::TPictureItem(PictureData data) {
    const auto bad = [&](const std::string& what) {
        throw std::invalid_argument("picture '" + data.Name + "': " + what);
    };
    if (data.FrameWidth < 1 || data.FrameHeight < 1 || data.FrameWidth > kDxgMaxFrameSide ||
        data.FrameHeight > kDxgMaxFrameSide)
        bad("frame size out of range");
    if (data.FrameTotal < 1 || std::uint64_t(data.FrameTotal) * std::uint64_t(data.FrameWidth) *
                                       std::uint64_t(data.FrameHeight) >
                                   kDxgMaxPixelsPerPicture)
        bad("frame count out of range");
    if (data.Pixels.size() !=
        std::size_t(data.FrameWidth) * std::size_t(data.FrameHeight) * std::size_t(data.FrameTotal))
        bad("pixel count does not match its frames");

    Name = std::move(data.Name);
    FrameWidth = data.FrameWidth;
    FrameHeight = data.FrameHeight;
    FrameTotal = data.FrameTotal;
    TransparentColor = data.TransparentColor;
    Pixels = std::move(data.Pixels);

    const int rows = FrameHeight * FrameTotal;
    rowStart_.reserve(std::size_t(rows) + 1);
    opaqueFrames_.assign(std::size_t(FrameTotal), true);
    for (int y = 0; y < rows; ++y) {
        rowStart_.push_back(std::uint32_t(spans_.size()));
        const std::uint32_t* row = Row(y);
        int x = 0;
        while (x < FrameWidth) {
            const PixelKind kind = KindOf(row[x]);
            int end = x + 1;
            while (end < FrameWidth && KindOf(row[end]) == kind)
                ++end;
            if (kind != PixelKind::Transparent)
                spans_.push_back(
                    {std::uint16_t(x), std::uint16_t(end - x), kind == PixelKind::Opaque});
            x = end;
        }
        // An opaque row is one span over the whole width.
        const std::size_t first = rowStart_.back();
        if (!(spans_.size() == first + 1 && spans_[first].Opaque &&
              spans_[first].Length == FrameWidth))
            opaqueFrames_[std::size_t(y / FrameHeight)] = false;
    }
    rowStart_.push_back(std::uint32_t(spans_.size()));
}

void TDXImageList::LoadPictures(const std::string& path) {
    ColorTable256 table{};
    std::vector<PictureData> pictures = ReadDxgFile(path, table);
    try {
        Assign(std::move(pictures), table);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    // The old list has just been freed, and the decoding threads' heaps hold
    // only free room now: hand the free pages back to the system, or each
    // change of list leaves the process a little larger than the last.
    malloc_trim(0);
}

void TDXImageList::Assign(std::vector<PictureData> pictures, const ColorTable256& colorTable) {
    // Build everything aside first, so that a failure leaves the old list whole.
    std::vector<PicturePtr> items;
    std::unordered_map<std::string, std::size_t> byName;
    items.reserve(pictures.size());
    for (PictureData& picture : pictures) {
        byName[LowerCase(picture.Name)] = items.size(); // a later equal name wins
        items.push_back(std::make_shared<const TPictureItem>(std::move(picture)));
    }
    items_.swap(items);
    byName_.swap(byName);
    storedColorTable_ = colorTable;
}

PicturePtr TDXImageList::FindPicture(const std::string& name) const {
    const auto found = byName_.find(LowerCase(name));
    if (found == byName_.end()) throw std::runtime_error("Image '" + name + "' not found");
    return items_[found->second];
}

void TDXImageList::BuildColorTable() {
    ColorTable = storedColorTable_;
}
