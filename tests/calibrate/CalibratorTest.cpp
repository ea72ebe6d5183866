// The calibration's refusals: a photo without a face, and cascades that
// cannot be read.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "support/WarningCapture.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

using Outcome = calibrate::Calibration::Outcome;

// Photos without a face: flat, a gradient, a warm wall with stripes.
QImage faceless(int kind) {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    // Kind 0 stays this flat colour, kind 1 paints over it, and kind 2 uses it as the wall between
    // the stripes.
    image.fill(QColor(200, 120, 90));
    QPainter p(&image);
    if (kind == 1) {
        QLinearGradient g(0, 0, 400, 300);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        p.fillRect(image.rect(), g);
    } else if (kind == 2) {
        // Stripes start at 0, 30 and so on up to 390; the last is cut at the image's edge, 10
        // pixels wide instead of 12.
        for (int x = 0; x < 400; x += 30) p.fillRect(x, 0, 12, 300, QColor(150, 40, 30));
    }
    return image;
}

class FacelessPhoto : public ::testing::TestWithParam<int> {};

TEST_P(FacelessPhoto, GivesNoFaceAndNoDots) {
    const calibrate::Calibrator calibrator(calibrate::Cascades::shared());
    // Face, eyes and the full mouth are all requested, so the empty lists below come from the
    // refusal and not from leaving them out.
    const calibrate::Calibration c = calibrator.run(
        faceless(GetParam()), {true, true, LandmarkLayout::MOUTH_FULL_COUNT, std::nullopt});
    EXPECT_EQ(c.outcome, Outcome::NoFace);
    EXPECT_TRUE(c.face.empty());
    EXPECT_TRUE(c.eyes.empty());
    EXPECT_TRUE(c.mouth.empty());
}

INSTANTIATE_TEST_SUITE_P(FlatGradientStripes, FacelessPhoto, ::testing::Values(0, 1, 2));

TEST(Cascades, AFolderWithoutThemIsWarnedAboutAndTheCalibrationSaysItCannotDetect) {
    WarningCapture warnings;
    // Built after the capture starts, so warnings from its construction are counted, and as its
    // own object, so shared() is not involved.
    auto missing = std::make_shared<calibrate::Cascades>(QStringLiteral("/nonexistent/cascades"));
    EXPECT_FALSE(missing->isReady());
    EXPECT_GE(warnings.count({QStringLiteral("no cascade file"),
                              QString::fromLatin1(calibrate::Cascades::FACE_FILE)}),
              1);
    // This photo has no face either, so NoDetector shows that missing cascades are reported as
    // such and not as NoFace.
    const calibrate::Calibration c =
        calibrate::Calibrator(missing).run(faceless(0), {false, true, 0, std::nullopt});
    EXPECT_EQ(c.outcome, Outcome::NoDetector);
    EXPECT_TRUE(c.eyes.empty());
}

// Other calibration tests rely on shared(), so this one tells missing data files apart from a poor
// fit.
TEST(Cascades, DebiansAreRead) {
    EXPECT_TRUE(calibrate::Cascades::shared()->isReady())
        << "Debian's opencv-data installs them in " << calibrate::Cascades::DEBIAN_FOLDER;
}

}  // namespace
