#include "utilities/distort/Distort.h"

#include "platform/Graphics.h"
#include "views/bspline/CirclePoint.h"

Distort::Distort(platform::BitmapPtr bmd, DotList controlDot)
    : bmd_(std::move(bmd)),
      controlDot_(std::move(controlDot)),
      bmdW_(bmd_ ? bmd_->width() : 0),
      bmdH_(bmd_ ? bmd_->height() : 0),
      mls_(positionsOf(controlDot_)),
      currentPos_(controlDot_.size()) {
    saveControlPointInitialPosition();
    calculateIntersects();
    calculateTriangles();
}

void Distort::saveControlPointInitialPosition() {
    // The rest positions were copied into the deformation when it was made;
    // the current positions start out equal to them.
    currentPos_ = mls_.restPositions();
}

void Distort::calculateIntersects() {
    intersections_.resize(POINT_COUNT);
    for (unsigned j = 0; j <= vseg; ++j) {
        for (unsigned i = 0; i <= hseg; ++i) {
            MovedPoint& p = intersections_[j * (hseg + 1) + i];
            p.sx = i * bmdW_ / hseg;
            p.sy = j * bmdH_ / vseg;
            p.dx = p.sx;
            p.dy = p.sy;
        }
    }
    uvs_.resize(POINT_COUNT);
    vertices_.resize(POINT_COUNT);
    for (std::size_t k = 0; k < POINT_COUNT; ++k) {
        uvs_[k] = QPointF(intersections_[k].sx, intersections_[k].sy);
        vertices_[k] = uvs_[k];
    }
}

void Distort::calculateTriangles() {
    tris_.resize(TRIANGLE_COUNT);
    const auto at = [](unsigned i, unsigned j) -> std::size_t { return j * (hseg + 1) + i; };
    for (unsigned j = 0; j < vseg; ++j) {
        for (unsigned i = 0; i < hseg; ++i) {
            const std::size_t tl = at(i, j), tr = at(i + 1, j);
            const std::size_t bl = at(i, j + 1), br = at(i + 1, j + 1);
            const std::size_t t = 2 * (hseg * j + i);
            tris_[t] = {tl, tr, bl};
            tris_[t + 1] = {br, bl, tr};
        }
    }
    // The drawing order is fixed: last triangle first, each outlined mp0, mp1, mp2.
    indices_.clear();
    indices_.reserve(3 * TRIANGLE_COUNT);
    for (std::size_t t = TRIANGLE_COUNT; t-- > 0;) {
        indices_.push_back(static_cast<int>(tris_[t].mp0));
        indices_.push_back(static_cast<int>(tris_[t].mp1));
        indices_.push_back(static_cast<int>(tris_[t].mp2));
    }
}

void Distort::readCurrentPositions() {
    for (std::size_t k = 0; k < controlDot_.size(); ++k)
        currentPos_[k] = QPointF(controlDot_[k]->x(), controlDot_[k]->y());
}

void Distort::calculateNewPoints() {
    readCurrentPositions();
    calculateNewPoints(currentPos_);
}

void Distort::calculateNewPoints(std::span<const QPointF> current) {
    for (std::size_t k = 0; k < POINT_COUNT; ++k) {
        MovedPoint& p = intersections_[k];
        const QPointF moved = mls_.deform(QPointF(p.sx, p.sy), current);
        p.dx = moved.x();
        p.dy = moved.y();
        vertices_[k] = moved;
    }
}

void Distort::render(platform::Graphics& target) {
    target.clear();
    if (!bmd_ || bmd_->isEmpty()) return;
    target.drawTriangles(bmd_, vertices_, indices_, uvs_, true);
}

void Distort::distortBmd(platform::Graphics& target) {
    calculateNewPoints();
    render(target);
}
