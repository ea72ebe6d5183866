#pragma once
// How far the first guess and the calibrated dots lie from a set of photos'
// known landmarks, in shares of the outer-eye distance: a printed table, and
// expectations on the bounds of each kind of dot.
#include <gtest/gtest.h>

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <cstdio>
#include <string>

#include "calibrate/ModelPhotos.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "utilities/locate/Locate.h"
#include "views/bspline/LandmarkLayout.h"

namespace calibration {

using namespace LandmarkLayout;

enum class List { Eyes, Mouth, Face };

// How a kind of dot is held: to 5 % of the outer-eye distance and to the
// first guess, or to the first guess alone.
enum class Bound { FivePercent, FirstGuess };

struct DotKind {
    const char* name;
    List list;
    std::vector<Index> dots;
    Bound bound;
};

inline const std::vector<DotKind>& kinds() {
    static const std::vector<DotKind> k = {
        {"outer eye corners",
         List::Eyes,
         {LEFT_EYE_BLOCK + EYE_CORNER_LEFT, RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT},
         Bound::FivePercent},
        {"inner eye corners",
         List::Eyes,
         {LEFT_EYE_BLOCK + EYE_CORNER_RIGHT, RIGHT_EYE_BLOCK + EYE_CORNER_LEFT},
         Bound::FivePercent},
        {"upper lids",
         List::Eyes,
         {LEFT_EYE_BLOCK + EYE_UPPER_LID, RIGHT_EYE_BLOCK + EYE_UPPER_LID},
         Bound::FivePercent},
        {"lower lids",
         List::Eyes,
         {LEFT_EYE_BLOCK + EYE_LOWER_LID, RIGHT_EYE_BLOCK + EYE_LOWER_LID},
         Bound::FivePercent},
        {"mouth corners", List::Mouth, {MOUTH_CORNER_LEFT, MOUTH_CORNER_RIGHT}, Bound::FivePercent},
        {"upper lip",
         List::Mouth,
         {MOUTH_UPPER_DIP, MOUTH_UPPER_PEAK_LEFT, MOUTH_UPPER_PEAK_RIGHT},
         Bound::FivePercent},
        {"lower lip", List::Mouth, {MOUTH_LOWER_LEFT, MOUTH_LOWER_RIGHT}, Bound::FivePercent},
        {"inner lip (open)",
         List::Mouth,
         {MOUTH_INNER_OFFSET + MOUTH_CORNER_LEFT, MOUTH_INNER_OFFSET + MOUTH_CORNER_RIGHT,
          MOUTH_INNER_OFFSET + MOUTH_UPPER_DIP, MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_LEFT,
          MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_RIGHT, MOUTH_INNER_OFFSET + MOUTH_LOWER_LEFT,
          MOUTH_INNER_OFFSET + MOUTH_LOWER_RIGHT},
         Bound::FivePercent},
        {"brows",
         List::Eyes,
         {LEFT_EYE_BLOCK + BROW_LEFT_END, LEFT_EYE_BLOCK + BROW_RIGHT_END,
          LEFT_EYE_BLOCK + BROW_ARCH, RIGHT_EYE_BLOCK + BROW_LEFT_END,
          RIGHT_EYE_BLOCK + BROW_RIGHT_END, RIGHT_EYE_BLOCK + BROW_ARCH},
         Bound::FivePercent},
        {"face outline",
         List::Face,
         {FACE_TOP, FACE_UPPER_RIGHT, FACE_RIGHT, FACE_LOWER_RIGHT, FACE_CHIN, FACE_LOWER_LEFT,
          FACE_LEFT, FACE_UPPER_LEFT},
         Bound::FivePercent},
    };
    return k;
}

struct Points {
    std::vector<QPointF> face, eyes, mouth;
    const std::vector<QPointF>& of(List l) const {
        return l == List::Eyes ? eyes : l == List::Mouth ? mouth : face;
    }
};

// The first guess of each screen: the face dots placed on the photo; the
// eye and mouth dots derived, as their screens derive them, from face dots
// the user has already put onto the face (the catalogue's).
inline Points firstGuess(const ModelPhoto& model) {
    Points p;
    p.face = Locate::facePoints(model.photo);
    const QSize size = model.photo.size();
    p.eyes = Locate::insidePhoto(Locate::leftEyePoints(model.face), size);
    const auto right = Locate::insidePhoto(Locate::rightEyePoints(model.face), size);
    p.eyes.insert(p.eyes.end(), right.begin(), right.end());
    p.mouth = Locate::insidePhoto(Locate::outerMouthPoints(model.face), size);
    const auto inner = Locate::insidePhoto(Locate::innerMouthPoints(p.mouth), size);
    p.mouth.insert(p.mouth.end(), inner.begin(), inner.end());
    return p;
}

inline double outerEyeDistance(const ModelPhoto& m) {
    return QLineF(m.eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT],
                  m.eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT])
        .length();
}

// How far a point lies outside the closed outline (0 inside it), pixels.
inline double distanceOutside(QPointF p, const std::vector<QPointF>& outline) {
    const QPolygonF polygon(QList<QPointF>(outline.begin(), outline.end()));
    if (polygon.containsPoint(p, Qt::OddEvenFill)) return 0;
    double nearest = 1e300;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i], b = outline[(i + 1) % outline.size()];
        const QPointF ab = b - a;
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        nearest = std::min(nearest, QLineF(p, a + t * ab).length());
    }
    return nearest;
}

inline double meanError(const std::vector<QPointF>& got, const std::vector<QPointF>& truth,
                        const std::vector<Index>& dots, double unit) {
    double sum = 0;
    for (Index i : dots) sum += QLineF(got.at(i), truth.at(i)).length();
    return sum / double(dots.size()) / unit;
}

// How closely a set of photos is held (shares of the outer-eye distance):
// the mean over the photos of each bounded kind of dot, each photo's, and
// how far a face dot may stand beyond the landmarks' outline.
struct Bounds {
    double mean = 0.05;
    double each = 0.05;
    double outside = 0.12;
    // Kinds (by name) held on these photos to the first guess alone.
    std::vector<std::string> firstGuessOnly = {};
    bool fivePercent(const DotKind& kind) const {
        return kind.bound == Bound::FivePercent &&
               std::find(firstGuessOnly.begin(), firstGuessOnly.end(), kind.name) ==
                   firstGuessOnly.end();
    }
};

// Checks and prints the errors on `models` (whose photos must show a face):
// for each bounded kind of dot the mean and each photo's within `bounds`, no
// photo's farther than its first guess, no face dot off the face.
inline void checkAccuracy(const std::vector<ModelPhoto>& models, Bounds bounds = {}) {
    const calibrate::Calibrator calibrator(calibrate::Cascades::shared());
    std::string table = "\nerror, % of the outer-eye distance: first guess -> calibrated\n";
    char line[200];
    std::snprintf(line, sizeof line, "%-20s", "dots");
    table += line;
    for (const ModelPhoto& model : models) {
        std::snprintf(line, sizeof line, " | %-15s", qPrintable(model.name));
        table += line;
    }
    table += "\n";
    std::vector<Points> guesses, fits;
    for (const ModelPhoto& model : models) {
        ASSERT_FALSE(model.photo.isNull()) << qPrintable(model.name) << " missing";
        guesses.push_back(firstGuess(model));
        const calibrate::Calibration c =
            calibrator.run(model.photo, {true, true, MOUTH_FULL_COUNT, std::nullopt});
        ASSERT_EQ(c.outcome, calibrate::Calibration::Outcome::Fitted) << qPrintable(model.name);
        fits.push_back({c.face, c.eyes, c.mouth});
    }
    std::snprintf(line, sizeof line, " | %-15s", "mean");
    table.insert(table.find('\n', table.find('\n', 1) + 1), line);
    for (const DotKind& kind : kinds()) {
        std::snprintf(line, sizeof line, "%-20s", kind.name);
        table += line;
        double sumBefore = 0, sumAfter = 0;
        int measured = 0;
        for (std::size_t m = 0; m < models.size(); ++m) {
            const ModelPhoto& model = models[m];
            // A closed mouth's catalogue entry has no inner line (all at 0, 0).
            if (kind.dots.front() >= MOUTH_INNER_OFFSET &&
                model.mouth[kind.dots.front()].isNull()) {
                table += " |        -         ";
                continue;
            }
            ++measured;
            const double unit = QLineF(model.eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT],
                                       model.eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT])
                                    .length();
            const Points truth{model.face, model.eyes, model.mouth};
            const double before =
                meanError(guesses[m].of(kind.list), truth.of(kind.list), kind.dots, unit);
            const double after =
                meanError(fits[m].of(kind.list), truth.of(kind.list), kind.dots, unit);
            std::snprintf(line, sizeof line, " | %5.1f -> %5.1f  ", 100 * before, 100 * after);
            table += line;
            sumBefore += before;
            sumAfter += after;
            if (bounds.fivePercent(kind)) {
                EXPECT_LE(after, bounds.each) << kind.name << " on " << qPrintable(model.name);
            }
            EXPECT_LE(after, before) << kind.name << " on " << qPrintable(model.name);
        }
        if (kind.list == List::Face) {
            for (std::size_t m = 0; m < models.size(); ++m)
                for (const QPointF& p : fits[m].face)
                    EXPECT_LE(distanceOutside(p, models[m].face),
                              bounds.outside * outerEyeDistance(models[m]))
                        << "a face dot off the face at " << p.x() << "," << p.y() << " on "
                        << qPrintable(models[m].name);
        }
        const double n = std::max(1, measured);
        std::snprintf(line, sizeof line, " | %5.1f -> %5.1f", 100 * sumBefore / n,
                      100 * sumAfter / n);
        table += line;
        if (bounds.fivePercent(kind)) {
            EXPECT_LE(sumAfter / n, bounds.mean) << kind.name << " mean";
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
}

}  // namespace calibration
