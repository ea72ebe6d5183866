/*
 * Redraws the lip shape from the stored dots, colour and opacity on each colour or opacity change,
 * replacing the single child node.
 */
#include "views/ShapeMouth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/Log.h"
#include "views/bspline/CirclePoint.h"

// NaN marks an opacity not yet given, so a colour set first is stored without drawing.
ShapeMouth::ShapeMouth() : transparency_(std::numeric_limits<double>::quiet_NaN()) {}

void ShapeMouth::setColor(uint32_t argb) {
    color_ = argb;
    redraw();
}

void ShapeMouth::setTransparency(double opacity) {
    transparency_ = opacity;
    redraw();
}

void ShapeMouth::redraw() {
    // Removed before drawing, so dots that are rejected below leave an empty layer and not the old
    // lips.
    removeChildren();
    if (std::isnan(transparency_)) return;  // the colour waits for its opacity
    const std::vector<QPointF> at = positionsOf(mouthDot_);
    platform::NodePtr shape;
    try {
        shape = bshape_.drawMouthWithColor(std::span<const QPointF>(at), color_ & 0x00FFFFFFu,
                                           std::clamp(transparency_, 0.0, 1.0));
    } catch (const std::invalid_argument&) {
        qCWarning(platform::lcVanelle)
            << "lip colour needs 7 or 14 mouth dots, got" << mouthDot_.size() << "; nothing drawn";
        return;
    }
    shape->setBlendMode(platform::BlendMode::Multiply);
    addChild(shape);
}
