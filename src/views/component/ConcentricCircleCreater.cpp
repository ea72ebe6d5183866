#include "views/component/ConcentricCircleCreater.h"

#include <QFont>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "events/SendIdEvent.h"
#include "platform/DisplayHost.h"
#include "platform/PointerEvent.h"

namespace {

const QString kNumberFont = QStringLiteral("Arial");

// The font the number's text node draws with (as TextNode makes it).
QFont numberFont() {
    QFont f(kNumberFont);
    f.setPixelSize(static_cast<int>(std::lround(ConcentricCircleCreater::FONT_SIZE)));
    f.setBold(true);
    return f;
}

// How far the number's ink may reach from the centre, as a share of the
// inner radius: a digit comes out about as tall as the radius, clear of the
// disc's edge.
constexpr double kNumberReach = 0.64;

// The disc's outline: a faint shade that keeps a pale disc (near white) apart
// from a light background, too faint to change how a colour reads.
constexpr uint32_t kOutlineColor = 0x000000;
constexpr double kOutlineAlpha = 0.16;

}  // namespace

ConcentricCircleCreater::ConcentricCircleCreater(double x, double y, double r, double R,
                                                 uint32_t color)
    : x_(x),
      y_(y),
      r_(r),
      R_(R),
      color_(color),
      disc_(std::make_shared<platform::Node>()),
      ring_(std::make_shared<platform::Node>()),
      number_(std::make_shared<platform::TextNode>()) {
    addChild(disc_);
    addChild(ring_);
    number_->setBoxSize(R_, R_);
    number_->setAutoSize(platform::TextNode::AutoSize::Center);
    number_->setAlign(platform::TextNode::Align::Center);
    number_->setPosition(R_ / 2, R_ / 2);
    // Taps on the number reach the disc beneath it.
    number_->setMouseEnabled(false);
    addChild(number_);
    drawDisc();
    layoutNumber();
    listen<platform::PointerEvent>(platform::PointerEvent::CLICK,
                                   [this](platform::PointerEvent&) { tapped(); });
}

uint32_t ConcentricCircleCreater::reversedColor(uint32_t color) {
    const uint32_t red = (color >> 16) & 0xFF;
    const uint32_t green = (color >> 8) & 0xFF;
    const uint32_t blue = color & 0xFF;
    return (255 - red) * 65536 + (255 - green) * 256 + (255 - blue);
}

void ConcentricCircleCreater::setId_(int32_t id) {
    id_ = id;
    number_->setText(QString::number(id));
    applyTextFormat();
}

void ConcentricCircleCreater::setInnerColor(uint32_t color) {
    setColor(color);
}

void ConcentricCircleCreater::setColor(uint32_t color) {
    color_ = color;
    drawDisc();
    textColor_ = reversedColor(color);
    hasTextColor_ = true;
    applyTextFormat();
}

void ConcentricCircleCreater::clear() {
    ring_->graphics().clear();
    ringed_ = false;
}

void ConcentricCircleCreater::setTouchArea(const QRectF& localArea) {
    platform::Graphics& g = graphics();
    g.clear();
    if (localArea.isEmpty()) return;
    // Alpha 0: never seen, yet hit like any fill.
    g.beginFill(0x000000, 0.0);
    g.drawRect(localArea.x(), localArea.y(), localArea.width(), localArea.height());
    g.endFill();
}

void ConcentricCircleCreater::drawDisc() {
    platform::Graphics& g = disc_->graphics();
    g.clear();
    g.lineStyle(std::max(1.0, r_ / 24), kOutlineColor, kOutlineAlpha);
    g.beginFill(color_ & 0xFFFFFFu);
    g.drawCircle(x_, y_, r_);
    g.endFill();
}

void ConcentricCircleCreater::drawRing() {
    platform::Graphics& g = ring_->graphics();
    g.clear();
    g.lineStyle(2, FIXED_COLOR);
    g.drawCircle(x_, y_, R_);
    ringed_ = true;
}

void ConcentricCircleCreater::applyTextFormat() {
    number_->setFont(kNumberFont, FONT_SIZE, true);
    if (hasTextColor_) number_->setTextColor(textColor_);
    layoutNumber();
}

void ConcentricCircleCreater::layoutNumber() {
    // The format keeps its size of 40 text units whatever the screen: the
    // text node is scaled instead, so that the number's ink fits inside the
    // disc, and placed so that the ink's centre is the disc's centre.
    const QFontMetricsF fm(numberFont());
    const QString shown = number_->text().isEmpty() ? QStringLiteral("0") : number_->text();
    const QRectF ink = fm.tightBoundingRect(shown);  // baseline origin at (0, 0)
    const double halfDiagonal = std::hypot(ink.width(), ink.height()) / 2;
    if (halfDiagonal <= 0 || r_ <= 0) return;
    const double scale = kNumberReach * r_ / halfDiagonal;
    // Text space: the line starts at the box's left edge, its baseline one
    // ascent below the box's top.
    const QRectF box = number_->box();
    const QPointF inkCentre(box.left() + ink.center().x(),
                            box.top() + fm.ascent() + ink.center().y());
    number_->setScale(scale);
    number_->setPosition(x_ - scale * inkCentre.x(), y_ - scale * inkCentre.y());
}

void ConcentricCircleCreater::tapped() {
    if (platform::DisplayHost* host = displayHost(); host && !host->isEnabled()) return;
    drawRing();
    SendIdEvent sent(SendIdEvent::CONCENTRICCIRCLE_CLICK, id_);
    dispatchEvent(sent);
}
