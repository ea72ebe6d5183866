#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <cstddef>
#include <span>
#include <vector>

#include "utilities/locate/FaceEllipse.h"
#include "views/bspline/LandmarkLayout.h"
#include "views/wizard/maths/Mat.h"

namespace platform {
class BitmapData;
}

// First guess of every landmark on an own photo, for the user to correct.
//
// The face is found from a skin-colour model: a mask of skin pixels, an
// ellipse centred on the skin, and a search for skin edges near that ellipse
// gives the 8 face points. Eyes, brows and mouth follow from the face points
// by fixed proportions. Every point is in photo pixels; the face points use
// the 1-based mask row and column directly as y and x. Every placed dot lies
// inside the photo, on its edge at worst: a face ellipse that reaches past
// the photo (a face cut off by the frame, a tiny photo) is clamped to it, and
// so are the eye and mouth dots derived from it. All operations are stateless.
class Locate {
  public:
    static constexpr std::size_t FACE_LENGTH = LandmarkLayout::FACE_COUNT;
    static constexpr std::size_t EYE_LENGTH = LandmarkLayout::EYE_BLOCK_SIZE;
    static constexpr std::size_t MOUTH_LENGTH = LandmarkLayout::MOUTH_OUTER_COUNT;

    // 8 new face dots for the photo.
    static DotList locateFace(const platform::BitmapData& photo);
    static DotList locateFace(const QImage& photo);
    // 7 new dots of the left / right eye block from the 8 face dots; the eye
    // list is the left block followed by the right one. `photoSize` is the
    // size of the photo the dots are placed on (photo pixels): a dot that the
    // proportions put beyond its edge is moved onto the edge.
    static DotList locateLeftEye(const DotList& face, QSize photoSize);
    static DotList locateRightEye(const DotList& face, QSize photoSize);
    // 7 new outer mouth dots from the face dots, and 7 inner ones from those;
    // an open mouth's list is the outer seven followed by the inner seven.
    // Kept inside the photo as the eye dots are.
    static DotList locateOuterMouth(const DotList& face, QSize photoSize);
    static DotList locateInnerMouth(const DotList& outerMouth, QSize photoSize);

    // Likelihood (0 to 1) that a pixel of chroma (Cb, Cr) is skin: a
    // two-dimensional Gaussian in the chroma plane.
    static double calculate(double cb, double cr);

    // photo height × width; element (y + 1, x + 1) is 0 where pixel (x, y) is
    // skin, 1 elsewhere. Alpha is ignored.
    static Mat skinMask(const QImage& photo);

    // Centre and semi-axes of the face ellipse for a skin mask. A mask
    // without skin gets a default ellipse centred on the photo; a semi-axis
    // that comes out 0 is replaced by that of the default ellipse.
    static FaceEllipse faceEllipse(const Mat& mask);

    // The skin's edges near the ellipse: 1 on and beyond an edge (and outside
    // the ellipse's neighbourhood), 0 elsewhere; the same size as the mask.
    static Mat edgeMap(const Mat& mask, const FaceEllipse& ellipse);

    // The 8 face points, photo pixels, clockwise from the top (the face list
    // order). Always finite, and inside the photo: 0 ≤ x ≤ width and
    // 0 ≤ y ≤ height.
    static std::vector<QPointF> facePoints(const QImage& photo);
    static std::vector<QPointF> facePoints(const platform::BitmapData& photo);

    // The 7 points of the left / right eye-and-brow block from the 8 face
    // points (photo pixels in and out): the proportions alone, which may
    // reach past the photo on a tiny face (the dot operations above keep
    // them inside). Each of these gives no point for a list shorter than it
    // needs.
    static std::vector<QPointF> leftEyePoints(std::span<const QPointF> face);
    static std::vector<QPointF> rightEyePoints(std::span<const QPointF> face);
    // The 7 outer mouth points from the 8 face points.
    static std::vector<QPointF> outerMouthPoints(std::span<const QPointF> face);
    // The 7 inner mouth points from the 7 outer ones, by fixed pixel offsets.
    static std::vector<QPointF> innerMouthPoints(std::span<const QPointF> outerMouth);

    // The points moved onto the photo's edge where they lie beyond it (photo
    // pixels; the photo covers 0 ≤ x ≤ width, 0 ≤ y ≤ height).
    static std::vector<QPointF> insidePhoto(std::vector<QPointF> points, QSize photoSize);

  private:
    static DotList dotsAt(const std::vector<QPointF>& points);
    static std::vector<QPointF> eyePoints(std::span<const QPointF> face, double side);
};
