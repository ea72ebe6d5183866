#include "utilities/distort/Distort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

std::vector<QRectF> Distort::calculateNewPointsBeyond(double tolerance) {
    readCurrentPositions();
    const double limit = tolerance * tolerance;
    // Reused scratch: this runs on every pointer move of a drag.
    std::vector<uint8_t>& moved = movedScratch_;
    std::vector<QPointF>& before = beforeScratch_;
    moved.assign(POINT_COUNT, 0);
    before = vertices_;
    for (std::size_t k = 0; k < POINT_COUNT; ++k) {
        MovedPoint& p = intersections_[k];
        const QPointF now = mls_.deform(QPointF(p.sx, p.sy), currentPos_);
        p.dx = now.x();
        p.dy = now.y();
        const QPointF d = now - vertices_[k];
        if (d.x() * d.x() + d.y() * d.y() > limit) {
            vertices_[k] = now;
            moved[k] = 1;
        }
    }
    // Per row of cells, each run of changed cells (both triangles of a cell
    // together), as the box of their corners before and after. Runs a cell
    // apart are joined: the box of the gap costs less than another area.
    // (QRectF's union skips empty boxes, so the corners are gathered by hand.)
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        void add(QPointF q) {
            if (!any) {
                x0 = x1 = q.x(), y0 = y1 = q.y(), any = true;
                return;
            }
            x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
        }
        QRectF rect() const { return QRectF(QPointF(x0, y0), QPointF(x1, y1)); }
    };
    std::vector<QRectF> areas;
    const auto at = [](unsigned i, unsigned j) -> std::size_t { return j * (hseg + 1) + i; };
    for (unsigned j = 0; j < vseg; ++j) {
        Box run;
        unsigned gap = 0;
        for (unsigned i = 0; i < hseg; ++i) {
            const std::size_t corners[4] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
            // A cell whose part of the bitmap is clear draws nothing anywhere.
            bool changed = cellDrawsSomething(i, j);
            if (changed) {
                changed = false;
                for (std::size_t k : corners) changed |= moved[k] != 0;
            }
            if (!changed) {
                if (run.any && ++gap > 1) areas.push_back(run.rect()), run = Box{};
                continue;
            }
            gap = 0;
            for (std::size_t k : corners) run.add(before[k]), run.add(vertices_[k]);
        }
        if (run.any) areas.push_back(run.rect());
    }
    return areas;
}

bool Distort::cellDrawsSomething(unsigned i, unsigned j) {
    if (cellDraws_.empty()) {
        // Once per mesh: a cell draws where any pixel of its rest rectangle,
        // or of the ring of pixels its smoothing reads around it, has alpha.
        cellDraws_.assign(std::size_t(hseg) * vseg, 0);
        if (!bmd_ || bmd_->isEmpty()) return false;
        const QImage& image = bmd_->image();
        for (unsigned cj = 0; cj < vseg; ++cj)
            for (unsigned ci = 0; ci < hseg; ++ci) {
                const int x0 = std::max(0, int(std::floor(ci * bmdW_ / hseg)) - 1);
                const int x1 =
                    std::min(image.width() - 1, int(std::ceil((ci + 1) * bmdW_ / hseg)) + 1);
                const int y0 = std::max(0, int(std::floor(cj * bmdH_ / vseg)) - 1);
                const int y1 =
                    std::min(image.height() - 1, int(std::ceil((cj + 1) * bmdH_ / vseg)) + 1);
                bool any = false;
                for (int y = y0; y <= y1 && !any; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
                    for (int x = x0; x <= x1 && !any; ++x) any = (row[x] >> 24) != 0;
                }
                cellDraws_[std::size_t(cj) * hseg + ci] = any;
            }
    }
    return cellDraws_[std::size_t(j) * hseg + i] != 0;
}

void Distort::render(platform::Graphics& target) const {
    target.clear();
    if (!bmd_ || bmd_->isEmpty()) return;
    target.drawTriangles(bmd_, vertices_, indices_, uvs_, true);
}

void Distort::distortBmd(platform::Graphics& target) {
    calculateNewPoints();
    render(target);
}
