#pragma once

#include <QPointF>

// Three points, the corners of a triangle used to place an image by an affine
// map (template anchors in image pixels, or landmark positions in photo
// pixels). All three start at (0, 0). The points are held by value: writing
// into a triple never changes the table row its values were copied from.
struct TriPoints {
    QPointF p1;
    QPointF p2;
    QPointF p3;
};
