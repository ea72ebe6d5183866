#pragma once

#include <QPainterPath>
#include <QRectF>
#include <vector>

namespace platform {

// How a path drawn again with some of its points moved differs from the
// path before it (both in the same space, a node's own): what a repaint of
// only the moved parts needs.

// Whether the two paths have the same elements of the same kinds in the
// same order and the same fill rule: one can be the other with points moved.
bool sameStructure(const QPainterPath& a, const QPainterPath& b);

// Puts the points of `now` that moved by at most `snap` from `was` (same
// structure) back where they were in `was`; returns, per element, whether it
// still differs.
std::vector<char> snapUnmoved(QPainterPath& now, const QPainterPath& was, double snap);

// Appends to `areas` rectangles covering every pixel the change can touch:
// each run of segments (lines, curves with their control points) that have a
// moved point, where it lay and where it lies, widened by `pad` (a stroke's
// half width), a run cut where its box grows beyond `chunk` (width plus
// height). With `closes` (a fill) each subpath's closing line counts too.
void changedSegmentAreas(const QPainterPath& now, const QPainterPath& was,
                         const std::vector<char>& moved, bool closes, double pad, double chunk,
                         std::vector<QRectF>& areas);

}  // namespace platform
