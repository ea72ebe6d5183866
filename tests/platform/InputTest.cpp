// Hit testing, pointer dispatch, dragging and the zoom gesture on a DisplayHost.
#include <gtest/gtest.h>

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>
#include <functional>

#include "EngineTestSupport.h"
#include "platform/DisplayHost.h"
#include "platform/PointerEvent.h"
#include "platform/ZoomGestureEvent.h"
#include "support/WarningCapture.h"

using namespace enginetest;
using platform::DisplayHost;
using platform::Event;
using platform::PointerEvent;
using platform::ZoomGestureEvent;

// A fill with alpha 0 draws nothing but still gives the node an area to press, which makes it
// usable as an enlarged or hidden target.
TEST(HitTest, AnInvisibleFillStillCatchesPresses) {
    auto n = makeNode();
    n->graphics().beginFill(0x123456, 0.0);
    n->graphics().drawCircle(0, 0, 20);
    n->graphics().endFill();
    n->setPosition(50, 50);
    auto root = makeNode();
    root->addChild(n);
    // The circle has radius 20 about (50, 50): x = 65 is 15 from the centre and inside, x = 71 is
    // 21 away and outside.
    EXPECT_TRUE(root->hitTestPoint({65, 50}));
    // The target is the node that was hit, not the root the search began at; where nothing is hit
    // it is null.
    EXPECT_EQ(root->findTarget({65, 50}), n.get());
    EXPECT_FALSE(root->hitTestPoint({71, 50}));
    EXPECT_EQ(root->findTarget({71, 50}), nullptr);
}

TEST(HitTest, StrokesAreHitAlongTheirWidthWithOrWithoutAFill) {
    auto line = makeNode();
    // A width of 4 about x = 50 covers 48 to 52, so 51.5 hits and 53 misses.
    line->graphics().lineStyle(4, 0x333333);
    line->graphics().moveTo(50, 0);
    line->graphics().lineTo(50, 100);  // still open: no style change, no fill ended
    EXPECT_TRUE(line->hitTestPoint({51.5, 40}));
    EXPECT_FALSE(line->hitTestPoint({53, 40}));
    auto hair = makeNode();
    hair->graphics().hairlineStyle(0);
    hair->graphics().moveTo(0, 10);
    hair->graphics().lineTo(100, 10);
    hair->setScale(10);  // one device pixel is 0.1 units
    // Scaled by 10, the line lies at y = 100. The first point is 0.3 away and hits, the second is
    // 3 away and misses; a stroke one unit wide would have grown to 10 and caught both.
    EXPECT_TRUE(hair->hitTestPoint({500, 100.3}));
    EXPECT_FALSE(hair->hitTestPoint({500, 103}));
}

TEST(HitTest, TopmostChildWinsAndDisabledNodesLetPressesThrough) {
    auto root = makeNode();
    auto below = rectNode(0, 0, 50, 50, 0);
    auto above = rectNode(0, 0, 50, 50, 0);
    // Children added later lie on top, so the order of these two calls decides which one is hit
    // first.
    root->addChild(below);
    root->addChild(above);
    EXPECT_EQ(root->findTarget({10, 10}), above.get());
    // A disabled node is passed over rather than blocking what lies beneath it.
    above->setMouseEnabled(false);
    EXPECT_EQ(root->findTarget({10, 10}), below.get());
    // The children still supply the area that can be hit, but the root becomes the target in their
    // place.
    root->setMouseChildren(false);
    root->graphics().beginFill(0, 0);  // root needs nothing of its own to be the target
    EXPECT_EQ(root->findTarget({10, 10}), root.get());
    // Hidden children no longer lend the root any area, and with its own graphics cleared there is
    // nothing left to hit.
    above->setVisible(false);
    below->setVisible(false);
    root->graphics().clear();
    EXPECT_EQ(root->findTarget({10, 10}), nullptr);
}

TEST(Input, PressBubblesToAncestorsThenTheHostAndCanBeStopped) {
    DisplayHost host;
    host.resize(100, 100);
    auto parent = makeNode();
    auto child = rectNode(0, 0, 40, 40, 0xFF0000);
    parent->addChild(child);
    host.stage().addChild(parent);
    // Records the order of the calls as well as their number, since bubbling has to go from the
    // inside outwards.
    std::vector<std::string> heard;
    child->listen<PointerEvent>(PointerEvent::PRESS, [&](PointerEvent& pe) {
        heard.push_back("child");
        EXPECT_EQ(pe.targetNode(), child.get());
        EXPECT_EQ(pe.stagePoint(), QPointF(10, 20));
    });
    parent->addEventListener(PointerEvent::PRESS, [&](Event&) { heard.push_back("parent"); });
    host.addEventListener(PointerEvent::PRESS, [&](Event&) { heard.push_back("host"); });
    // Counts on the host's separate display-wide stream, which does not depend on how far the
    // press bubbles through the tree.
    int wide = 0;
    host.pointerEvents().addEventListener(PointerEvent::PRESS, [&](Event&) { ++wide; });
    host.pointerPress({10, 20});
    EXPECT_EQ(heard, (std::vector<std::string>{"child", "parent", "host"}));

    heard.clear();
    // Added beside the child's first listener, which therefore still records the press. Only the
    // way up to the parent and the host is cut off.
    child->addEventListener(PointerEvent::PRESS, [](Event& e) { e.stopPropagation(); });
    host.pointerPress({10, 20});
    EXPECT_EQ(heard, (std::vector<std::string>{"child"}));
    EXPECT_EQ(wide, 2) << "display-wide listeners hear every press";
}

TEST(Input, ClickNeedsPressAndReleaseOnTheSameNode) {
    DisplayHost host;
    host.resize(100, 100);
    auto a = rectNode(0, 0, 40, 40, 0);
    auto b = rectNode(50, 0, 40, 40, 0);
    host.stage().addChild(a);
    host.stage().addChild(b);
    int clicks = 0;
    a->addEventListener(PointerEvent::CLICK, [&](Event&) { ++clicks; });
    // Press and release differ by two units each way but both land on a, so this is a click. The
    // second pair ends on b and is none, which leaves the count at 1.
    host.pointerPress({10, 10});
    host.pointerRelease({12, 12});
    host.pointerPress({10, 10});
    host.pointerRelease({60, 10});
    EXPECT_EQ(clicks, 1);
}

TEST(Input, DragKeepsThePressOffsetWithAndWithoutBounds) {
    struct Case {
        // Limits the node's position in its parent's space, not its edges: at x = 150 this 40 wide
        // node reaches to 190.
        std::optional<QRectF> bounds;
        QPointF expected;
    };
    // Unbounded, the node ends at (190, 295): the pointer goes to parent point (200, 300) and the
    // press held the node 10 right of and 5 below its origin. The 150 bounds clamp each axis
    // separately, and those of 500 change nothing.
    const Case cases[] = {
        {std::nullopt, {190, 295}},
        {QRectF(0, 0, 150, 150), {150, 150}},
        {QRectF(150, 150, -100, -100), {150, 150}},  // corners in either order
        {QRectF(0, 0, 500, 500), {190, 295}},
    };
    for (const Case& c : cases) {
        DisplayHost host;
        host.resize(400, 400);
        auto holder = makeNode();
        holder->setPosition(20, 30);
        holder->setScale(0.5);  // the offset is kept in the parent's space
        auto n = rectNode(0, 0, 40, 40, 0);
        n->setPosition(100, 100);
        holder->addChild(n);
        host.stage().addChild(holder);
        // The drag begins inside the press's own dispatch, so the offset it keeps is that of this
        // press.
        n->addEventListener(PointerEvent::PRESS, [&](Event&) { n->startDrag(c.bounds); });
        // Press at parent point (110, 105) = stage (75, 82.5).
        host.pointerPress({75, 82.5});
        // Written as holder position plus parent point times scale, which gives stage (120, 180).
        host.pointerMove({20 + 200 * 0.5, 30 + 300 * 0.5});
        EXPECT_NEAR(n->x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(n->y(), c.expected.y(), 1e-9);
        n->stopDrag();
        // Still dragging, an unbounded node would jump to (-50, -65) here, and a bounded one to
        // the lower corner of its limits.
        host.pointerMove({0, 0});
        EXPECT_NEAR(n->x(), c.expected.x(), 1e-9) << "no longer follows";
    }
}

namespace {
// Keeps the values of the latest zoom and the number heard. The scales start at 0, which matches
// none of the expected factors.
struct ZoomProbe {
    int count = 0;
    QPointF stage;
    double sx = 0, sy = 0;
};

// Listens on the root of the tree, so it hears a gesture only once that has bubbled up from the
// node under it. The probe is held by reference and must stay in scope while gestures are sent.
void listenZoom(DisplayHost& host, ZoomProbe& probe) {
    host.stage().listen<ZoomGestureEvent>(ZoomGestureEvent::GESTURE_ZOOM,
                                          [&probe](ZoomGestureEvent& z) {
                                              ++probe.count;
                                              probe.stage = z.stagePoint();
                                              probe.sx = z.scaleX();
                                              probe.sy = z.scaleY();
                                          });
}
}  // namespace

TEST(ZoomGesture, CtrlWheelAndTouchpadPinchGiveFocalPointAndScale) {
    DisplayHost host;
    host.resize(200, 200);
    auto photo = rectNode(0, 0, 200, 200, 0);
    host.stage().addChild(photo);
    ZoomProbe probe;
    listenZoom(host, probe);

    EXPECT_TRUE(DisplayHost::supportsZoomGesture()) << "a mouse can always Ctrl + wheel";
    // An angle delta of 120 is one notch of an ordinary wheel, and one notch towards zooming in is
    // expected to give a factor of 1.1 on both axes.
    QWheelEvent wheel(QPointF(30, 40), host.mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
    ASSERT_EQ(probe.count, 1);
    EXPECT_EQ(probe.stage, QPointF(30, 40));
    EXPECT_NEAR(probe.sx, 1.1, 1e-9);
    EXPECT_NEAR(probe.sy, 1.1, 1e-9);

    QWheelEvent plain(QPointF(30, 40), host.mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &plain);
    EXPECT_EQ(probe.count, 1) << "a wheel without Ctrl does not zoom";

    // The value of a native zoom gesture is the change in scale, not the scale itself, so 0.25 has
    // to come out as 1 + 0.25 = 1.25.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(70, 80), QPointF(70, 80), host.mapToGlobal(QPointF(70, 80)),
                              0.25, QPointF());
    QApplication::sendEvent(&host, &pinch);
    ASSERT_EQ(probe.count, 2);
    EXPECT_EQ(probe.stage, QPointF(70, 80));
    EXPECT_NEAR(probe.sx, 1.25, 1e-9);
}

TEST(ZoomGesture, TouchscreenPinchZoomsAboutTheMidpointAndKeepsThePointUnderTheFingers) {
    DisplayHost host;
    host.resize(400, 400);
    auto stage = rectNode(0, 0, 100, 100, 0);  // a photo stage, scaled and placed
    stage->setScale(2);
    stage->setPosition(10, 20);
    host.stage().addChild(stage);
    ZoomProbe probe;
    listenZoom(host, probe);
    // What a photo stage does with the gesture: zoom about the focal point.
    stage->listen<ZoomGestureEvent>(ZoomGestureEvent::GESTURE_ZOOM, [&](ZoomGestureEvent& z) {
        // The focal point in the node's own coordinates, which a change of scale leaves alone. For
        // the spread below it is ((140 - 10) / 2, (100 - 20) / 2) = (65, 40).
        const QPointF p = z.localPointIn(*stage);
        const QPointF before = stage->localToGlobal(p);
        stage->setScale(stage->scaleX() * (z.scaleX() + z.scaleY()) / 2);
        // At scale 4 the point (65, 40) would land on (270, 180). Moving the node by (140 - 270,
        // 100 - 180) takes it from (10, 20) to (-120, -60) and puts the point back on (140, 100).
        const QPointF after = stage->localToGlobal(p);
        stage->setPosition(stage->x() + before.x() - after.x(),
                           stage->y() + before.y() - after.y());
    });
    int presses = 0;
    host.pointerEvents().addEventListener(PointerEvent::PRESS, [&](Event&) { ++presses; });

    // A touchscreen that exists only as an object, so the test needs no hardware. It allows ten
    // points, enough for the two fingers used here.
    QPointingDevice screen("test touchscreen", 4242, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                           10, 0);
    auto pt = [&host](int id, QEventPoint::State s, QPointF p) {
        return QEventPoint(id, s, p, host.mapToGlobal(p));
    };
    QTouchEvent begin(QEvent::TouchBegin, &screen, Qt::NoModifier,
                      {pt(0, QEventPoint::State::Pressed, {100, 100})});
    QApplication::sendEvent(&host, &begin);
    EXPECT_EQ(presses, 1) << "one finger is a pointer";
    // The second finger turns the touch into a pinch but has not moved yet. The count of 1 after
    // the spread shows that putting it down reported no zoom.
    QTouchEvent second(QEvent::TouchUpdate, &screen, Qt::NoModifier,
                       {pt(0, QEventPoint::State::Stationary, {100, 100}),
                        pt(1, QEventPoint::State::Pressed, {140, 100})});
    QApplication::sendEvent(&host, &second);
    // Taken before the spread, at the midpoint the fingers will have after it, because the zoom
    // then changes the node's scale and position.
    const QPointF focalLocal = stage->globalToLocal({140, 100});
    QTouchEvent spread(QEvent::TouchUpdate, &screen, Qt::NoModifier,
                       {pt(0, QEventPoint::State::Updated, {100, 100}),
                        pt(1, QEventPoint::State::Updated, {180, 100})});
    QApplication::sendEvent(&host, &spread);
    ASSERT_EQ(probe.count, 1);
    // The fingers go from 40 apart to 80 apart, a factor of 2, and the focal point is their new
    // midpoint, (100 + 180) / 2 = 140.
    EXPECT_EQ(probe.stage, QPointF(140, 100));
    EXPECT_NEAR(probe.sx, 2.0, 1e-9);
    EXPECT_NEAR(stage->scaleX(), 4.0, 1e-9);
    const QPointF stillThere = stage->localToGlobal(focalLocal);
    EXPECT_NEAR(stillThere.x(), 140, 1e-9);
    EXPECT_NEAR(stillThere.y(), 100, 1e-9);
    // Both fingers lift in one event, so no single finger is left over that could count as a new
    // press.
    QTouchEvent end(QEvent::TouchEnd, &screen, Qt::NoModifier,
                    {pt(0, QEventPoint::State::Released, {100, 100}),
                     pt(1, QEventPoint::State::Released, {180, 100})});
    QApplication::sendEvent(&host, &end);
    EXPECT_EQ(presses, 1) << "the pinch makes no further presses";
}

namespace {
// Counts the paint events and gathers the area they cover, then paints as usual. A test resets
// painted before a change to see only what that change caused.
class CountingHost : public DisplayHost {
  public:
    int paints = 0;
    QRegion painted;

  protected:
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        painted += e->region();
        DisplayHost::paintEvent(e);
    }
};

// Makes several passes, since handling one event may post another, such as the repaint that
// follows a change.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The same tree rendered whole, from scratch.
QImage fullRender(DisplayHost& host) {
    // Takes its size from the current frame and starts from the window colour, so that the two can
    // be compared pixel for pixel even where the tree draws nothing.
    QImage img(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(host.palette().color(QPalette::Window));
    platform::renderTree(host.stage(), img, {}, img.rect());
    return img;
}
}  // namespace

TEST(Redraw, NothingIsRepaintedWhileNothingChanges) {
    CountingHost host;
    host.resize(50, 50);
    auto n = rectNode(0, 0, 10, 10, 0xFF0000);
    host.stage().addChild(n);
    host.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // How many paints showing a window takes is up to the platform, so the test demands at least
    // one and measures from there.
    const int settled = host.paints;
    EXPECT_GE(settled, 1);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(host.paints, settled);
    n->setX(5);
    n->setY(6);  // changes coalesce into one repaint
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(host.paints, settled + 1);
    // The square now covers x from 5 to 15 and y from 6 to 16, so this pixel is inside it. The
    // frame holds premultiplied colour, which is undone before comparing.
    EXPECT_EQ(qUnpremultiply(host.renderFrame().pixel(7, 8)), qRgb(255, 0, 0));
}

TEST(Redraw, OnlyTheChangedAreaIsRepaintedAndTheFrameMatchesAFullRender) {
    CountingHost host;
    host.resize(300, 300);
    host.stage().addChild(rectNode(0, 0, 300, 300, 0x808080));  // the photo
    auto blurred = rectNode(0, 0, 20, 20, 0xFF0000);
    blurred->setFilters({platform::BlurFilter{6, 6, 3}});
    blurred->setPosition(20, 20);
    // The mask sits in a different branch from the node it masks, so moving it has to repaint an
    // area that belongs to another part of the tree.
    auto maskHolder = makeNode();
    auto mask = rectNode(100, 100, 80, 80, 0);
    maskHolder->addChild(mask);
    auto masked = rectNode(90, 90, 60, 60, 0x0000FF);
    masked->setBlendMode(platform::BlendMode::Multiply);
    host.stage().addChild(blurred);
    host.stage().addChild(masked);
    host.stage().addChild(maskHolder);
    masked->setMask(mask);
    host.show();
    settle();

    // Applied in turn to the same scene, each starting from what the one before left behind.
    const std::function<void()> changes[] = {
        [&] { blurred->setPosition(200, 30); },  // the old place must be cleared too
        [&] { mask->setX(20); },                 // a moved mask uncovers and covers
        [&] { blurred->setVisible(false); },
        [&] { masked->setAlpha(0.5); },
    };
    for (const auto& change : changes) {
        // Forgets the earlier paints, so that the area measured below is this change's alone.
        host.painted = QRegion();
        change();
        settle();
        // The bounding box also counts the gap between separate areas. For the first change the
        // square spans 200 × 30 from old place to new, plus the blur's margin, far below the limit
        // of 45000.
        EXPECT_LT(host.painted.boundingRect().width() * host.painted.boundingRect().height(),
                  300 * 300 / 2)
            << "a small change repaints a small area";
        // The whole frame is compared, not just the repainted part, so pixels left stale outside a
        // too small repaint are found. Both images are brought to one format first.
        EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  fullRender(host));
    }
}

TEST(Input, MouseButtonsBecomePointerEventsButMouseMadeFromTouchIsIgnored) {
    DisplayHost host;
    host.resize(100, 100);
    auto n = rectNode(0, 0, 50, 50, 0);
    host.stage().addChild(n);
    std::vector<std::string> heard;
    for (const char* type : {PointerEvent::PRESS, PointerEvent::MOVE, PointerEvent::RELEASE})
        n->addEventListener(type, [&heard, type](Event&) { heard.push_back(type); });
    auto send = [&](QEvent::Type t, QPointF p, const QPointingDevice* dev) {
        // The buttons of a mouse event are those still held after it, so a release has none. The
        // device says where the event came from, and that is what tells a real mouse from touch.
        QMouseEvent e(t, p, p, host.mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier, dev);
        QApplication::sendEvent(&host, &e);
    };
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    send(QEvent::MouseButtonPress, {10, 10}, mouse);
    // Ten units to the right is still inside the 50 wide node, so it hears all three events
    // itself.
    send(QEvent::MouseMove, {20, 10}, mouse);
    send(QEvent::MouseButtonRelease, {20, 10}, mouse);
    EXPECT_EQ(heard, (std::vector<std::string>{PointerEvent::PRESS, PointerEvent::MOVE,
                                               PointerEvent::RELEASE}));
    QPointingDevice screen("test touchscreen 2", 4343, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                           10, 0);
    heard.clear();
    // The same press as before except for its device: Qt can make mouse events out of touches, and
    // heeding them would count a finger twice.
    send(QEvent::MouseButtonPress, {10, 10}, &screen);
    EXPECT_TRUE(heard.empty());
}

namespace {
// Where a press at (20, 20) on a 200 × 200 host is let go.
struct ReleaseCase {
    const char* name;
    QPointF at;
};
// The points assume a 40 × 40 node at the origin and a second one at (100, 0). Tests that loop
// over them must lay out their nodes that way.
const ReleaseCase kReleases[] = {
    {"over the pressed node", {20, 20}},
    {"over another node", {120, 20}},
    {"over the bare stage", {100, 150}},
    {"outside the host", {-30, 260}},
};
}  // namespace

TEST(Input, ADragEndsWhereverThePressIsReleased) {
    // Run once with a node that stops its own drag on release and once without such a listener;
    // the host must end the drag in both.
    for (bool stopsItself : {true, false}) {
        for (const ReleaseCase& c : kReleases) {
            DisplayHost host;
            host.resize(200, 200);
            auto dragged = rectNode(0, 0, 40, 40, 0);
            auto other = rectNode(100, 0, 40, 40, 0);
            host.stage().addChild(dragged);
            host.stage().addChild(other);
            // Held near the origin, so that the release points lie off it.
            dragged->addEventListener(PointerEvent::PRESS,
                                      [&](Event&) { dragged->startDrag(QRectF(0, 0, 30, 30)); });
            if (stopsItself)
                dragged->addEventListener(PointerEvent::RELEASE,
                                          [&](Event&) { dragged->stopDrag(); });
            host.pointerPress({20, 20});
            host.pointerMove(c.at);
            host.pointerRelease(c.at);
            const std::string name = std::string(c.name) + (stopsItself ? "" : ", no listener");
            EXPECT_FALSE(dragged->isDragging()) << name;
            const QPointF left(dragged->x(), dragged->y());
            // A node still being dragged would go to (0, 0) for the first point and to (30, 30)
            // for the second. No resting place equals both, so at least one of the moves would
            // give it away.
            for (QPointF p : {QPointF(5, 5), QPointF(60, 60)}) {
                host.pointerMove(p);
                EXPECT_EQ(QPointF(dragged->x(), dragged->y()), left) << name;
            }
        }
    }
}

TEST(Input, ThePressedNodeHearsExactlyOneReleaseWhereverItHappens) {
    for (const ReleaseCase& c : kReleases) {
        DisplayHost host;
        host.resize(200, 200);
        auto holder = makeNode();
        auto pressed = rectNode(0, 0, 40, 40, 0);
        auto other = rectNode(100, 0, 40, 40, 0);
        holder->addChild(pressed);
        host.stage().addChild(holder);
        host.stage().addChild(other);
        int onPressed = 0, onHolder = 0, onOther = 0, clicks = 0;
        Node* under = nullptr;
        // The target of a release is the node that was pressed, while hitNode is whatever lies
        // under the pointer at that moment.
        pressed->listen<PointerEvent>(PointerEvent::RELEASE, [&](PointerEvent& e) {
            ++onPressed;
            under = e.hitNode();
            EXPECT_EQ(e.targetNode(), pressed.get());
        });
        holder->addEventListener(PointerEvent::RELEASE, [&](Event&) { ++onHolder; });
        other->addEventListener(PointerEvent::RELEASE, [&](Event&) { ++onOther; });
        pressed->addEventListener(PointerEvent::CLICK, [&](Event&) { ++clicks; });
        // No move comes in between: the release carries its own position, and the hit has to be
        // worked out from that.
        host.pointerPress({20, 20});
        host.pointerRelease(c.at);
        EXPECT_EQ(onPressed, 1) << c.name;
        EXPECT_EQ(onHolder, 1) << c.name << ": bubbles once up the pressed node's chain";
        EXPECT_EQ(onOther, 0) << c.name << ": a node that was not pressed hears no release";
        // Only the first point is on the pressed node, so it alone completes a click, though the
        // node hears its release in every case.
        EXPECT_EQ(clicks, c.at == QPointF(20, 20) ? 1 : 0) << c.name;
        // Over the bare stage and outside the host alike, the root of the tree is reported instead
        // of null.
        Node* expectedUnder = c.at == QPointF(20, 20)    ? pressed.get()
                              : c.at == QPointF(120, 20) ? other.get()
                                                         : &host.stage();
        EXPECT_EQ(under, expectedUnder) << c.name << ": the release says what it is over";
    }
}

namespace {
// A 40 × 40 node at the origin of a 200 × 200 host that drags (held in place)
// on a press, a second node beside it, and counters for what they hear.
struct DragProbe {
    DisplayHost host;
    NodePtr holder = makeNode();
    NodePtr dragged = rectNode(0, 0, 40, 40, 0);
    NodePtr other = rectNode(100, 0, 40, 40, 0);
    int dragEnds = 0, holderDragEnds = 0, releases = 0, clicks = 0;
    // The listeners capture this, so a probe has to stay where it was constructed.
    DragProbe() {
        host.resize(200, 200);
        holder->addChild(dragged);
        host.stage().addChild(holder);
        host.stage().addChild(other);
        // Bounds of zero size pin the node to the origin, so a later release at (20, 20) is still
        // over it.
        dragged->addEventListener(PointerEvent::PRESS,
                                  [this](Event&) { dragged->startDrag(QRectF(0, 0, 0, 0)); });
        dragged->addEventListener(PointerEvent::DRAG_END, [this](Event&) { ++dragEnds; });
        holder->addEventListener(PointerEvent::DRAG_END, [this](Event&) { ++holderDragEnds; });
        dragged->addEventListener(PointerEvent::RELEASE, [this](Event&) { ++releases; });
        dragged->addEventListener(PointerEvent::CLICK, [this](Event&) { ++clicks; });
    }
    // The buttons held are passed separately from the left button named as the cause, so that a
    // move can claim that none is down.
    void mouse(QEvent::Type t, QPointF p, Qt::MouseButtons held) {
        QMouseEvent e(t, p, p, host.mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
};
}  // namespace

TEST(Input, ADragEndsOnceAndTellsTheDraggedNodeWhateverEndedIt) {
    struct Case {
        const char* name;
        std::function<void(DragProbe&)> end;
        // What the pressed node has heard in total. An end that leaves the press alone allows a
        // click afterwards (1, 1); one that calls the press off gives its single release at once
        // and no click (1, 0).
        int releases, clicks;  // after the end and one more release over the node
        // Makes the press arrive as a touch, so that the touch cancel has a touch to cancel.
        bool byTouch = false;
    };
    QPointingDevice screen("test touchscreen 3", 4444, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                           10, 0);
    const Case cases[] = {
        {"its own stopDrag", [](DragProbe& p) { p.dragged->stopDrag(); }, 1, 1},
        {"the release",
         [](DragProbe& p) {
             p.host.pointerRelease({20, 20});
         },
         1, 1},
        {"another node's drag", [](DragProbe& p) { p.other->startDrag(); }, 1, 1},
        {"a cancel", [](DragProbe& p) { p.host.pointerCancel(); }, 1, 0},
        {"a press after a missed release",
         [](DragProbe& p) {
             // Lands on the bare stage while the first press is still open. The old press has to
             // be closed with its release before the new one counts.
             p.host.pointerPress({150, 150});
         },
         1, 0},
        {"a touch cancel",
         [&screen](DragProbe& p) {
             QTouchEvent cancel(QEvent::TouchCancel, &screen, Qt::NoModifier, QList<QEventPoint>{});
             QApplication::sendEvent(&p.host, &cancel);
         },
         1, 0, true},
        {"a mouse move with no button held",
         [](DragProbe& p) {
             // A move with no button down means the release was never delivered, so the press is
             // over without a click.
             p.mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton);
         },
         1, 0},
        {"the host hidden", [](DragProbe& p) { p.host.hide(); }, 1, 0},
    };
    for (const Case& c : cases) {
        DragProbe p;
        // The host has to be visible first, or hiding it would change nothing.
        p.host.show();
        if (c.byTouch) {
            const QPointF at(20, 20);
            QTouchEvent begin(
                QEvent::TouchBegin, &screen, Qt::NoModifier,
                {QEventPoint(0, QEventPoint::State::Pressed, at, p.host.mapToGlobal(at))});
            QApplication::sendEvent(&p.host, &begin);
        } else {
            p.mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
        }
        ASSERT_TRUE(p.dragged->isDragging()) << c.name;
        c.end(p);
        EXPECT_FALSE(p.dragged->isDragging()) << c.name;
        EXPECT_EQ(p.dragEnds, 1) << c.name;
        // One more release over the node. It completes the press where only the drag was ended,
        // and must add nothing where the press is already over.
        p.host.pointerRelease({20, 20});
        EXPECT_EQ(p.dragEnds, 1) << c.name << ": told once";
        EXPECT_EQ(p.holderDragEnds, 0) << c.name << ": the end of a drag does not bubble";
        EXPECT_EQ(p.releases, c.releases) << c.name << ": the press ends once";
        EXPECT_EQ(p.clicks, c.clicks) << c.name;
        // This includes the case where other took over the drag: the release ends that one as
        // well.
        EXPECT_EQ(p.host.draggedNode(), nullptr) << c.name << ": nothing drags after a release";
        EXPECT_FALSE(p.host.isPointerDown()) << c.name;
    }
}

TEST(Input, AReleaseWithoutAPressReachesOnlyTheDisplayWideStream) {
    DragProbe p;
    int wide = 0;
    p.host.pointerEvents().listen<PointerEvent>(PointerEvent::RELEASE, [&](PointerEvent& e) {
        ++wide;
        // The hit is worked out even without a press, so a display-wide listener still learns what
        // lies under the pointer.
        EXPECT_EQ(e.hitNode(), p.dragged.get());
    });
    p.host.pointerRelease({20, 20});
    // Neither a release nor a click reaches the node, since both belong to a press that never took
    // place.
    EXPECT_EQ(wide, 1);
    EXPECT_EQ(p.releases, 0);
    EXPECT_EQ(p.clicks, 0);
}

TEST(Input, AReleaseAfterThePressedNodeLeftTheDisplayGoesToItsNearestFormerAncestorOnIt) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case c : {Case{"removed", false}, Case{"destroyed", true}}) {
        DisplayHost host;
        host.resize(200, 200);
        auto outer = makeNode();
        auto inner = makeNode();
        NodePtr pressed = rectNode(0, 0, 40, 40, 0);
        inner->addChild(pressed);
        outer->addChild(inner);
        host.stage().addChild(outer);
        int onOuter = 0, onPressed = 0;
        outer->addEventListener(PointerEvent::RELEASE, [&](Event&) { ++onOuter; });
        pressed->addEventListener(PointerEvent::RELEASE, [&](Event&) { ++onPressed; });
        host.pointerPress({20, 20});
        // outer remains on the display, which makes it the nearest former ancestor that can still
        // hear the release.
        outer->removeChild(inner);  // the pressed node goes with its holder
        // The test's two handles are the last ones, so dropping them destroys both nodes. The host
        // then has to find outer without going through the node that was pressed.
        if (c.destroy) {
            inner.reset();
            pressed.reset();
        }
        host.pointerRelease({20, 20});
        EXPECT_EQ(onOuter, 1) << c.name;
        // In the removed case the node is still alive with its listener attached, so silence here
        // means it was not sent the release.
        EXPECT_EQ(onPressed, 0) << c.name << ": it is no longer on the display";
    }
}

TEST(Input, ADragStartedWhileDragsAreBeingEndedIsRefused) {
    DragProbe p;
    // Asks for a new drag from inside the announcement that the old one ended. Granted, it would
    // begin while the release is being handled and have no press left to end it.
    p.dragged->addEventListener(PointerEvent::DRAG_END, [&](Event&) { p.other->startDrag(); });
    WarningCapture warnings;
    p.host.pointerPress({20, 20});
    p.host.pointerRelease({20, 20});
    EXPECT_EQ(p.host.draggedNode(), nullptr);
    // The refusal does not go unnoticed: it leaves exactly one warning, whereas draggedNode stays
    // null.
    EXPECT_EQ(warnings.count({"drag_end"}), 1);
}

// Qt keeps mouse input from a disabled widget; a disabled host must refuse
// touches and its own entry points alike, and disabling it ends a press.
TEST(Input, ADisabledHostTakesNoPressAndDisablingItCallsThePressOff) {
    QPointingDevice screen("test touchscreen 5", 4545, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                           10, 0);
    // A node in the corner of a host with counters for what it hears. Each block below makes its
    // own, so the counts begin at zero.
    struct Probe {
        DisplayHost host;
        NodePtr n = rectNode(0, 0, 50, 50, 0);
        int presses = 0, releases = 0, clicks = 0;
        Probe() {
            host.resize(100, 100);
            host.stage().addChild(n);
            n->addEventListener(PointerEvent::PRESS, [this](Event&) { ++presses; });
            n->addEventListener(PointerEvent::RELEASE, [this](Event&) { ++releases; });
            n->addEventListener(PointerEvent::CLICK, [this](Event&) { ++clicks; });
        }
    };
    const QPointF at(10, 10);
    const auto touch = [&screen](DisplayHost& h, QEvent::Type type, QEventPoint::State state,
                                 QPointF p) {
        QTouchEvent e(type, &screen, Qt::NoModifier, {QEventPoint(0, state, p, h.mapToGlobal(p))});
        QApplication::sendEvent(&h, &e);
    };
    const auto mouse = [](DisplayHost& h, QEvent::Type type, QPointF p) {
        QMouseEvent e(type, p, h.mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&h, &e);
    };
    // One way of pressing and releasing. All of them must give the same counts, because a disabled
    // host may not depend on Qt holding the input back.
    struct Way {
        const char* name;
        std::function<void(DisplayHost&, QPointF)> press, release;
    };
    const Way ways[] = {
        {"mouse", [&](DisplayHost& h, QPointF p) { mouse(h, QEvent::MouseButtonPress, p); },
         [&](DisplayHost& h, QPointF p) { mouse(h, QEvent::MouseButtonRelease, p); }},
        {"touch",
         [&](DisplayHost& h, QPointF p) {
             touch(h, QEvent::TouchBegin, QEventPoint::State::Pressed, p);
         },
         [&](DisplayHost& h, QPointF p) {
             touch(h, QEvent::TouchEnd, QEventPoint::State::Released, p);
         }},
        {"entry points", [](DisplayHost& h, QPointF p) { h.pointerPress(p); },
         [](DisplayHost& h, QPointF p) { h.pointerRelease(p); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        {
            Probe p;
            // Disabled before the press: neither the press nor its release is heard, and no half
            // of the pair may linger to upset the one made after enabling.
            p.host.setEnabled(false);
            way.press(p.host, at);
            way.release(p.host, at);
            EXPECT_EQ(std::tuple(p.presses, p.releases, p.clicks), std::tuple(0, 0, 0));
            p.host.setEnabled(true);
            way.press(p.host, at);
            way.release(p.host, at);
            EXPECT_EQ(std::tuple(p.presses, p.releases, p.clicks), std::tuple(1, 1, 1));
        }
        {
            Probe p;
            way.press(p.host, at);
            // Disabled with the press still open. The effect is immediate, since the checks below
            // run without any event processing in between.
            p.host.setEnabled(false);
            EXPECT_FALSE(p.host.isPointerDown());
            EXPECT_EQ(std::tuple(p.presses, p.releases, p.clicks), std::tuple(1, 1, 0))
                << "called off: its one release, no click";
            // The real release arrives late, while the host is disabled. The press already had its
            // release, so this one adds nothing.
            way.release(p.host, at);
            p.host.setEnabled(true);
            way.press(p.host, at);
            way.release(p.host, at);
            // One press, release and click more than the (1, 1, 0) above. A count beyond that
            // would mean the late release had been heard after all.
            EXPECT_EQ(std::tuple(p.presses, p.releases, p.clicks), std::tuple(2, 2, 1))
                << "the next press after enabling again works";
        }
    }
}
