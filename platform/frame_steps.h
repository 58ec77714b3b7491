#pragma once
// The drawing of one frame as a list of steps, kept until the frame is
// presented. A frame whose steps equal the last presented frame's looks the
// same, so it needs no drawing and no present; and whatever lies under a step
// that hides the whole surface is never drawn.

#include "platform/font_renderer.h"
#include "platform/picture_list.h"
#include "platform/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

using TextMaskPtr = std::shared_ptr<const TextMask>;

// One step. Each holds what it draws, so that a picture or text freed or
// replaced since cannot pass for the one drawn.
struct FrameStep {
    enum class Kind : std::uint8_t {
        Fill,      // the whole surface in Color
        Picture,   // Frame of Picture at (X, Y), at its own size
        Stretched, // Frame of Picture stretched to Width x Height at (X, Y)
        Tiled,     // Frame of Picture repeated over the surface, one copy at (X, Y)
        Grid,      // Width columns by Height rows of Frame of Picture from (X, Y)
        Text,      // Mask in Color with its top-left corner at (X, Y)
    };
    Kind What = Kind::Fill;
    int Frame = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = 0;
    PicturePtr Picture;
    TextMaskPtr Mask;

    static FrameStep OfPicture(Kind what, const PicturePtr& picture, int frame, int x, int y,
                               int width, int height) {
        return {what, frame, x, y, width, height, 0, picture, nullptr};
    }

    bool operator==(const FrameStep& other) const;
    void DrawOnto(Surface& surface) const;
    // Whether the step paints every pixel of a surface of that size opaquely.
    bool HidesWhole(int surfaceWidth, int surfaceHeight) const;
};

class FrameSteps {
  public:
    // The size of the surface the frame is drawn for.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // A step that hides the whole surface drops the steps before it.
    void Add(FrameStep step);
    void Clear() { steps_.clear(); }
    bool Empty() const { return steps_.empty(); }
    std::size_t Count() const { return steps_.size(); }
    const std::vector<FrameStep>& Steps() const { return steps_; }

    void DrawOnto(Surface& surface) const;
    bool operator==(const FrameSteps& other) const { return steps_ == other.steps_; }

  private:
    std::vector<FrameStep> steps_;
    int width_ = 0;
    int height_ = 0;
};
