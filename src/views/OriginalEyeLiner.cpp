#include "views/OriginalEyeLiner.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"

using platform::BitmapData;
using platform::Node;

OriginalEyeLiner::OriginalEyeLiner()
    : upperShape_(std::make_shared<Node>()), lowerShape_(std::make_shared<Node>()) {
    addChild(upperShape_);
    addChild(lowerShape_);
}

void OriginalEyeLiner::setColor(uint32_t argb) {
    // Recolouring rewrites red, green and blue only: an equal colour changes nothing.
    const bool sameColour = ((color_ ^ argb) & 0x00FFFFFFu) == 0;
    color_ = argb;
    if (!isLoadCompleted() || !colored_ || sameColour) return;
    colored_->recolor(argb);
    // The fills hold the bitmap, not a copy.
    upperShape_->invalidate();
    lowerShape_->invalidate();
}

void OriginalEyeLiner::setBlur(double amount) {
    blur_ = amount;
    if (!isLoadCompleted() || !colored_) return;
    colored_->blur3(amount, amount);
    upperShape_->invalidate();
    lowerShape_->invalidate();
}

void OriginalEyeLiner::loadCompleteHandler(const BitmapData& original) {
    const int w = original.width(), h = original.height();
    colored_ = std::make_shared<BitmapData>(w, h, true, 0x00000000u);
    colored_->threshold(original, original.rect(), {0, 0}, platform::ThresholdOperation::Greater,
                        uint32_t(RED_THRESHOLD) << 16, color_, 0x00FF0000u);
    findCrossings(w, h);
    drawHalves(w, h);
    colored_->blur3(blur_, blur_);
    sendLoadComplete(LINER_LOAD_COMPLETE);
}

void OriginalEyeLiner::findCrossings(int width, int height) {
    const EyeLinerStyleRow& row = eyeData_.eyeLinerStyleFor(src());
    const QPointF p1 = row.p1, p2 = row.p2;
    double yLeft, yRight;
    if (p1.x() == p2.x()) {
        // A vertical line never meets the sides: cut level through the corners' middle.
        qCWarning(platform::lcVanelle)
            << "eye liner: the corners of" << src() << "lie one above the other, cut level instead";
        yLeft = yRight = (p1.y() + p2.y()) / 2;
    } else {
        const double slope = (p2.y() - p1.y()) / (p2.x() - p1.x());
        yLeft = p1.y() - slope * p1.x();
        yRight = p1.y() + slope * (width - p1.x());
    }
    const double top = 0, bottom = height;
    if (yLeft < top || yLeft > bottom || yRight < top || yRight > bottom)
        qCWarning(platform::lcVanelle)
            << "eye liner: the corner line of" << src() << "leaves the" << width << "x" << height
            << "template through its top or bottom; held at the edge (left y" << yLeft
            << ", right y" << yRight << ")";
    left_ = QPointF(0, std::clamp(yLeft, top, bottom));
    right_ = QPointF(width, std::clamp(yRight, top, bottom));
}

void OriginalEyeLiner::drawHalves(int width, int height) {
    // Hard-edged triangles rather than anti-aliased fills: each pixel along
    // the cut belongs to exactly one half, so the halves, placed apart by
    // maps that agree on the cut, meet without a lighter seam.
    const std::vector<int> quad{0, 1, 2, 0, 2, 3};
    const std::vector<QPointF> upper{{0, 0}, {double(width), 0}, right_, left_};
    const std::vector<QPointF> lower{
        left_, right_, {double(width), double(height)}, {0, double(height)}};
    auto& gu = upperShape_->graphics();
    gu.clear();
    gu.drawTriangles(colored_, upper, quad, upper, true);
    auto& gl = lowerShape_->graphics();
    gl.clear();
    gl.drawTriangles(colored_, lower, quad, lower, true);
}
