#pragma once

#include <QImage>
#include <QRect>
#include <optional>

#include "platform/Graphics.h"
#include "platform/KeptComposite.h"
#include "platform/Matrix.h"

namespace platform {

class Node;

// Renders `root` and its subtree into `target` (Format_ARGB32_Premultiplied),
// with `rootToTarget` mapping the root's parent space (the stage) to target
// pixels. Only pixels inside `clip` (target pixels) are touched; the caller
// clears them first if it wants a fresh picture. `smoothAll` samples every
// bitmap bilinearly; `antialias` false draws edges hard (low quality).
//
// With `frame` (a display's frame: its number and the rectangles changed
// since the previous one), nodes that keep their children's drawing
// (Node::setKeepsComposite) draw from and mend what they keep; without, they
// draw their children directly. `drewStandIn`, when given, is set when one
// of them drew its stand-in (the scale is changing): the display should
// draw again, whole, once it settles.
void renderTree(const Node& root, QImage& target, const Matrix& rootToTarget, QRect clip,
                bool smoothAll = false, bool antialias = true,
                const KeptComposite::Frame* frame = nullptr, bool* drewStandIn = nullptr);

// Draws `subtree` (its own transform, opacity, blend and visibility left out;
// everything below it as shown) through `matrix` (subtree local space →
// capture space) into a new bitmap. With `clip`, the bitmap covers that
// rectangle of capture space; without, the bounds of the content under the
// matrix, rounded outwards. In both cases bitmap pixel (0, 0) is the top-left
// corner of that rectangle. Transparent where nothing is drawn. `smooth`
// samples bitmaps bilinearly. Returns nullptr when the rectangle is empty.
BitmapPtr captureNode(const Node& subtree, const Matrix& matrix = {},
                      std::optional<QRect> clip = std::nullopt, bool smooth = true);

}  // namespace platform
