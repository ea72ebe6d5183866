// The own-photo road end to end, as a user walks it: a photo file opened,
// handed on, its face, eyes and mouth placed and a dot dragged on each
// screen, the design screen with a look on, and the re-adjustment screen
// reached from it and left again.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include "WizardFixture.h"
#include "platform/ImageFixtures.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/MainBodyView.h"
#include "views/component/VImageTextCell.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/AdjustMouthView.h"
#include "views/wizard/CutoutView.h"

using namespace wizard;

namespace {

// An upright 300 × 400 portrait: a face on blue, a red mark in its top-left corner.
QImage uprightPortrait() {
    QImage image = ellipsePhoto({300, 400}, {150, 210}, 95, 125);
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 40; ++x) image.setPixel(x, y, qRgb(230, 20, 20));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool isRed(QRgb c) {
    return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90;
}

struct Positions {
    std::vector<QPointF> face, eyes, mouth;
    static Positions of(const InitialItem& r) {
        return {positionsOf(r.faceDot), positionsOf(r.eyeDot), positionsOf(r.mouthDot)};
    }
};

// The indices at which two position lists differ.
std::vector<std::size_t> moved(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

struct OwnPhotoRoad : WizardScreen {
    CutoutView* open(const QString& path) {
        app->openPhoto(path);
        auto* cutout = active<CutoutView>();
        if (!cutout ||
            !waitUntil([cutout] { return cutout->bmp() || !cutout->message().isEmpty(); }))
            return nullptr;
        return cutout;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(OwnPhotoRoad, AJpegTurnedByExifWalksToTheDesignScreenAndTheReAdjustmentMovesOnlyItsDots) {
    ASSERT_TRUE(dir.isValid());
    // Stored turned a quarter left, tagged to be shown turned a quarter right.
    const QImage stored = uprightPortrait().transformed(QTransform().rotate(-90));
    const QString jpeg = dir.filePath("portrait.jpg");
    ASSERT_TRUE(fixtures::writeFile(
        jpeg, fixtures::withExifOrientation(fixtures::encode(stored, "jpeg"), 6)));
    start({360, 640});

    // The photo choice: upright whatever its EXIF says; Next hands it on.
    CutoutView* cutout = open(jpeg);
    ASSERT_NE(cutout, nullptr);
    ASSERT_TRUE(cutout->bmp()) << cutout->message().toStdString();
    EXPECT_EQ(QSize(cutout->bmp()->width(), cutout->bmp()->height()), QSize(300, 400));
    EXPECT_TRUE(isRed(cutout->bmp()->image().pixel(20, 20))) << "the mark is at the top left";
    QTest::mouseClick(cutout->nextBtn(), Qt::LeftButton);

    // The face: placed a moment after the screen shows; a dot dragged.
    auto* face = active<LocateFaceView>();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(waitUntil([face] { return face->isPlaced(); }));
    record = *face->dataAs<InitialItemPtr>();
    ASSERT_NE(record->bitmap(), nullptr);
    EXPECT_EQ(QSize(record->bitmap()->width(), record->bitmap()->height()), QSize(375, 500));
    EXPECT_TRUE(isRed(record->bitmap()->image().pixel(25, 25)));
    ASSERT_EQ(record->faceDot.size(), LandmarkLayout::FACE_COUNT);
    CirclePoint& chin = *record->faceDot[LandmarkLayout::FACE_CHIN];
    const QPointF chinBefore = at(chin);
    dragDot(*face, chin, QPointF(0, 12));
    EXPECT_GT(chin.y(), chinBefore.y() + 1);
    QTest::mouseClick(face->nextBtn(), Qt::LeftButton);

    // The eyes: derived from the face as it now is; a lid dragged.
    auto* eyes = active<AdjustEyeView>();
    ASSERT_NE(eyes, nullptr);
    ASSERT_EQ(record->eyeDot.size(), LandmarkLayout::EYE_COUNT);
    CirclePoint& lid = *record->eyeDot[LandmarkLayout::EYE_UPPER_LID];
    const QPointF lidBefore = at(lid);
    dragDot(*eyes, lid, QPointF(0, -8));
    EXPECT_LT(lid.y(), lidBefore.y() - 1);
    QTest::mouseClick(eyes->nextBtn(), Qt::LeftButton);

    // The mouth: answered closed; a corner dragged.
    auto* mouth = active<AdjustMouthView>();
    ASSERT_NE(mouth, nullptr);
    QTest::mouseClick(mouth->noBtn(), Qt::LeftButton);
    ASSERT_EQ(record->mouthDot.size(), LandmarkLayout::MOUTH_OUTER_COUNT);
    CirclePoint& corner = *record->mouthDot[LandmarkLayout::MOUTH_CORNER_RIGHT];
    const QPointF cornerBefore = at(corner);
    dragDot(*mouth, corner, QPointF(10, 0));
    EXPECT_GT(corner.x(), cornerBefore.x() + 1);
    QTest::mouseClick(mouth->nextBtn(), Qt::LeftButton);

    // The design screen has the same record, every drag kept.
    auto* design = active<MainBodyView>();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->record(), record);
    EXPECT_EQ(at(chin).y(), chin.y());
    DesignCanvas* canvas = design->designPane()->designCanvas();
    FillItem fill;
    DesignLook lips;
    lips.lips = DesignLook::Lips{0xFFC0304A, 0.8};
    DesignLookDriver::apply(*design->designPane(), fill, lips);
    ASSERT_TRUE(waitUntil([canvas] { return canvas->layersSettled(); }));
    const QImage madeUp = canvas->takeSnapshot()->image();

    // Re-adjustment: one mouth corner and one eye corner moved; back again.
    const Positions before = Positions::of(*record);
    const platform::BitmapPtr photo = record->bitmap();
    QTest::mouseClick(canvas->adjustBtn(), Qt::LeftButton);
    auto* adjust = active<AdjustDotView>();
    ASSERT_NE(adjust, nullptr);
    dragDot(*adjust, *record->mouthDot[LandmarkLayout::MOUTH_CORNER_LEFT], QPointF(-14, 0));
    dragDot(*adjust,
            *record->eyeDot[LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_CORNER_RIGHT],
            QPointF(9, 0));
    QTest::mouseClick(adjust->backBtn(), Qt::LeftButton);
    ASSERT_EQ(active<MainBodyView>(), design) << "back to the same design screen";
    const Positions after = Positions::of(*record);
    EXPECT_EQ(moved(before.face, after.face), std::vector<std::size_t>{});
    EXPECT_EQ(moved(before.eyes, after.eyes),
              std::vector<std::size_t>{LandmarkLayout::RIGHT_EYE_BLOCK +
                                       LandmarkLayout::EYE_CORNER_RIGHT});
    EXPECT_EQ(moved(before.mouth, after.mouth),
              std::vector<std::size_t>{LandmarkLayout::MOUTH_CORNER_LEFT});
    EXPECT_EQ(record->bitmap(), photo);

    // The lips follow the moved corner: colour now lies where there was none.
    ASSERT_TRUE(waitUntil([canvas] { return canvas->layersSettled(); }));
    const QImage readjusted = canvas->takeSnapshot()->image();
    const QPointF newCorner = after.mouth[LandmarkLayout::MOUTH_CORNER_LEFT];
    const QPoint probe((newCorner + before.mouth[LandmarkLayout::MOUTH_CORNER_LEFT]).toPoint() / 2);
    EXPECT_NE(readjusted.pixel(probe), madeUp.pixel(probe)) << "the lip layer was rebuilt";
    EXPECT_EQ(readjusted.pixel(20, 20), madeUp.pixel(20, 20))
        << "far from the lips nothing changed";
}

TEST_F(OwnPhotoRoad, APngWalksTheRoadAndBackHome) {
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("portrait.png");
    ASSERT_TRUE(fixtures::writeFile(png, fixtures::encode(uprightPortrait(), "png")));
    start({360, 640});
    CutoutView* cutout = open(png);
    ASSERT_NE(cutout, nullptr);
    ASSERT_TRUE(cutout->bmp());
    // A quarter turn right before Next: the road works on the turned photo.
    QTest::mouseClick(cutout->rotateRightBtn(), Qt::LeftButton);
    QTest::mouseClick(cutout->nextBtn(), Qt::LeftButton);
    auto* face = active<LocateFaceView>();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(waitUntil([face] { return face->isPlaced(); }));
    record = *face->dataAs<InitialItemPtr>();
    EXPECT_EQ(QSize(record->bitmap()->width(), record->bitmap()->height()), QSize(500, 375));
    dragDot(*face, *record->faceDot[LandmarkLayout::FACE_TOP], QPointF(0, -6));
    QTest::mouseClick(face->nextBtn(), Qt::LeftButton);
    auto* eyes = active<AdjustEyeView>();
    ASSERT_NE(eyes, nullptr);
    dragDot(*eyes, *record->eyeDot[LandmarkLayout::EYE_CORNER_LEFT], QPointF(-5, 0));
    QTest::mouseClick(eyes->nextBtn(), Qt::LeftButton);
    auto* mouth = active<AdjustMouthView>();
    ASSERT_NE(mouth, nullptr);
    QTest::mouseClick(mouth->yesBtn(), Qt::LeftButton);
    ASSERT_EQ(record->mouthDot.size(), LandmarkLayout::MOUTH_FULL_COUNT);
    dragDot(*mouth, *record->mouthDot[LandmarkLayout::MOUTH_INNER_OFFSET], QPointF(4, 0));
    QTest::mouseClick(mouth->nextBtn(), Qt::LeftButton);
    auto* design = active<MainBodyView>();
    ASSERT_NE(design, nullptr);

    // Home from the design screen: the road's screens and record are gone.
    QTest::mouseClick(design->designPane()->designCanvas()->backBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return active<vanelleHomeView>() != nullptr; }));
    EXPECT_EQ(nav().length(), 1);
}
