#include "views/component/Splitter.h"

#include "platform/PointerEvent.h"
#include "vo/PublicData.h"

using platform::PointerEvent;

Splitter::Splitter()
    : radius_(PublicData::one_cm()), maskRect_(std::make_shared<platform::Node>()) {
    // The mask rectangle is a shape only: presses on the photo to the right of
    // the line must pan the photo, not catch the splitter.
    maskRect_->setMouseEnabled(false);
    // The drag ends with the press, wherever it is let go (the display ends it).
    addEventListener(PointerEvent::PRESS, [this](platform::Event& e) {
        e.stopPropagation();
        startDrag(QRectF(0, 0, horizontalLength_, 0));
    });
}

void Splitter::setRadius(double r) {
    radius_ = r;
    drawLineAndHandle();
}

void Splitter::drawAll() {
    drawLineAndHandle();
    if (!maskRect_->parent()) addChild(maskRect_);
    auto& g = maskRect_->graphics();
    g.clear();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, horizontalLength_, verticalLength_);
    g.endFill();
}

void Splitter::drawLineAndHandle() {
    auto& g = graphics();
    g.clear();
    g.lineStyle(1, LINE_COLOR);
    g.moveTo(0, 0);
    g.lineTo(0, verticalLength_);

    const double hy = verticalLength_ * 9 / 10;
    const double r = radius_;
    g.lineStyle(1, LINE_COLOR);
    g.beginFill(0xFFFFFF, 0.3);
    g.drawCircle(0, hy, r);
    g.endFill();

    const double q = r / 4;
    g.lineStyle(3, LINE_COLOR);
    g.moveTo(q, hy - 2 * q);
    g.lineTo(3 * q, hy);
    g.lineTo(q, hy + 2 * q);
    g.moveTo(-q, hy - 2 * q);
    g.lineTo(-3 * q, hy);
    g.lineTo(-q, hy + 2 * q);
    g.clearLineStyle();
}
