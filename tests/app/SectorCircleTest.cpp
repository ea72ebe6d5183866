// The product colour wheel: its sectors' shape, taps by mouse, touch and the
// host's pointer entry points, the events they send, and how the wheel looks
// enabled, disabled and resized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <numbers>

#include "events/ColorEvent.h"
#include "events/SectorEvent.h"
#include "platform/WidgetDispatcher.h"
#include "support/WarningCapture.h"
#include "support/WidgetClick.h"
#include "utilities/filter/Filters.h"
#include "views/component/SectorCircle.h"
#include "views/component/SectorCreator.h"
#include "vo/ProductData.h"

namespace {

// The rows differ in colour only; brand, type and picture path are the same placeholder in each,
// so what a test sees depends on the colours and their order alone.
std::vector<ProductRecord> records(const std::vector<uint32_t>& colours) {
    std::vector<ProductRecord> rows;
    for (uint32_t c : colours) rows.push_back({"brand", "type1", c, "assets/none.jpg"});
    return rows;
}

// n opaque colours of distinct hues, none close to black or to another.
std::vector<ProductRecord> hues(int n) {
    // Integer steps round the hue circle: n = 8 gives 0, 45, 90 and so on, n = 25 gives 0, 14, 28,
    // 43. With n = 0 the loop body never runs, so nothing is divided by zero and the list is
    // empty. A value of 230 gives each colour one channel of about 230, which keeps it far from
    // black.
    std::vector<uint32_t> colours;
    for (int i = 0; i < n; ++i) colours.push_back(QColor::fromHsv(i * 360 / n, 220, 230).rgba());
    return records(colours);
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The point of sector i at `share` × its outer radius along its middle
// angle, widget coordinates.
QPointF alongMiddle(SectorCircle& wheel, std::size_t i, double share) {
    // The middle angle is start + sweep / 2, which also holds for a negative sweep. A share of
    // 1.05 lies just outside the ring. The stored outer radius stays the same when a sector is
    // enlarged, so the same share names the same point before and after a tap, and localToGlobal
    // carries it through the wheel node's scale and offset after a resize.
    const SectorCreator& s = *wheel.sectors()[i];
    const double theta = radians(s.start() + s.angle() / 2);
    const double d = share * s.outerRadius();
    return wheel.wheelNode().localToGlobal(
        {s.centreX() + d * std::cos(theta), s.centreY() + d * std::sin(theta)});
}

int channelDistance(QRgb a, QRgb b) {
    // The largest difference over red, green and blue; alpha is ignored, so tests that care about
    // opacity check it separately.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QRgb frameColour(const QImage& frame, QPointF widgetPoint) {
    // Widget points are logical and image pixels physical: at a ratio of 2 the point (100, 50)
    // reads pixel (200, 100). Unpremultiplying restores the colour of a half-transparent pixel and
    // leaves an opaque one unchanged; a fully clear pixel comes out as black.
    const qreal dpr = frame.devicePixelRatio();
    return qUnpremultiply(frame.pixel(static_cast<int>(widgetPoint.x() * dpr),
                                      static_cast<int>(widgetPoint.y() * dpr)));
}

// A tab holding a wheel; every "color_click" that bubbles out of the wheel
// reaches the tab, a widget dispatcher.
struct Tab : QWidget, platform::WidgetDispatcher {
    // QWidget is the first base and so is already constructed when the dispatcher receives `this`;
    // the order of the bases matters.
    Tab() : WidgetDispatcher(this) {}
};

// A wheel in a shown tab, ready to be tapped. With the default side of 200 the wheel's centre is
// (100, 100) and its outer radius 100, which several tests use as plain numbers.
struct TabWithWheel {
    explicit TabWithWheel(std::vector<ProductRecord> list, int side = 200) {
        tab.resize(side, side);
        wheel = new SectorCircle(&tab);
        wheel->resize(side, side);
        // Size and list come before creationComplete(), because the sectors are built there, once,
        // from the width and list of that moment.
        wheel->setList(std::move(list));
        wheel->creationComplete();
        // Shown, as on a tab: Qt delivers resizes to visible widgets only.
        tab.show();
        // The listener sits on the tab and not on the wheel, so `heard` fills only when the event
        // really travels up the parent chain. It captures `this`, so the struct has to stay where
        // it was built.
        tab.listen<ColorEvent>(ColorEvent::COLOR_CLICK,
                               [this](ColorEvent& e) { heard.push_back(e.color()); });
    }
    // Indices come out in ascending order, so comparing with a vector of one index proves both
    // that this sector is enlarged and that no other is.
    std::vector<std::size_t> enlarged() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < wheel->sectors().size(); ++i)
            if (wheel->sectors()[i]->isEnlarged()) out.push_back(i);
        return out;
    }
    // All 32 bits as given in the list, alpha included, which is also what a tap is expected to
    // send.
    uint32_t colour(std::size_t i) const { return wheel->list()[i].color; }

    Tab tab;
    SectorCircle* wheel;  // owned by the tab
    std::vector<uint32_t> heard;
};

const QPointingDevice& touchScreen() {
    // One device for the whole run, made on the first call. Being static, it outlives each event
    // that points to it.
    static QPointingDevice screen(
        "wheel test touchscreen", 5151, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    return screen;
}

void touchTap(QWidget* w, QPointF at) {
    // sendEvent delivers at once, so a test can check the outcome right after the call. Both
    // events carry point id 0 and the same position, which makes them one finger that went down
    // and up without moving.
    QTouchEvent begin(QEvent::TouchBegin, &touchScreen(), Qt::NoModifier,
                      {QEventPoint(0, QEventPoint::State::Pressed, at, w->mapToGlobal(at))});
    QApplication::sendEvent(w, &begin);
    QTouchEvent end(QEvent::TouchEnd, &touchScreen(), Qt::NoModifier,
                    {QEventPoint(0, QEventPoint::State::Released, at, w->mapToGlobal(at))});
    QApplication::sendEvent(w, &end);
}

// The ways a finger or mouse reaches a sector.
struct TapWay {
    const char* name;
    std::function<void(SectorCircle&, QPointF)> tap;
};
// Tests loop over this table with a fresh wheel for each way, so the three input paths have to
// behave alike.
const TapWay kTapWays[] = {
    {"mouse", [](SectorCircle& w, QPointF p) { clickAt(&w, p); }},
    {"touch", [](SectorCircle& w, QPointF p) { touchTap(&w, p); }},
    {"pointer entry points",
     [](SectorCircle& w, QPointF p) {
         // No Qt event is involved here, so QWidget's own refusal of input to a disabled widget
         // does not cover this path: the wheel has to check its state itself.
         w.pointerPress(p);
         w.pointerRelease(p);
     }},
};

// The radius at which a ray from the sector's centre at `degrees` crosses
// from `inside` to `outside` the drawn sector (the one crossing between them).
double edgeRadius(const SectorCreator& s, double degrees, double inside, double outside) {
    // Finds the edge by bisection on hitTest. `inside` may be the larger radius, as it is for the
    // inner arc, because only midpoints are used. The two bounds must really lie on different
    // sides of one edge; the two checks report it when they don't, but the search still runs and
    // its result then means nothing.
    const double theta = radians(degrees);
    const auto hit = [&](double d) {
        return s.graphics().hitTest(
            {s.centreX() + d * std::cos(theta), s.centreY() + d * std::sin(theta)});
    };
    EXPECT_TRUE(hit(inside));
    EXPECT_FALSE(hit(outside));
    // Sixty halvings shrink a bracket of 2100 units to the limit of a double, so the search adds
    // no error that matters beside the tests' tolerance of 0.01.
    for (int i = 0; i < 60; ++i) {
        const double mid = (inside + outside) / 2;
        (hit(mid) ? inside : outside) = mid;
    }
    return (inside + outside) / 2;
}

}  // namespace

// Each arc is drawn with one quadratic per 45° begun, its control point where
// the tangents at the segment's ends meet: the edge touches the circle at the
// segment ends and bulges to radius · (cos h + 1 / cos h) / 2 at their middles
// (h = half a segment), which tells both the segment count and the control
// points apart.
TEST(SectorShape, ArcsAreDrawnWithOneQuadraticPer45DegreesBegun) {
    // Traced for 45.5°: one segment would have h = 22.75° and bulge to 1.0033 R, about 10033,
    // while two have h = 11.375° and reach only 1.0002 R, about 10002. The joints between segments
    // must lie on the circle itself.
    struct Case {
        const char* name;
        double sweep;
        int segments;
    };
    const Case cases[] = {
        {"25 colours", 360.0 / 25, 1},  {"13 colours", 360.0 / 13, 1},
        {"11 colours", 360.0 / 11, 1},  {"100 degrees", 100, 3},
        {"exactly 45", 45, 1},          {"just over 45", 45.5, 2},
        {"anticlockwise", -100, 3},     {"a full turn", 360, 8},
        {"beyond a full turn", 500, 8},
    };
    // Radii this large make the bulges measurable: the flattest arc here, 14.4° in one segment,
    // still rises about 0.31 above the outer circle and 0.12 above the inner one, well over the
    // tolerance of 0.01.
    const double r = 4000, R = 10000, start = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SectorCreator::segmentsFor(c.sweep), c.segments);
        SectorCreator s(50, -20, r, R, c.sweep, start);
        // A sweep beyond a full turn is drawn as one full turn: 500° becomes 360°, in 8 segments
        // of 45°.
        const double drawn = std::abs(c.sweep) > 360 ? 360 : c.sweep;
        const double step = drawn / c.segments;
        const double bulge = (std::cos(radians(step / 2)) + 1 / std::cos(radians(step / 2))) / 2;
        for (int k = 0; k < c.segments; ++k) {
            const double middle = start + (k + 0.5) * step;
            // The outer edge is searched outwards from 9900 to 12000, the inner one below from
            // mid-ring at 7000 inwards to 3600, so each bracket holds just one crossing.
            EXPECT_NEAR(edgeRadius(s, middle, R * 0.99, R * 1.2), R * bulge, 0.01)
                << "outer arc, middle of segment " << k;
            EXPECT_NEAR(edgeRadius(s, middle, (r + R) / 2, r * 0.9), r * bulge, 0.01)
                << "inner arc, middle of segment " << k;
            if (k == 0) continue;  // the sector's own ends are its straight sides
            const double joint = start + k * step;
            EXPECT_NEAR(edgeRadius(s, joint, R * 0.99, R * 1.2), R, 0.01) << "joint " << k;
            EXPECT_NEAR(edgeRadius(s, joint, (r + R) / 2, r * 0.9), r, 0.01) << "joint " << k;
        }
        // A full turn has no uncovered angle before its start, so it is left out. For 100° the
        // probe lies at 9.95° and for -100° at 10.05°, in both cases on the side the sweep turns
        // away from; this catches a sector drawn in the wrong direction.
        if (std::abs(c.sweep) < 360) {
            const double side = c.sweep > 0 ? -0.05 : 0.05;  // just before the start
            const double theta = radians(start + side);
            EXPECT_FALSE(s.graphics().hitTest(
                {50 + (r + R) / 2 * std::cos(theta), -20 + (r + R) / 2 * std::sin(theta)}));
        }
    }
}

TEST(SectorShape, ASweepOfZeroHasNoSegmentsAndCoversNothing) {
    EXPECT_EQ(SectorCreator::segmentsFor(0), 0);
    // Radius 35 is the middle of the ring from 20 to 50, so a miss can only come from the angle.
    // The probes lie on the start angle of 30° and one degree to either side.
    SectorCreator s(100, 100, 20, 50, 0, 30);
    for (double degrees : {29.0, 30.0, 31.0})
        EXPECT_FALSE(s.graphics().hitTest(
            {100 + 35 * std::cos(radians(degrees)), 100 + 35 * std::sin(radians(degrees))}));
}

TEST(SectorShape, EachSetterRedrawsTheSector) {
    // Probes at radius 35, inside the ring from 20 to 50. The sector covers 0° to 90° at first,
    // 180° to 270° after setStart(180), and 180° to 210° after setAngle(30), so each setter moves
    // one probe out while another is in.
    SectorCreator s(0, 0, 20, 50, 90, 0);
    const auto hitAt = [&s](double degrees) {
        return s.graphics().hitTest(
            {35 * std::cos(radians(degrees)), 35 * std::sin(radians(degrees))});
    };
    ASSERT_TRUE(hitAt(45));
    s.setStart(180);
    EXPECT_FALSE(hitAt(45));
    EXPECT_TRUE(hitAt(225));
    s.setAngle(30);
    EXPECT_FALSE(hitAt(225));
    EXPECT_TRUE(hitAt(195));
    // A new fill leaves the covered area as it was, so hitTest cannot show the redraw; the change
    // of the graphics' revision does.
    const uint64_t before = s.graphics().revision();
    s.setFillColor(0xFF123456);
    EXPECT_NE(s.graphics().revision(), before);
    EXPECT_EQ(s.fillColor(), 0xFF123456u);
}

TEST(SectorShape, ASweepOrStartThatIsNotANumberIsRefusedWithAWarning) {
    SectorCreator s(0, 0, 20, 50, 90, 10);
    WarningCapture warnings;
    // Two refused calls, two warnings. Exact equality below shows that the old values stay
    // untouched and are not replaced by a default.
    s.setAngle(std::nan(""));
    s.setStart(INFINITY);
    EXPECT_EQ(s.angle(), 90);
    EXPECT_EQ(s.start(), 10);
    EXPECT_EQ(warnings.messages().size(), 2);
}

// Sector i of n starts at start + total / n · i and sweeps total / n, in list
// order, all on one wheel node at the stage's origin carrying the bevel and
// then the shadow.
TEST(SectorCircleBuild, MakesOneEqualSectorPerRecordInListOrder) {
    struct Case {
        const char* name;
        int n;
        double total, start;
    };
    // Half wheel: 180 / 6 gives 30° each, starting at 90, 120 and so on up to 240. Turned back:
    // -120 / 4 gives -30° each, starting at 30, 0, -30 and -60.
    const Case cases[] = {
        {"eye shadow", 25, 360, 0}, {"lips", 13, 360, 0},         {"eye liner", 11, 360, 0},
        {"half wheel", 6, 180, 90}, {"turned back", 4, -120, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectorCircle wheel;
        // A width of 300 leads to the radii and centre checked below: outer 150, which is half the
        // width, inner 60, which is 0.4 of the outer, and centre (150, 150).
        wheel.resize(300, 300);
        wheel.setList(hues(c.n));
        wheel.setTotal(c.total);
        wheel.setStart(c.start);
        wheel.creationComplete();
        ASSERT_EQ(wheel.sectors().size(), static_cast<std::size_t>(c.n));
        EXPECT_EQ(wheel.wheelNode().parent(), &wheel.stage());
        EXPECT_EQ(wheel.wheelNode().numChildren(), c.n);
        for (int i = 0; i < c.n; ++i) {
            const SectorCreator& s = *wheel.sectors()[static_cast<std::size_t>(i)];
            // The same object, not an equal one: index i means the same sector in the list, in
            // sectors() and among the node's children.
            EXPECT_EQ(wheel.wheelNode().childAt(i).get(), &s);
            EXPECT_DOUBLE_EQ(s.start(), c.start + c.total / c.n * i);
            EXPECT_DOUBLE_EQ(s.angle(), c.total / c.n);
            EXPECT_EQ(s.fillColor(), wheel.list()[static_cast<std::size_t>(i)].color);
            EXPECT_DOUBLE_EQ(s.innerRadius(), 60);
            EXPECT_DOUBLE_EQ(s.outerRadius(), 150);
            EXPECT_DOUBLE_EQ(s.centreX(), 150);
            EXPECT_DOUBLE_EQ(s.centreY(), 150);
            EXPECT_EQ(s.matrix(), platform::Matrix{}) << "a sector's space is the wheel's";
            EXPECT_FALSE(s.isEnlarged());
        }
    }
}

TEST(SectorCircleBuild, TheWheelCarriesTheBevelThenTheShadow) {
    SectorCircle wheel;
    // No resize here: a fresh QWidget already has a non-zero default width, and the filter values
    // checked below are fixed numbers.
    wheel.setList(hues(3));
    wheel.creationComplete();
    const platform::FilterList& f = wheel.wheelNode().filters();
    ASSERT_EQ(f.size(), 2u);
    // get_if gives null when the entry holds another filter type, so the assertion after it must
    // stop the test before the pointers are used.
    const auto* bevel = std::get_if<platform::BevelFilter>(&f[0]);
    const auto* shadow = std::get_if<platform::DropShadowFilter>(&f[1]);
    ASSERT_TRUE(bevel && shadow) << "bevel first, shadow second";
    EXPECT_EQ(bevel->type, platform::BevelFilter::Type::Inner);
    // Compared as one tuple, so a single wrong setting fails the whole check. The literal types
    // have to suit the fields, hence the unsigned colours and integer quality.
    EXPECT_EQ(
        std::tuple(bevel->distance, bevel->angle, bevel->highlightColor, bevel->highlightAlpha,
                   bevel->shadowColor, bevel->shadowAlpha, bevel->blurX, bevel->blurY,
                   bevel->strength, bevel->quality, bevel->knockout),
        std::tuple(6.0, 45.0, 0xFFFFFFu, 0.6, 0xFFFFFFu, 0.0, 10.0, 10.0, 0.8, 1, false));
    EXPECT_EQ(std::tuple(shadow->distance, shadow->angle, shadow->color, shadow->alpha,
                         shadow->blurX, shadow->blurY, shadow->strength, shadow->quality,
                         shadow->inner, shadow->knockout, shadow->hideObject),
              std::tuple(5.0, 45.0, 0x000000u, 0.9, 5.0, 5.0, 0.9, 1, false, false, false));
}

TEST(SectorCircleBuild, NothingIsDrawnForAnEmptyListOrANullSweep) {
    struct Case {
        const char* name;
        int n;
        double total;
        std::size_t sectors;
    };
    // A sweep of 0 still makes five sectors, each with an angle of 0 / 5 = 0, so the counts differ
    // between the cases while the picture is empty in both.
    const Case cases[] = {{"empty list", 0, 360, 0}, {"sweep 0", 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectorCircle wheel;
        wheel.resize(120, 120);
        wheel.setList(hues(c.n));
        wheel.setTotal(c.total);
        wheel.creationComplete();
        EXPECT_EQ(wheel.sectors().size(), c.sectors);
        EXPECT_EQ(wheel.wheelNode().numChildren(), static_cast<int>(c.sectors));
        const QImage frame = wheel.renderFrame();
        // Counts the pixels with any alpha at all, so even a faint trace of bevel or shadow would
        // fail the test.
        int shown = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) shown += qAlpha(frame.pixel(x, y)) > 0;
        EXPECT_EQ(shown, 0);
    }
}

TEST(SectorCircleBuild, IsBuiltOnceFromTheWidthAtCreationAndLaterSettingsShowNothing) {
    SectorCircle wheel;
    wheel.resize(160, 160);
    wheel.setList(hues(4));
    wheel.creationComplete();
    // copy() detaches the picture, so a later rendering cannot change what it is compared with.
    const QImage before = wheel.renderFrame().copy();
    // A copy of the list of pointers. Comparing it later checks that the very same sector objects
    // are still there, not merely equal ones.
    const auto first = wheel.sectors();
    wheel.setList(hues(9));
    wheel.setTotal(90);
    wheel.setStart(45);
    {
        // The capture starts only here, so its count covers the second creationComplete() alone.
        WarningCapture warnings;
        wheel.creationComplete();
        EXPECT_EQ(warnings.messages().size(), 1) << "a second build is refused aloud";
    }
    EXPECT_EQ(wheel.sectors(), first);
    EXPECT_EQ(wheel.wheelNode().numChildren(), 4);
    EXPECT_EQ(wheel.renderFrame(), before);
    EXPECT_EQ(wheel.list().size(), 9u) << "the setting itself is kept";
}

TEST(SectorCircleBuild, AControlWithoutWidthBuildsNothingAndSaysSo) {
    SectorCircle wheel;
    // The radii come from the width, so with width 0 there is nothing to build from. The wheel
    // stays unbuilt, with one warning, even though a list was given.
    wheel.resize(0, 0);
    wheel.setList(hues(4));
    WarningCapture warnings;
    wheel.creationComplete();
    EXPECT_FALSE(wheel.isBuilt());
    EXPECT_TRUE(wheel.sectors().empty());
    EXPECT_EQ(warnings.messages().size(), 1);
}

// Only the last tapped sector stands out; every tap sends one colour, also a
// second tap on the sector already enlarged.
TEST(SectorCircleTap, OnlyTheLastTappedSectorIsEnlargedAndEachTapSendsOneColour) {
    for (const TapWay& way : kTapWays) {
        SCOPED_TRACE(way.name);
        // Eight sectors of 45° on a wheel of side 200, new for each way of tapping, so that
        // `heard` and the enlarged state start empty.
        TabWithWheel t(hues(8));
        SectorCircle& w = *t.wheel;
        way.tap(w, w.sectorCentre(2));
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{2});
        EXPECT_EQ(t.heard, std::vector<uint32_t>{t.colour(2)});
        way.tap(w, w.sectorCentre(5));
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{5});
        EXPECT_EQ(t.heard, (std::vector<uint32_t>{t.colour(2), t.colour(5)}));
        // The same sector again: it must neither shrink back nor stay silent, so a colour is
        // appended although nothing changes to the eye.
        way.tap(w, w.sectorCentre(5));
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{5}) << "a second tap keeps it";
        EXPECT_EQ(t.heard, (std::vector<uint32_t>{t.colour(2), t.colour(5), t.colour(5)}));
        way.tap(w, w.sectorCentre(2));
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{2});
        // Enlarging changes the drawing but not the stored radius, which stays at half the build
        // width, for the sector that shrank back as well as for the enlarged one.
        EXPECT_DOUBLE_EQ(w.sectors()[5]->outerRadius(), 100) << "stored radii never change";
        EXPECT_DOUBLE_EQ(w.sectors()[2]->outerRadius(), 100);
        way.tap(w, QPointF(100, 100));  // the hole in the middle
        // Four taps on sectors came before, so the count must still be four.
        EXPECT_EQ(t.heard.size(), 4u) << "the hole is no sector";
    }
}

TEST(SectorCircleTap, TheSectorNoticeStaysOnTheWheelWhileTheColourBubblesToTheTab) {
    TabWithWheel t(hues(6));
    SectorCircle& w = *t.wheel;
    std::vector<double> onWheel;
    int above = 0;
    // This listener proves that the notice is really sent; without it, the zero count above the
    // node would also hold for a wheel that sends nothing.
    w.wheelNode().listen<SectorEvent>(SectorEvent::SECTOR_CLICK,
                                      [&](SectorEvent& e) { onWheel.push_back(e.start()); });
    const auto count = [&above](platform::Event&) { ++above; };
    // One counter on three levels, the stage, the wheel and the tab, so that a notice escaping to
    // any of them shows.
    w.stage().addEventListener(SectorEvent::SECTOR_CLICK, count);
    w.addEventListener(SectorEvent::SECTOR_CLICK, count);
    t.tab.addEventListener(SectorEvent::SECTOR_CLICK, count);
    std::vector<uint32_t> throughTheWheel;
    w.listen<ColorEvent>(ColorEvent::COLOR_CLICK,
                         [&](ColorEvent& e) { throughTheWheel.push_back(e.color()); });
    clickAt(&w, w.sectorCentre(4));
    // The notice carries the sector's start angle: six sectors of 60° put sector 4 at 240°.
    EXPECT_EQ(onWheel, std::vector<double>{240.0});
    EXPECT_EQ(above, 0) << "nothing above the wheel node hears the notice";
    EXPECT_EQ(throughTheWheel, std::vector<uint32_t>{t.colour(4)});
    EXPECT_EQ(t.heard, std::vector<uint32_t>{t.colour(4)});
}

// The fill shows the colour's RGB part fully opaque; the tap sends all 32 bits.
TEST(SectorCircleTap, FillsWithTheOpaqueRgbAndSendsTheWholeColour) {
    // The same RGB once opaque and once with alpha 0x20. Both must be drawn with alpha 255, while
    // the event keeps the alpha it was given.
    for (uint32_t colour : {0xFF4B06F9u, 0x204B06F9u}) {
        SCOPED_TRACE(colour);
        TabWithWheel t(records({colour, 0xFFF9F006}), 120);
        const QImage frame = t.wheel->renderFrame();
        const QRgb shown = frameColour(frame, t.wheel->sectorCentre(0));
        EXPECT_EQ(qAlpha(shown), 255);
        EXPECT_LE(channelDistance(shown, 0x4B06F9), 6) << std::hex << shown;
        clickAt(t.wheel, t.wheel->sectorCentre(0));
        EXPECT_EQ(t.heard, std::vector<uint32_t>{colour});
    }
}

TEST(SectorCircleTap, AColourWrittenAsTextAndTheSameNumberDrawAndSendTheSame) {
    // Copied into a value of its own, because the temporary ProductData is gone at the end of the
    // line.
    const ProductRecord fromText = ProductData().eyeLiner[0];
    ASSERT_EQ(ProductData::colorFromText("0xff060606"), fromText.color);
    TabWithWheel text({fromText, fromText}, 120);
    // 4278584838 is 0xFF060606 written in decimal, the number that the text form above must parse
    // to.
    TabWithWheel number(records({4278584838u, 4278584838u}), 120);
    clickAt(text.wheel, text.wheel->sectorCentre(0));
    clickAt(number.wheel, number.wheel->sectorCentre(0));
    EXPECT_EQ(text.heard, std::vector<uint32_t>{4278584838u});
    EXPECT_EQ(text.heard, number.heard);
    EXPECT_EQ(text.wheel->renderFrame(), number.wheel->renderFrame());
}

// A tab disables the group holding its wheel: the wheel then ignores every
// tap, and looks faded until enabled again.
TEST(SectorCircleTap, ADisabledWheelIgnoresTapsAndLooksFaded) {
    for (const TapWay& way : kTapWays) {
        SCOPED_TRACE(way.name);
        TabWithWheel t(hues(6), 120);
        SectorCircle& w = *t.wheel;
        const QPointF band = w.sectorCentre(1);
        // Disabling the parent disables its children in Qt, so the wheel is reached without being
        // addressed itself.
        t.tab.setEnabled(false);
        ASSERT_FALSE(w.isEnabled());
        way.tap(w, band);
        EXPECT_TRUE(t.heard.empty());
        EXPECT_TRUE(t.enlarged().empty());
        // The faded wheel is drawn at 0.35 opacity: 0.35 × 255 is about 89, checked to within 3.
        EXPECT_NEAR(qAlpha(w.renderFrame().pixel(band.toPoint())), 0.35 * 255, 3);

        t.tab.setEnabled(true);
        EXPECT_EQ(qAlpha(w.renderFrame().pixel(band.toPoint())), 255);
        way.tap(w, band);
        // Exactly one colour: the tap made while the wheel was disabled was dropped, not kept for
        // later.
        EXPECT_EQ(t.heard, std::vector<uint32_t>{t.colour(1)});
    }
}

TEST(SectorCircleLook, EachSectorShowsItsColourAndATappedOneStandsOutOfTheRing) {
    TabWithWheel t(hues(8), 200);
    SectorCircle& w = *t.wheel;
    const QImage plain = w.renderFrame().copy();
    for (std::size_t i = 0; i < 8; ++i) {
        const QRgb shown = frameColour(plain, w.sectorCentre(i));
        EXPECT_EQ(qAlpha(shown), 255) << i;
        EXPECT_LE(channelDistance(shown, t.colour(i)), 8) << "sector " << i;
        // Five per cent beyond the ring there is either nothing or black shadow, and both read as
        // black through frameColour. The colours from hues() have a channel near 230, so the
        // distance is far above 60 unless the sector itself reaches this point.
        EXPECT_GT(channelDistance(frameColour(plain, alongMiddle(w, i, 1.05)), t.colour(i)), 60)
            << "sector " << i << " stays within its ring";
    }
    // Taps by turn; each, for its moment, alone beyond the ring.
    for (std::size_t i : {0u, 3u, 6u}) {
        clickAt(&w, w.sectorCentre(i));
        const QImage frame = w.renderFrame();
        EXPECT_LE(channelDistance(frameColour(frame, alongMiddle(w, i, 1.05)), t.colour(i)), 12)
            << "sector " << i << " reaches beyond the ring";
        // Both neighbours, wrapping round the ring: for sector 0 these are 1 and 7. Adding 7 steps
        // back by one without going below zero in an unsigned index.
        for (std::size_t n : {(i + 1) % 8, (i + 7) % 8})
            EXPECT_GT(channelDistance(frameColour(frame, alongMiddle(w, n, 1.05)), t.colour(n)), 60)
                << "neighbour " << n << " of " << i;
    }
}

// Built at one width, the wheel keeps its sectors and their state through
// resizes, scaled to the shorter side and centred; the band centres follow.
TEST(SectorCircleLook, AResizeScalesTheBuiltWheelAndKeepsItsState) {
    TabWithWheel t(hues(8), 200);
    SectorCircle& w = *t.wheel;
    clickAt(&w, w.sectorCentre(3));
    // Pointers again, so the comparison after each resize shows that the sectors were scaled and
    // not rebuilt.
    const auto built = w.sectors();
    struct Size {
        int width, height;
    };
    for (Size size : {Size{400, 300}, Size{90, 260}, Size{200, 200}}) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width).arg(size.height).toStdString());
        // The tab has no layout, so the wheel does not follow its size and is resized by hand.
        t.tab.resize(size.width, size.height);
        w.resize(size.width, size.height);
        EXPECT_EQ(w.sectors(), built);
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{3});
        const double side = std::min(size.width, size.height);
        EXPECT_DOUBLE_EQ(w.wheelNode().scaleY(), w.wheelNode().scaleX()) << "uniformly";
        // The ring fills most of the shorter side, leaving a rim for the
        // shadow and an enlarged sector (that nothing is cut is tested below).
        const double ring = 200 * w.wheelNode().scaleX();
        EXPECT_GT(ring, 0.75 * side);
        EXPECT_LT(ring, 0.95 * side);
        // (100, 100) is the centre at build time; at 400 × 300 it must land on (200, 150).
        const QPointF centre = w.wheelNode().localToGlobal({100, 100});
        EXPECT_NEAR(centre.x(), size.width / 2.0, 1e-9);
        EXPECT_NEAR(centre.y(), size.height / 2.0, 1e-9);
        const QImage frame = w.renderFrame();
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_LE(channelDistance(frameColour(frame, w.sectorCentre(i)), t.colour(i)), 8)
                << "sector " << i;
        clickAt(&w, w.sectorCentre(6));
        EXPECT_EQ(t.enlarged(), std::vector<std::size_t>{6}) << "the band centre is a tap on it";
        // Puts sector 3 back in front, because each round begins by expecting it to be the
        // enlarged one.
        clickAt(&w, w.sectorCentre(3));
    }
}

// The shadow and an enlarged sector stay inside the control: its outermost
// pixels stay clear whichever sector stands out, at any size.
TEST(SectorCircleLook, NeitherTheShadowNorAnEnlargedSectorIsCut) {
    struct Size {
        int built, width, height;
    };
    // Shown at the size it was built, enlarged into a wide control, and shrunk from 300 to 80, so
    // that the rim is tested under scaling in both directions.
    for (Size size : {Size{200, 200, 200}, Size{600, 600, 600}, Size{100, 100, 100},
                      Size{200, 500, 340}, Size{300, 80, 80}}) {
        SCOPED_TRACE(QString("built at %1, shown %2 x %3")
                         .arg(size.built)
                         .arg(size.width)
                         .arg(size.height)
                         .toStdString());
        TabWithWheel t(hues(12), size.built);
        t.tab.resize(size.width, size.height);
        t.wheel->resize(size.width, size.height);
        for (std::size_t i = 0; i < 12; ++i) {
            clickAt(t.wheel, t.wheel->sectorCentre(i));
            const QImage frame = t.wheel->renderFrame();
            // Alpha is never negative, so a sum of 0 means that each pixel on the four edges is
            // clear. Corners are counted twice, which makes no difference to that.
            int edgeInk = 0;
            for (int x = 0; x < frame.width(); ++x)
                edgeInk += qAlpha(frame.pixel(x, 0)) + qAlpha(frame.pixel(x, frame.height() - 1));
            for (int y = 0; y < frame.height(); ++y)
                edgeInk += qAlpha(frame.pixel(0, y)) + qAlpha(frame.pixel(frame.width() - 1, y));
            EXPECT_EQ(edgeInk, 0) << "sector " << i << " enlarged";
        }
    }
}

// The wheel sits on the drawer's panel: the panel shows around and through it.
TEST(SectorCircleLook, ThePanelBeneathShowsAroundTheWheel) {
    TabWithWheel t(hues(8), 200);
    QPalette cream = t.tab.palette();
    cream.setColor(QPalette::Window, QColor(0xF6, 0xEE, 0xE0));
    t.tab.setPalette(cream);
    // Makes Qt paint the tab with the palette's Window colour; the wheel's clear pixels must let
    // that colour through.
    t.tab.setAutoFillBackground(true);
    const QImage shot = t.tab.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // Two corners and the middle of the hole, each compared exactly, so not even a trace of shadow
    // may tint them.
    for (QPointF p : {QPointF(2, 2), QPointF(100, 100), QPointF(197, 2)})
        EXPECT_EQ(shot.pixel(int(p.x() * dpr), int(p.y() * dpr)), QColor(0xF6, 0xEE, 0xE0).rgba())
            << p.x() << ", " << p.y();
    EXPECT_LE(channelDistance(shot.pixel((t.wheel->sectorCentre(2) * dpr).toPoint()), t.colour(2)),
              8);
}

TEST(SectorCircleLook, APointingHandShowsOverASectorOfAnEnabledWheel) {
    TabWithWheel t(hues(8), 200);
    SectorCircle& w = *t.wheel;
    const auto moveTo = [&w](QPointF p) {
        // A move with no button held, as when the mouse merely hovers.
        QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    };
    moveTo(w.sectorCentre(1));
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    moveTo(QPointF(100, 100));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << "the hole is no sector";
    moveTo(w.sectorCentre(5));
    ASSERT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    // No mouse move follows, so the hand must give way to the arrow on the change of state alone.
    t.tab.setEnabled(false);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}
