#pragma once

#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdint>

#include "platform/Matrix.h"

namespace platform {

// Engine-internal: the image a node with effects of its own is drawn into
// (its content and children with its colour transform applied, before its
// mask, opacity and blend), kept between frames. While nothing in the node's
// subtree changed and the node moved on the device by whole pixels only (a
// pan, or the node dragged over a still mask), the kept image is shifted
// instead of drawn again. The mask is applied as the image is drawn, so that
// it may move otherwise than the node.
class LayerImageCache {
  public:
    struct Key {
        uint64_t revision = 0;  // the node's subtreeRevision
        Matrix toDevice;        // the node's local → device map
        bool antialias = true;
        bool smoothAll = false;
    };

    // The kept image, when it was made for this key but for a shift by whole
    // pixels and covers `needed` (device pixels) after that shift; `rect` is
    // then where it lies now. Null otherwise.
    const QImage* find(const Key& key, const QRect& needed, QRect& rect) const {
        if (image_.isNull()) return nullptr;
        const Key& k = key_;
        if (key.revision != k.revision || key.antialias != k.antialias ||
            key.smoothAll != k.smoothAll)
            return nullptr;
        QPoint shift;
        if (!wholeShift(k.toDevice, key.toDevice, shift)) return nullptr;
        rect = rect_.translated(shift);
        if (!rect.contains(needed)) return nullptr;
        return &image_;
    }

    // Whether a node placed by `toDevice` was placed alike, up to a shift,
    // the last time it was drawn: the second frame of a pan is worth keeping
    // for the next, a zoom step is not.
    bool placedAlikeBefore(const Matrix& toDevice) {
        const bool alike = sameLinearPart(lastSeen_, toDevice);
        lastSeen_ = toDevice;
        return alike;
    }

    void keep(QImage image, const QRect& rect, const Key& key) {
        image_ = std::move(image);
        rect_ = rect;
        key_ = key;
    }
    void drop() { image_ = QImage(); }

  private:
    static bool sameLinearPart(const Matrix& a, const Matrix& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
    }
    static bool wholeShift(const Matrix& from, const Matrix& to, QPoint& shift) {
        if (!sameLinearPart(from, to)) return false;
        const double dx = to.tx - from.tx, dy = to.ty - from.ty;
        const double rx = std::round(dx), ry = std::round(dy);
        if (std::abs(dx - rx) > 1e-9 || std::abs(dy - ry) > 1e-9) return false;
        shift = QPoint(static_cast<int>(rx), static_cast<int>(ry));
        return true;
    }

    QImage image_;
    QRect rect_;
    Key key_;
    Matrix lastSeen_;
};

}  // namespace platform
