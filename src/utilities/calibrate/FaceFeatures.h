#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

namespace calibrate {

// What the cascades found of one face, photo pixels: the face's box and the
// centres of its two eyes (the left one has the smaller x). Every
// proportion of the fits is in units of `eyeDistance()`.
struct FaceFeatures {
    QRectF face;
    QPointF leftEye, rightEye;
    // Whether the eye cascade found both eyes (else they come from the box).
    bool eyesSeen = false;

    double eyeDistance() const { return QLineF(leftEye, rightEye).length(); }
    QPointF eyeMiddle() const { return (leftEye + rightEye) / 2; }
    // Unit vector from the left eye to the right one, and the one a quarter
    // turn on, pointing down the face.
    QPointF across() const { return (rightEye - leftEye) / eyeDistance(); }
    QPointF down() const { return QPointF(-across().y(), across().x()); }
};

}  // namespace calibrate
