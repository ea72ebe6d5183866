/*
 * Draws a single line of text on top of the node's own graphics. The setters store their value and
 * call invalidate(); box() then works out the rectangle from the current text, font and sizing
 * mode, and painting, bounds and hit tests share it.
 */
#include "platform/Text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace platform {

TextNode::TextNode() = default;

void TextNode::setText(const QString& text) {
    text_ = text;
    invalidate();
}

void TextNode::setFont(const QString& family, double size, bool bold) {
    family_ = family;
    // A size that is not finite and positive keeps the previous one, while family and weight still
    // change.
    size_ = std::isfinite(size) && size > 0 ? size : size_;
    bold_ = bold;
    invalidate();
}

void TextNode::setTextColor(uint32_t rgb) {
    color_ = rgb & 0xFFFFFFu;
    invalidate();
}

void TextNode::setAlign(Align a) {
    align_ = a;
    invalidate();
}

void TextNode::setAutoSize(AutoSize a) {
    autoSize_ = a;
    invalidate();
}

void TextNode::setBoxSize(double width, double height) {
    boxW_ = std::isfinite(width) ? std::max(0.0, width) : boxW_;
    boxH_ = std::isfinite(height) ? std::max(0.0, height) : boxH_;
    invalidate();
}

namespace {
QFont fontFor(const QString& family, double size, bool bold) {
    QFont f(family);
    // Qt takes whole pixels above zero: 12.5 becomes 13, and 0.3 becomes 1 instead of 0.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    return f;
}
}  // namespace

QSizeF TextNode::textSize() const {
    const QFontMetricsF fm(fontFor(family_, size_, bold_));
    return {fm.horizontalAdvance(text_), fm.height()};
}

QRectF TextNode::box() const {
    if (autoSize_ == AutoSize::None) return {0, 0, boxW_, boxH_};
    const QSizeF ts = textSize();
    // Centre keeps the middle of the set width: in a width of 100, text of 60 starts at 20 and
    // text of 140 at -20.
    const double left = autoSize_ == AutoSize::Left ? 0.0 : (boxW_ - ts.width()) / 2;
    return {left, 0, ts.width(), ts.height()};
}

void TextNode::paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const {
    Node::paintContent(painter, coverageOnly, smoothAll);
    if (text_.isEmpty()) return;
    painter.setFont(fontFor(family_, size_, bold_));
    painter.setPen(coverageOnly ? QColor(Qt::black)
                                : QColor(static_cast<QRgb>(color_ | 0xFF000000u)));
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    flags |= align_ == Align::Left     ? Qt::AlignLeft
             : align_ == Align::Center ? Qt::AlignHCenter
                                       : Qt::AlignRight;
    const QRectF b = box();
    // Text overflowing a fixed box is cut at the box, as a text field does.
    painter.save();
    // The clip only narrows the one already set, and restore() keeps it from affecting later
    // drawing.
    if (autoSize_ == AutoSize::None) painter.setClipRect(b, Qt::IntersectClip);
    painter.drawText(b, flags, text_);
    painter.restore();
}

QRectF TextNode::contentBounds() const {
    const QRectF g = graphics().bounds();
    const QRectF b = box();
    return g.isNull() ? b : g.united(b);
}

bool TextNode::hitContent(QPointF local, double pixelSize) const {
    return box().contains(local) || Node::hitContent(local, pixelSize);
}

int TextNode::contentItemCount() const {
    // The text counts as one item even when it is empty.
    return Node::contentItemCount() + 1;
}

}  // namespace platform
