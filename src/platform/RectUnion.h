#pragma once

#include <QRect>
#include <QRectF>
#include <optional>

namespace platform {

// The union of rectangles added one by one, in whatever space the caller
// adds them. Unlike QRectF::united, a degenerate rectangle (a point or a
// line: drawn content of zero area) still counts, so the union of a single
// point is that point and not "nothing".
class RectUnion {
  public:
    void add(const QRectF& r) { rect_ = rect_ ? rect_->united(r) : r; }
    bool any() const { return rect_.has_value(); }
    // The union, or a null rectangle when nothing was added.
    QRectF rect() const { return rect_.value_or(QRectF()); }

  private:
    std::optional<QRectF> rect_;
};

// The smallest whole-pixel rectangle that covers `r`; empty for an empty `r`.
inline QRect coveringPixels(const QRectF& r) {
    return r.isEmpty() ? QRect() : r.toAlignedRect();
}

}  // namespace platform
