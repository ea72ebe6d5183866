#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class BitmapData;
}

// The outer outline of the hair in a hairstyle's mask, as an ordered chain of
// cells, and its thinning to a few points spaced at least a step apart.
//
// The mask is binarised into a grid one cell larger on every side (a frame of
// background), so the outline's positions are grid cells: cell (x + 1, y + 1)
// stands for mask pixel (x, y). The hair layer uses these positions directly
// as positions in the hair image.
class ContourFollowing {
  public:
    using Outline = std::vector<QPointF>;

    static constexpr uint8_t HAIR = 0;
    static constexpr uint8_t BACKGROUND = 1;

    // The outline of the first hair region met scanning rows from the top,
    // anticlockwise on screen from its top-left cell; none when the mask has
    // no hair pixel (red above 128). Always ends: a lone pixel gives its one
    // cell, and a trace that goes round without re-entering its start (as at
    // a right-angled top-left corner) is closed where it starts to repeat.
    static std::optional<Outline> followBmdContour(const QImage& mask);
    static std::optional<Outline> followBmdContour(const platform::BitmapData& mask);

    // Every step-th point of the outline, then without any point closer than
    // the step to the last point kept. The last point is not compared with
    // the first. A step of 0 keeps every point.
    static Outline simplify(const Outline& outline, unsigned step);

    // Squared distance: the measure that simplify() compares with step².
    static double distance(QPointF a, QPointF b);

    // The (W + 2) × (H + 2) grid of a W × H mask, rows from the top, HAIR
    // where the pixel's red exceeds 128 and BACKGROUND elsewhere and on the
    // frame. Records W and H as bmd_w() and bmd_h().
    static std::vector<uint8_t> binaryArray(const QImage& mask);

    // Width and height of the last mask binarised.
    static int bmd_w() { return bmdWidth_; }
    static int bmd_h() { return bmdHeight_; }

    // Traces the grid of gridWidth × gridHeight cells (cells beyond it count
    // as background); erases from the grid the cells of the spikes it
    // removes. None when the grid holds no hair or is smaller than its size.
    static std::optional<Outline> followContour(std::vector<uint8_t>& grid, int gridWidth,
                                                int gridHeight);

  private:
    inline static int bmdWidth_ = 0;
    inline static int bmdHeight_ = 0;
};
