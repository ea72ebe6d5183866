// 自动校准 and 撤销 on every adjustment screen, driven by clicks on a model
// photo, at any zoom; a photo without a face, and a drag while it works.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QTest>

#include "app/WizardFixture.h"
#include "calibrate/ModelPhotos.h"
#include "support/WarningCapture.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustMouthView.h"

namespace {

using namespace wizard;
using namespace LandmarkLayout;

// Clicks the calibrate and undo buttons on screens reached through the wizard and compares dot
// positions before and after. CalibrateScreen loads a model photo, opens the wanted screen and
// waits for a calibration to end, which needs events to be processed. The dots are read from the
// record in photo pixels, so they compare directly with the model's landmarks. Two parameterised
// fixtures repeat a test over the screens and over zoom scales, while the plain tests cover
// refusals, a drag during the run and the hint's position.
enum class Screen { Face, Eyes, MouthClosed, MouthOpen, ReAdjustment };

struct CalibrateScreen : WizardScreen {
    void SetUp() override {
        model = calibration::modelPhoto(0);
        // A fatal failure here makes GoogleTest skip the test body, so no test works on a null
        // photo.
        ASSERT_FALSE(model.photo.isNull());
    }

    // Walks the wizard in a user's order, because each step fills the record that the next one
    // needs. Gives null when a step does not lead to its screen, which the tests assert on before
    // using the view.
    AdjustmentView* open(Screen s, const QImage& photo) {
        start();
        if (s == Screen::Face) return openFace(photo);
        AdjustEyeView* eyes = openEyes(photo);
        // Also ends the walk when the eye screen did not open, before its Next button is touched.
        if (s == Screen::Eyes || !eyes) return eyes;
        QTest::mouseClick(eyes->nextBtn(), Qt::LeftButton);
        auto* mouth = active<AdjustMouthView>();
        if (!mouth) return nullptr;
        // Re-adjustment takes the "yes" branch along with the open mouth, so its record holds the
        // inner lip dots that truthOf counts for it.
        QTest::mouseClick(s == Screen::MouthClosed ? mouth->noBtn() : mouth->yesBtn(),
                          Qt::LeftButton);
        if (s != Screen::ReAdjustment) return mouth;
        nav().pushView<AdjustDotView>(record);
        return active<AdjustDotView>();
    }

    // The screen's dots and the model's landmarks for them.
    DotList dotsOf(Screen s) const {
        DotList dots;
        if (s == Screen::Face) return record->faceDot;
        // Eyes go before mouth, as in truthOf, because meanDistance pairs dots with landmarks by
        // index.
        if (s == Screen::Eyes || s == Screen::ReAdjustment) dots = record->eyeDot;
        if (s != Screen::Face && s != Screen::Eyes)
            dots.insert(dots.end(), record->mouthDot.begin(), record->mouthDot.end());
        return dots;
    }
    std::vector<QPointF> truthOf(Screen s) const {
        if (s == Screen::Face) return model.face;
        std::vector<QPointF> t;
        if (s == Screen::Eyes || s == Screen::ReAdjustment) t = model.eyes;
        // A closed mouth is compared on its outer dots alone, the first MOUTH_OUTER_COUNT
        // landmarks; the other mouth screens take the inner ones too.
        const std::size_t mouth = s == Screen::MouthClosed ? MOUTH_OUTER_COUNT : MOUTH_FULL_COUNT;
        if (s != Screen::Eyes) t.insert(t.end(), model.mouth.begin(), model.mouth.begin() + mouth);
        return t;
    }
    // Walks a and indexes b with it, so b must be at least as long; an empty a gives 0. Pairs 5
    // and 1 pixels apart give (5 + 1) / 2 = 3.
    static double meanDistance(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += QLineF(a[i], b[i]).length();
        return a.empty() ? 0 : sum / double(a.size());
    }
    // False means the calibration was still running when the wait ran out. True says only that
    // none is running now, so callers also check the message or the dots.
    static bool tapCalibrate(AdjustmentView& v) {
        QTest::mouseClick(v.calibrateBtn(), Qt::LeftButton);
        return waitUntil([&v] { return !v.isCalibrating(); }, 10000);
    }

    calibration::ModelPhoto model;
};

// WizardScreen already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EveryScreen : public CalibrateScreen, public ::testing::WithParamInterface<Screen> {};

TEST_P(EveryScreen, ATapFitsTheDotsToTheFaceAndUndoPutsThemBack) {
    const Screen s = GetParam();
    AdjustmentView* view = open(s, model.photo);
    ASSERT_NE(view, nullptr);
    // The list holds pointers, so reading it again after the tap and after the undo shows where
    // these same dots have gone.
    const DotList dots = dotsOf(s);
    ASSERT_EQ(dots.size(), truthOf(s).size());
    const std::vector<QPointF> before = positionsOf(dots);
    EXPECT_FALSE(view->undoBtn()->isEnabled()) << "nothing to undo yet";

    ASSERT_TRUE(tapCalibrate(*view));
    const std::vector<QPointF> after = positionsOf(dots);
    EXPECT_NE(after, before);
    // Asks only for a gain over the first guess; the bounds in shares of the eye distance are
    // checkAccuracy's.
    EXPECT_LT(meanDistance(after, truthOf(s)), meanDistance(before, truthOf(s)));
    EXPECT_TRUE(view->undoBtn()->isEnabled());
    EXPECT_TRUE(view->calibrationMessage().startsWith(QStringLiteral("已自动校准")));

    QTest::mouseClick(view->undoBtn(), Qt::LeftButton);
    // Exact equality: undo has to bring back the very positions from before the tap, not close
    // ones.
    EXPECT_EQ(positionsOf(dots), before);
    EXPECT_FALSE(view->undoBtn()->isEnabled());
    EXPECT_EQ(view->calibrationMessage(), QStringLiteral("已撤销自动校准。"));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. The return after the switch serves values outside the enumerators.
std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    switch (info.param) {
        case Screen::Face:
            return "Face";
        case Screen::Eyes:
            return "Eyes";
        case Screen::MouthClosed:
            return "MouthClosed";
        case Screen::MouthOpen:
            return "MouthOpen";
        case Screen::ReAdjustment:
            return "ReAdjustment";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Values(Screen::Face, Screen::Eyes, Screen::MouthClosed,
                                           Screen::MouthOpen, Screen::ReAdjustment),
                         screenName);

class AtZoom : public CalibrateScreen, public ::testing::WithParamInterface<double> {};

TEST_P(AtZoom, TheTapPutsTheEyeDotsWhereTheCalibrationFindsThem) {
    AdjustmentView* view = open(Screen::Eyes, model.photo);
    ASSERT_NE(view, nullptr);
    const double scale = view->movingCanvas().scaleX();
    // At 1 no gesture is sent, which makes that run the unzoomed reference. The factor applies to
    // the scale the screen opened with: 0.5 at a parameter of 3.5 must become 1.75.
    if (GetParam() != 1) view->fixedCanvas()->zoomGesture({180, 250}, GetParam(), GetParam());
    EXPECT_NEAR(view->movingCanvas().scaleX(), scale * GetParam(), 1e-9);
    ASSERT_TRUE(tapCalibrate(*view));
    // A run straight on the photo, with no screen or zoom involved, gives the expected positions.
    // Because dots are kept in photo pixels, the tolerance covers rounding only; a mix-up with
    // screen pixels would show at 2.0 and 3.5.
    const calibrate::Calibration direct = calibrate::Calibrator(calibrate::Cascades::shared())
                                              .run(model.photo, {false, true, 0, std::nullopt});
    ASSERT_EQ(direct.eyes.size(), EYE_COUNT);
    for (Index i = 0; i < EYE_COUNT; ++i) {
        EXPECT_NEAR(record->eyeDot[i]->x(), direct.eyes[i].x(), 1e-9) << "dot " << i;
        EXPECT_NEAR(record->eyeDot[i]->y(), direct.eyes[i].y(), 1e-9) << "dot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, AtZoom, ::testing::Values(1.0, 2.0, 3.5));

TEST_F(CalibrateScreen, APhotoWithoutAFaceLeavesTheDotsAndSaysSo) {
    // The flat ellipse is enough for the face screen to place its dots and lead on to the eyes,
    // yet the calibration must find no face in it.
    AdjustmentView* view = open(Screen::Eyes, knownFace());
    ASSERT_NE(view, nullptr);
    const std::vector<QPointF> before = positionsOf(record->eyeDot);
    ASSERT_TRUE(tapCalibrate(*view));
    EXPECT_EQ(positionsOf(record->eyeDot), before);
    const QString told = QStringLiteral("照片里没有找到脸，圆点保持原样。");
    EXPECT_EQ(view->calibrationMessage(), told);
    EXPECT_EQ(view->hint()->text(), told);
    EXPECT_TRUE(view->hint()->isVisible());
    EXPECT_FALSE(view->undoBtn()->isEnabled());
}

TEST_F(CalibrateScreen, WithoutTheCascadesItWarnsLeavesTheDotsAndSaysItCannotCalibrate) {
    AdjustmentView* view = open(Screen::Eyes, model.photo);
    ASSERT_NE(view, nullptr);
    const std::vector<QPointF> before = positionsOf(record->eyeDot);
    WarningCapture warnings;
    // Set once the screen is open and unset before the first assertion that could leave the test,
    // so a failure does not carry the variable into later tests.
    qputenv("VANELLE_CASCADES", "/nonexistent/cascades");
    const bool done = tapCalibrate(*view);
    qunsetenv("VANELLE_CASCADES");
    ASSERT_TRUE(done);
    EXPECT_EQ(positionsOf(record->eyeDot), before);
    EXPECT_EQ(view->calibrationMessage(), QStringLiteral("无法自动校准：缺少人脸检测数据。"));
    EXPECT_GE(warnings.count(QStringLiteral("no cascade file")), 1);
    EXPECT_FALSE(view->undoBtn()->isEnabled());
    EXPECT_TRUE(calibrate::Cascades::shared()->isReady()) << "Debian's again once unset";
}

TEST_F(CalibrateScreen, ADragWhileItWorksKeepsTheDraggedDotsAndDropsTheResult) {
    AdjustmentView* view = open(Screen::Eyes, model.photo);
    ASSERT_NE(view, nullptr);
    // Clicked directly, since tapCalibrate would wait until the run is over and leave no time to
    // drag.
    QTest::mouseClick(view->calibrateBtn(), Qt::LeftButton);
    ASSERT_TRUE(view->isCalibrating());
    // The result can only land when events are processed: the drag is first.
    CirclePoint& lid = *record->eyeDot[LEFT_EYE_BLOCK + EYE_UPPER_LID];
    dragDot(*view, lid, QPointF(12, -8));
    const std::vector<QPointF> dragged = positionsOf(record->eyeDot);
    ASSERT_TRUE(waitUntil([view] { return !view->isCalibrating(); }, 10000));
    // Every eye dot is compared, not just the dragged lid: one moved dot makes the whole result
    // void, with no partial merge.
    EXPECT_EQ(positionsOf(record->eyeDot), dragged);
    EXPECT_EQ(view->calibrationMessage(), QStringLiteral("圆点或照片已改变，这次校准没有采用。"));
    EXPECT_FALSE(view->undoBtn()->isEnabled());
}

// A dot that comes to lie under the hint (the face's top dot calibrated onto
// the top of a photo cut through the forehead) is not hidden by it: the
// hint makes way, and goes back once the dot has left.
TEST_F(CalibrateScreen, TheHintMakesWayForADotUnderIt) {
    AdjustmentView* view = open(Screen::Face, model.photo);
    ASSERT_NE(view, nullptr);
    QLabel* hint = view->hint();
    ASSERT_TRUE(hint->isVisible());
    const QRect atTop = hint->geometry();
    CirclePoint& top = *record->faceDot[FACE_TOP];
    // Takes the dot from stage coordinates through the canvas into the view's, where the hint's
    // rectangle is compared. It is evaluated at each call because the dot moves.
    auto dotInView = [&] {
        return view->fixedCanvas()->mapTo(view, top.localToGlobal({})).toPoint();
    };
    // The dot must start clear of the hint, or the drag below would prove nothing.
    ASSERT_FALSE(atTop.contains(dotInView()));

    // dragDot wants an offset, not a target: from (180, 100) to a centre at (180, 40) it is (0,
    // -60).
    dragDot(*view, top, QPointF(atTop.center() - dotInView()));
    ASSERT_TRUE(atTop.contains(dotInView())) << "the dot is where the hint was";
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(hint->geometry().contains(dotInView()));
    EXPECT_GT(hint->geometry().top(), view->height() / 2) << "across the bottom instead";

    dragDot(*view, top, QPointF(0, view->height() / 3.0));
    EXPECT_EQ(hint->geometry(), atTop);
}

}  // namespace
