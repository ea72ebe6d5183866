#pragma once

#include <array>
#include <vector>

#include "Curves.h"
#include "Vec.h"

// The geometry of one model's face, derived from its stored landmarks: the
// outline, the eye openings, brows, lips, nose, ears, skull, neck and
// shoulders. All positions are photo pixels (origin top-left, y down).
namespace assetgen::models {

// One eye in a frame along its corner line: t runs from the left corner (0)
// to the right corner (1), v is the distance below that line in pixels.
struct EyeFrame {
    V2 left, right, upperMid, lowerMid;
    V2 axis, normal;  // unit vectors: along the corner line, and below it
    float width = 0;
    float tUp = 0.5f, vUp = 0, tLow = 0.5f, vLow = 0;
    V2 centre;  // mid-point of the corners
    V2 irisCentre;
    float irisRadius = 0;
    bool innerIsRight = true;  // the inner corner (towards the nose) is the right one
    Polyline brow;             // brow centre line from its inner end to its outer end

    void toLocal(V2 p, float& t, float& v) const;
    V2 fromLocal(float t, float v) const;
    // Lid curves as v offsets for a t; both are 0 at the corners.
    float upperLid(float t) const;
    float lowerLid(float t) const;
    // The lid crease above the opening, as a v offset for a t (which may run
    // past the corners): the skin's fold that shading and colour both follow.
    float lidCrease(float t) const;
};

struct FaceLayout {
    int width = 0, height = 0;
    std::array<V2, 8> face;
    std::array<V2, 14> eyeDots;
    std::array<V2, 14> mouthDots;
    bool mouthOpen = false;

    V2 centre;                         // centre of the head ellipsoid
    float faceWidth = 0;               // cheek to cheek (dots 6 to 2)
    float faceLength = 0;              // hairline to chin (dots 0 to 4)
    Polyline outline;                  // closed face outline through the 8 dots
    std::vector<float> outlineRadius;  // outline distance from centre per angle bin
    std::vector<float> headRadius;     // head silhouette distance from centre per angle bin
    float skullTop = 0;                // y of the top of the skull silhouette
    float skullHalfWidth = 0;
    V2 skullCentre;  // centre of the skull ellipse

    std::array<EyeFrame, 2> eyes;  // [0] at the photo's left
    V2 eyeMid;                     // between the eyes, at the corner line
    V2 midlineDir;                 // unit vector down the face's midline
    V2 nasion, noseTip, subnasale;
    float alarHalfWidth = 0;

    V2 mouthLeft, mouthRight, mouthCentre;
    float mouthWidth = 0;
    Polyline upperLip, lowerLip, opening;  // closed polygons
    Polyline lipSeam;  // where the lips meet (closed mouth) or the opening's mid line

    std::array<V2, 2> earCentre;
    float earHalfHeight = 0, earHalfWidth = 0;
    float earTop = 0;

    float neckHalfWidth = 0, neckBaseY = 0;
    V2 chin;

    static constexpr int ANGLE_BINS = 1440;
    float outlineRadiusAt(float angle) const;
    float headRadiusAt(float angle) const;  // face outline widened into the skull above
};

FaceLayout makeFaceLayout(int modelRow, int width, int height);

// `f` with its lips closed (the inner dots absent, 0, 0), the outer line as
// it was: the lips meet on a seam between the corners.
FaceLayout withMouthClosed(FaceLayout f);

}  // namespace assetgen::models
