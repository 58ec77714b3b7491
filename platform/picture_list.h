#pragma once
// The picture list: the named pictures of one .dxg file, looked up by name, with
// the colour table that the display takes as its palette.

#include "platform/picture_data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One picture, ready to draw: its frames stacked top to bottom in Pixels, and
// for every pixel row the runs of visible pixels, so that drawing skips the
// transparent ones and copies opaque runs whole.
class TPictureItem {
  public:
    // Throws std::invalid_argument when the sizes and the pixel count disagree.
    explicit TPictureItem(PictureData data);

    // Read-only once built: the list hands pictures out as PicturePtr (const).
    std::string Name;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int FrameTotal = 0;
    std::uint32_t TransparentColor = 0; // 0xRRGGBB; its pixels have alpha 0
    // FrameWidth x (FrameHeight * FrameTotal), 0xAARRGGBB; alpha 0 is never drawn.
    std::vector<std::uint32_t> Pixels;

    // A run of visible pixels of one row: all opaque (copied) or all edge
    // pixels with an alpha between 1 and 254 (blended).
    struct Span {
        std::uint16_t X;
        std::uint16_t Length;
        bool Opaque;
    };
    struct SpanRange {
        const Span* First;
        const Span* Last;
    };
    // Row of the whole picture, 0 .. FrameHeight * FrameTotal - 1.
    SpanRange RowSpans(int row) const {
        return {spans_.data() + rowStart_[std::size_t(row)],
                spans_.data() + rowStart_[std::size_t(row) + 1]};
    }
    const std::uint32_t* Row(int row) const {
        return Pixels.data() + std::size_t(row) * std::size_t(FrameWidth);
    }
    // Whether the pixel (x, y) of the frame is drawn (not the transparent colour).
    bool IsVisibleAt(int frame, int x, int y) const {
        return (Row(frame * FrameHeight + y)[x] >> 24) != 0;
    }
    // Whether every pixel of the frame is opaque: drawn, it hides what lies under it.
    bool FrameOpaque(int frame) const {
        return frame >= 0 && std::size_t(frame) < opaqueFrames_.size() &&
               opaqueFrames_[std::size_t(frame)];
    }

  private:
    std::vector<Span> spans_;
    std::vector<std::uint32_t> rowStart_;
    std::vector<bool> opaqueFrames_;
};

using PicturePtr = std::shared_ptr<const TPictureItem>;

class TDXImageList {
  public:
    // Replaces the whole list with the pictures of a .dxg file. On any error it
    // throws std::runtime_error naming the file and keeps the list as it was.
    void LoadPictures(const std::string& path);
    // The same for pictures already in memory (the in-memory half of LoadPictures).
    void Assign(std::vector<PictureData> pictures, const ColorTable256& colorTable);

    // Names are compared without regard to case; of two equal names the later
    // one wins. An unknown name throws std::runtime_error "Image 'name' not
    // found". The picture stays valid for whoever holds it, even after the list
    // is replaced.
    PicturePtr FindPicture(const std::string& name) const;

    // Makes ColorTable the colour table stored with the loaded list.
    void BuildColorTable();
    // 256 entries of four bytes, for the display's palette.
    ColorTable256 ColorTable{};

    std::size_t Count() const { return items_.size(); }
    const PicturePtr& Item(std::size_t index) const { return items_.at(index); }

  private:
    std::vector<PicturePtr> items_;
    std::unordered_map<std::string, std::size_t> byName_; // lower-case name -> index
    ColorTable256 storedColorTable_{};
};
