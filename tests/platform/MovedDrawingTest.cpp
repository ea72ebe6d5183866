// An outline redrawn through dragged dots repaints only where it moved: the
// changed segments where they lay and where they lie. Whatever the shape
// (a translucent filled and stroked loop, an even-odd fill with a hole, an
// open stroke), the frame after the partial repaint is the frame a whole
// render of the same tree gives, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/DisplayHost.h"
#include "platform/Graphics.h"
#include "platform/RectClusters.h"

using namespace enginetest;
using platform::BitmapData;
using platform::BitmapNode;
using platform::Graphics;

namespace {

// A loop of n points round an ellipse, as an outline through dots samples it.
std::vector<QPointF> loop(QPointF centre, double rx, double ry, int n) {
    // The points are evenly spaced and the first is not repeated at the end: 48 points lie 7.5
    // degrees apart, index 24 opposite index 0. Closing the loop is left to polyline.
    std::vector<QPointF> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        pts.emplace_back(centre.x() + rx * std::cos(t), centre.y() + ry * std::sin(t));
    }
    return pts;
}

void polyline(Graphics& g, const std::vector<QPointF>& pts, bool close) {
    // Reads pts[0] unconditionally, so the list must not be empty.
    g.moveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i < pts.size(); ++i) g.lineTo(pts[i].x(), pts[i].y());
    // Closing adds an explicit segment back to the start, so a stroke covers that side too and the
    // segment count depends only on the number of points.
    if (close) g.lineTo(pts[0].x(), pts[0].y());
}

// The drawing takes its points as an argument, so a test can repeat the same fill, line and order
// of calls with just the points moved.
struct Shape {
    const char* name;
    double alpha;  // the node's opacity
    std::function<void(Graphics&, const std::vector<QPointF>&)> draw;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"a filled and stroked loop under group opacity", 0.2,
         [](Graphics& g, const std::vector<QPointF>& pts) {
             g.beginFill(0x000000, 1);
             // The stroke is centred on the edge and overlaps the fill. Both are opaque here; the
             // translucency comes from the node's alpha.
             g.lineStyle(1, 0x000000);
             polyline(g, pts, true);
             g.endFill();
         }},
        {"an even-odd fill with a hole", 1,
         [](Graphics& g, const std::vector<QPointF>& pts) {
             g.beginFill(0xC03050, 0.6);
             polyline(g, pts, true);
             // This inner loop stays put in every redraw and lies wholly inside the outer one, so
             // the even-odd rule leaves it empty.
             polyline(g, loop({60, 50}, 12, 9, 12), true);
             g.endFill();
         }},
        {"an open stroke", 1,
         [](Graphics& g, const std::vector<QPointF>& pts) {
             g.lineStyle(2.5, 0x2050E0, 0.9);
             polyline(g, pts, false);
         }},
    };
    return all;
}

// A display with an outline over a photo. The scale of 2 turns one drawing unit into two device
// pixels, and the fractional position puts edges between pixels, where antialiasing would reveal a
// misplaced repaint.
struct Scene {
    platform::DisplayHost host;
    NodePtr stage = makeNode();
    NodePtr outline = makeNode();
    Scene() {
        host.resize(240, 200);
        stage->setScale(2);
        stage->setPosition(3.5, 2.25);
        host.stage().addChild(stage);
        stage->addChild(std::make_shared<BitmapNode>(texture(115, 95), true));
        stage->addChild(outline);
    }
    // Starts from the window colour and draws the entire tree into a new image, so nothing left
    // from earlier frames can enter the reference.
    QImage whole() {
        QImage img(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(host.palette().color(QPalette::Window));
        platform::renderTree(host.stage(), img, {}, img.rect());
        return img;
    }
    // Converted to the format of whole(), because QImage's equality also compares formats.
    QImage frame() {
        return host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

// The rectangles of a QRegion never overlap, so their areas can simply be added.
long long area(const QRegion& r) {
    long long a = 0;
    for (const QRect& q : r) a += static_cast<long long>(q.width()) * q.height();
    return a;
}

}  // namespace

TEST(MovedDrawing, RepaintsABandAlongWhatMovedAndShowsWhatAWholeFrameShows) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        Scene s;
        std::vector<QPointF> pts = loop({55, 48}, 40, 32, 48);
        s.outline->setAlpha(shape.alpha);
        shape.draw(s.outline->graphics(), pts);
        (void)s.host.renderChanges();
        // The outline's bounds in device pixels, clipped to the frame since nothing outside it can
        // be painted. The loop spans 80 by 64 units, so about 160 by 128 pixels before any stroke,
        // and a quarter of that is roughly 5,100.
        const QRect box = s.host.currentFrame().rect() &
                          s.stage->matrix().mapRect(s.outline->contentBounds()).toAlignedRect();

        // A dot dragged by a few units: its point and its neighbours move,
        // the far side of the loop creeps by a hair, as a spline through
        // dots does.
        for (int step = 1; step <= 4; ++step) {
            // Each step starts from the original points, but the display still shows the previous
            // step. Between two frames point 10 therefore moves by (3, -2) units, which is 6 by 4
            // device pixels.
            std::vector<QPointF> moved = pts;
            moved[10] += QPointF(3.0 * step, -2.0 * step);
            moved[9] += QPointF(1.2 * step, -0.7 * step);
            moved[11] += QPointF(1.0 * step, -0.9 * step);
            for (size_t i = 24; i < 40; ++i) moved[i] += QPointF(0.002 * step, -0.001 * step);
            // The callback clears and draws the full outline again; the small repaint has to come
            // from comparing it with the previous drawing.
            s.outline->redrawMoved([&](Graphics& g) {
                g.clear();
                shape.draw(g, moved);
            });
            const QRegion painted = s.host.renderChanges();
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_LT(area(painted), static_cast<long long>(box.width()) * box.height() / 4)
                << "step " << step << ": only near the moved point";
            // Compared without tolerance, so one stale pixel outside the painted region fails the
            // step.
            EXPECT_EQ(s.frame(), s.whole()) << "step " << step;
        }
    }
}

TEST(MovedDrawing, PointsThatCreepByLessThanTheSnapKeepTheirDrawnPlace) {
    Scene s;
    const std::vector<QPointF> pts = loop({55, 48}, 40, 32, 48);
    shapes()[0].draw(s.outline->graphics(), pts);
    (void)s.host.renderChanges();
    // Taken before the redraw: storing the crept points would shift these bounds by 0.005 units
    // even if nothing were repainted.
    const QRectF before = s.outline->contentBounds();
    // A hundredth of a device pixel at scale 2.
    std::vector<QPointF> crept = pts;
    for (QPointF& p : crept) p += QPointF(0.005, 0.004);
    s.outline->redrawMoved([&](Graphics& g) {
        g.clear();
        shapes()[0].draw(g, crept);
    });
    EXPECT_TRUE(s.host.renderChanges().isEmpty());
    EXPECT_EQ(s.outline->contentBounds(), before);
    EXPECT_EQ(s.frame(), s.whole());
}

TEST(MovedDrawing, AnythingButMovedPointsRepaintsTheWholeNode) {
    const std::vector<std::pair<const char*, std::function<void(Graphics&)>>> redraws = {
        {"one point more",
         [](Graphics& g) {
             std::vector<QPointF> pts = loop({55, 48}, 40, 32, 48);
             // Makes 49 points out of 48, so old and new segments no longer pair up one to one.
             pts.insert(pts.begin() + 5, QPointF(70, 20));
             shapes()[0].draw(g, pts);
         }},
        {"another colour",
         [](Graphics& g) {
             // The points equal those already drawn; a comparison of positions alone would find no
             // change.
             g.beginFill(0x00FF00, 1);
             g.lineStyle(1, 0x000000);
             polyline(g, loop({55, 48}, 40, 32, 48), true);
             g.endFill();
         }},
        {"a thicker line",
         [](Graphics& g) {
             g.beginFill(0x000000, 1);
             g.lineStyle(3, 0x000000);
             polyline(g, loop({55, 48}, 40, 32, 48), true);
             g.endFill();
         }},
    };
    for (const auto& [name, redraw] : redraws) {
        SCOPED_TRACE(name);
        Scene s;
        s.outline->setAlpha(0.2);
        shapes()[0].draw(s.outline->graphics(), loop({55, 48}, 40, 32, 48));
        (void)s.host.renderChanges();
        const QRect box = s.stage->matrix().mapRect(s.outline->contentBounds()).toAlignedRect();
        s.outline->redrawMoved([&](Graphics& g) {
            g.clear();
            redraw(g);
        });
        const QRegion painted = s.host.renderChanges();
        // Subtracting the painted region leaves nothing only if it covers the whole box. The
        // one-pixel inset allows for toAlignedRect having rounded the bounds outwards.
        EXPECT_TRUE((QRegion(box.adjusted(1, 1, -1, -1)) - painted).isEmpty());
        EXPECT_EQ(s.frame(), s.whole());
    }
}

TEST(RectClusters, MergeNearRectanglesKeepFarOnesApartAndCoverTheRegion) {
    struct Case {
        const char* name;
        std::vector<QRect> rects;
        int maxCount;
        size_t expected;  // number of rectangles drawn
    };
    std::vector<QRect> ring;
    // Forty squares of 30 pixels on a circle of radius 400, about 63 pixels from one to the next,
    // so none touch and the middle is empty.
    for (int i = 0; i < 40; ++i) {
        const double t = 2 * std::numbers::pi * i / 40;
        ring.emplace_back(int(500 + 400 * std::cos(t)), int(500 + 400 * std::sin(t)), 30, 30);
    }
    // The touching pair joins without waste into 40 by 20. The dot leaves a gap of 2 pixels, and
    // its union with the square, 310 by 300, adds under 3,000 pixels to 90,000.
    const std::vector<Case> cases = {
        {"two far apart", {QRect(0, 0, 20, 20), QRect(900, 900, 20, 20)}, 6, 2},
        {"two touching", {QRect(0, 0, 20, 20), QRect(20, 0, 20, 20)}, 6, 1},
        {"a dot beside a large square", {QRect(0, 0, 300, 300), QRect(302, 140, 8, 8)}, 6, 1},
        {"a ring held to six", ring, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> drawn = platform::clusterRects(c.rects, c.maxCount, 64 * 64);
        EXPECT_EQ(drawn.size(), c.expected);
        QRegion covered;
        for (const QRect& r : drawn) covered += r;
        // Merging may cover more than was asked, but never less: a missed part would stay
        // unpainted.
        for (const QRect& r : c.rects) EXPECT_TRUE((QRegion(r) - covered).isEmpty());
    }
    // The ring in six pieces draws far less than its bounding box.
    QRect box;
    // Uniting with a null QRect yields the other one, so the origin is not drawn into the box,
    // which ends up 830 by 830.
    for (const QRect& r : ring) box |= r;
    long long drawnArea = 0;
    for (const QRect& r : platform::clusterRects(ring, 6, 64 * 64))
        drawnArea += static_cast<long long>(r.width()) * r.height();
    // The sum counts overlaps between pieces twice, so it can only overstate the area covered.
    EXPECT_LT(drawnArea, static_cast<long long>(box.width()) * box.height() * 3 / 4);
}
