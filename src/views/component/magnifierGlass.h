#pragma once

#include <QImage>
#include <QPointF>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/Matrix.h"
#include "platform/Node.h"

// The round glass that shows, while a dot is dragged, the area under the
// finger enlarged, just above the finger where the finger does not hide it.
//
// Space: the glass lives inside its container (the wizard's photo stage) and
// every position it takes or gives is in the container's own coordinates
// (photo pixels); its radius is in the same units. The glass itself is left
// out of what it captures, so it never shows itself.
class magnifierGlass : public platform::Node {
  public:
    static constexpr double DEFAULT_RADIUS = 50;
    static constexpr unsigned DEFAULT_MULTIPLE = 2;

    explicit magnifierGlass(std::shared_ptr<platform::Node> container,
                            double radius = DEFAULT_RADIUS, unsigned multiple = DEFAULT_MULTIPLE);

    void setContainer(std::shared_ptr<platform::Node> container);
    // Container units. Also makes the captured square 2 × radius wide.
    void setRadius(double radius);
    double radius() const { return _radius; }
    // At least 1; the capture's scale follows it.
    void setMagnification(unsigned multiple);
    unsigned magnification() const { return _multiple; }

    // Captures the container around the pointer at (x, y) (container space)
    // and redraws the glass there: centred 2 × radius above the pointer, or
    // 2 × radius below it when the pointer is nearer the container's top than
    // that, the pointer's own point at the glass's centre.
    void moveGlass(double x, double y);

    // Where the glass was last drawn (container space), and its latest
    // capture (2 × radius square and a small margin for the rim).
    QPointF glassCentre() const { return centre_; }
    const platform::BitmapPtr& snapBmd() const { return snapBmd_; }
    // The part of the magnified container that is captured (magnified units:
    // container units × magnification), and the capture's scaling.
    QRectF rect() const { return QRectF(0, 0, 2 * _radius, 2 * _radius); }
    platform::Matrix snapMat() const;

  private:
    double pixelsPerContainerUnit() const;

    std::weak_ptr<platform::Node> _container;
    double _radius;
    unsigned _multiple;
    platform::BitmapPtr snapBmd_;
    // What the glass shows: the capture cut round, with its rim.
    std::shared_ptr<platform::BitmapNode> picture_;
    QImage pictures_[2];
    int nextPicture_ = 0;
    QPointF centre_;
};
