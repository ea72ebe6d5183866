// What the renderer keeps or skips between frames must not show: a bitmap's
// resampled copy, a multiply leaf drawn without a layer, a partial redraw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>
#include <functional>

#include "EngineTestSupport.h"
#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/DisplayHost.h"

using namespace enginetest;
using platform::BitmapData;
using platform::BitmapNode;
using platform::BitmapPtr;
using platform::Matrix;

namespace {

// The bitmap drawn by QPainter straight through `m` (bitmap pixels → target).
QImage drawnDirectly(const BitmapPtr& b, const Matrix& m, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(m.toQTransform());
    p.drawImage(QPointF(0, 0), b->image());
    return img;
}

int largestChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int sh = 0; sh < 32; sh += 8)
                worst = std::max(worst, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
        }
    return worst;
}

}  // namespace

TEST(FrameReuse, AScaledBitmapShowsWhatDrawingItAfreshWouldAfterEveryMove) {
    const BitmapPtr bmp = texture(40, 30);
    auto root = makeNode();
    auto photo = std::make_shared<BitmapNode>(bmp, true);
    root->addChild(photo);
    photo->setScale(1.6875);
    photo->setPosition(3, 4.3);
    (void)render(*root, {120, 100});  // the first frame draws directly; the next makes the copy
    struct Step {
        double x, y, scale;
    };
    // Whole-pixel pans (the copy is reused), a sub-pixel move, a new zoom,
    // and a pan taking the bitmap partly out of the target.
    const Step steps[] = {
        {5, 1.3, 1.6875}, {-2, 7.3, 1.6875}, {-1.75, 7.55, 1.6875}, {6, 2, 2.1}, {70, 60.5, 2.1}};
    for (const Step& s : steps) {
        photo->setScale(s.scale);
        photo->setPosition(s.x, s.y);
        const QImage shown = render(*root, {120, 100});
        EXPECT_EQ(shown, drawnDirectly(bmp, photo->matrix(), {120, 100}))
            << s.x << ", " << s.y << " at " << s.scale;
    }
}

TEST(FrameReuse, PixelsChangedInPlaceShowInTheNextFrame) {
    const BitmapPtr bmp = texture(40, 30);
    auto photo = std::make_shared<BitmapNode>(bmp, true);
    photo->setScale(2);
    (void)render(*photo);
    (void)render(*photo);  // the second frame at this scale makes the copy
    bmp->fillRect(QRect(10, 10, 10, 10), 0xFF00FF00u);  // no call on the node at all
    const QImage after = render(*photo);
    EXPECT_EQ(at(after, 30, 30), qRgb(0, 255, 0));
    EXPECT_EQ(after, drawnDirectly(bmp, photo->matrix(), {100, 100}));
}

TEST(FrameReuse, AWholeBitmapFillShowsItsBitmapAsDrawnAndAfterARecolourInPlace) {
    // A soft transparent bitmap filling its own rectangle, turned, scaled and
    // half opaque (an eye-shadow region): drawn from its resampled copy it
    // matches QPainter drawing the image itself, to the rounding of edge
    // pixels under opacity, before and after its pixels change in place.
    auto bmp = std::make_shared<BitmapData>(60, 40, true, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            bmp->setPixel32(x, y, static_cast<uint32_t>((x * 4 + y * 2) % 256) << 24 | 0xB03050);
    auto region = makeNode();
    region->graphics().beginBitmapFill(bmp, Matrix{}, false, true);
    region->graphics().drawRect(0, 0, 60, 40);
    region->graphics().endFill();
    region->setMatrix(Matrix::scaling(0.76, 0.76)
                          .concat(Matrix::rotation(4))
                          .concat(Matrix::translation(20.4, 18.7)));
    region->setAlpha(0.6);
    const auto direct = [&] {
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(0.6);
        p.setTransform(region->matrix().toQTransform());
        p.drawImage(QPointF(0, 0), bmp->image());
        return img;
    };
    (void)render(*region);  // the first frame draws directly, the second from the copy
    EXPECT_LE(largestChannelDifference(render(*region), direct()), 2);
    bmp->recolor(0x2040F0);
    region->invalidate();
    const QImage recoloured = render(*region);
    EXPECT_LE(largestChannelDifference(recoloured, direct()), 2);
    EXPECT_GT(qBlue(at(recoloured, 50, 40)), 200) << "the new colour shows";
}

TEST(FrameReuse, AMultiplyLeafDrawnWithoutALayerMatchesTheLayeredBlend) {
    // The same soft-edged, half-opaque shape multiplied over a photo, once
    // as a leaf (blended as it is drawn) and once inside a multiply group
    // (drawn into a layer first); they differ by rounding only.
    const auto scene = [](bool leaf) {
        auto root = makeNode();
        root->addChild(std::make_shared<BitmapNode>(texture(100, 100), true));
        auto shape = makeNode();
        shape->graphics().beginFill(0x40A0E0, 0.8);
        shape->graphics().drawCircle(50.3, 49.6, 31.7);
        shape->graphics().endFill();
        auto multiplied = shape;
        if (!leaf) {
            multiplied = makeNode();
            multiplied->addChild(shape);
        }
        multiplied->setBlendMode(platform::BlendMode::Multiply);
        multiplied->setAlpha(0.7);
        root->addChild(multiplied);
        return render(*root, {100, 100}, 1.0, Qt::white);
    };
    const QImage leaf = scene(true), layered = scene(false);
    // Edge coverage and opacity round once together instead of once each.
    EXPECT_LE(largestChannelDifference(leaf, layered), 2);
    EXPECT_NE(at(leaf, 50, 50), at(leaf, 5, 5)) << "the blend shows";
}

TEST(FrameReuse, APartialRedrawOverAScaledPhotoMatchesAFullRender) {
    platform::DisplayHost host;
    host.resize(200, 160);
    auto stage = makeNode();
    stage->setScale(1.6875);
    stage->setPosition(0, 7.4);
    host.stage().addChild(stage);
    stage->addChild(std::make_shared<BitmapNode>(texture(118, 80), true));
    auto dot = rectNode(0, 0, 9, 7, 0xCC2244, 0.6);
    dot->setPosition(20.5, 30.2);
    stage->addChild(dot);
    (void)host.renderChanges();  // the first frame, whole

    dot->setPosition(61.3, 44.9);
    const QRegion area = host.renderChanges();
    EXPECT_LT(area.boundingRect().width() * area.boundingRect().height(), 200 * 160 / 4);
    QImage whole(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(host.palette().color(QPalette::Window));
    platform::renderTree(host.stage(), whole, {}, whole.rect());
    EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied), whole);

    stage->setPosition(-3, 9.4);  // a pan step: everything moves by whole pixels
    EXPECT_FALSE(host.renderChanges().isEmpty());
    whole.fill(host.palette().color(QPalette::Window));
    platform::renderTree(host.stage(), whole, {}, whole.rect());
    EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied), whole);
}

TEST(FrameReuse, AMaskKeptBetweenFramesFollowsEveryChangeToItsShapeAndPlace) {
    // A masked square under a mask (a holder inside a holder) far larger
    // than it with a hole: most changes leave the square's masked rectangle
    // as it was, so only the mask's own state tells the frames apart. After
    // each change the frame must be what the same tree built afresh shows.
    const auto holed = [](Node& n, double hx, double hy) {
        n.graphics().clear();
        n.graphics().beginFill(0);
        n.graphics().drawRect(-50, -50, 200, 200);
        n.graphics().drawCircle(hx, hy, 20);
        n.graphics().endFill();
    };
    struct Scene {
        NodePtr root = makeNode(), masked = rectNode(0, 0, 100, 100, 0x3366CC), outer = makeNode(),
                mask = makeNode(), part = makeNode();
    };
    const auto build = [&] {
        Scene s;
        holed(*s.part, 50, 50);
        s.root->addChild(s.masked);
        s.root->addChild(s.outer);
        s.outer->addChild(s.mask);
        s.mask->addChild(s.part);
        s.masked->setMask(s.mask);
        return s;
    };
    const std::function<void(Scene&)> changes[] = {
        [](Scene& s) { s.outer->setPosition(7, 3); },  // placed by an ancestor outside the mask
        [&](Scene& s) { holed(*s.part, 30, 60); },     // a descendant's shape, same bounds
        [](Scene& s) { s.mask->addChild(rectNode(25, 55, 10, 10, 0)); },
        [](Scene& s) { s.part->setVisible(false); },
        [](Scene& s) { s.masked->setAlpha(0.5); },  // the masked node only: the mask kept
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Drawn just before the change under test, so that only that change
        // can make what was kept stale.
        Scene kept = build();
        for (size_t j = 0; j < i; ++j) changes[j](kept);
        (void)render(*kept.root);
        changes[i](kept);
        Scene fresh = build();
        for (size_t j = 0; j <= i; ++j) changes[j](fresh);
        EXPECT_EQ(render(*kept.root), render(*fresh.root)) << "after change " << i;
    }
}

// A drawing replaced with only some of it moved, and the area named: the
// repaint covers that area and shows what a whole frame would; a change of
// another kind in the same frame still repaints the node whole.
TEST(FrameReuse, ADrawingRedrawnWithinAnAreaRepaintsThatAreaOnly) {
    platform::DisplayHost host;
    host.resize(200, 160);
    auto stage = makeNode();
    stage->setScale(1.5);
    host.stage().addChild(stage);
    stage->addChild(std::make_shared<BitmapNode>(texture(133, 106), true));
    auto drawing = makeNode();
    stage->addChild(drawing);
    // Two squares; the right one moves by a few units.
    const auto draw = [](platform::Graphics& g, double rightX) {
        g.clear();
        g.beginFill(0x2040C0, 0.8);
        g.drawRect(10, 10, 20, 20);
        g.drawRect(rightX, 40, 15, 15);
        g.endFill();
    };
    draw(drawing->graphics(), 80);
    (void)host.renderChanges();

    const auto whole = [&] {
        QImage img(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(host.palette().color(QPalette::Window));
        platform::renderTree(host.stage(), img, {}, img.rect());
        return img;
    };
    drawing->redrawWithin([&](platform::Graphics& g) { draw(g, 84); },
                          {QRectF(QPointF(80, 40), QPointF(99, 55))});
    const QRegion area = host.renderChanges();
    const QRect moved =
        QRectF(QPointF(80 * 1.5, 40 * 1.5), QPointF(99 * 1.5, 55 * 1.5)).toAlignedRect();
    EXPECT_TRUE(QRegion(moved.adjusted(-3, -3, 3, 3)).contains(area.boundingRect()))
        << "only around the moved square";
    EXPECT_FALSE(area.intersects(QRect(15, 15, 30, 30))) << "the still square is left alone";
    EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied), whole());

    // Moved as well: the node is repainted whole, where it was and where it is.
    drawing->setX(6);
    drawing->redrawWithin([&](platform::Graphics& g) { draw(g, 80); },
                          {QRectF(QPointF(80, 40), QPointF(99, 55))});
    const QRegion all = host.renderChanges();
    EXPECT_TRUE(all.intersects(QRect(15, 15, 30, 30)));
    EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied), whole());
}

// A node with effects of its own (a colour transform and a mask) is kept as
// its image between frames; whatever happens next, each frame must show what
// a tree built afresh in the same state shows: pans by whole and by part
// pixels, a change to the node, to its mask, a redraw beneath it, the node
// dragged over its mask.
namespace {

struct KeptLayerScene {
    QPointF stageAt{0, 0};
    platform::ColorTransform tint{.redMultiplier = 0.4, .greenMultiplier = 1.5, .blueOffset = 30};
    double maskX = 20;
    QPointF beneathAt{40, 40};
    double layeredX = 30.5;

    platform::NodePtr stage, beneath, layered, clipShape;
    void build() {
        stage = makeNode();
        stage->setScale(1.25);
        stage->addChild(std::make_shared<BitmapNode>(texture(190, 150), true));
        beneath = rectNode(0, 0, 12, 10, 0x30C050, 0.7);
        stage->addChild(beneath);
        layered = std::make_shared<BitmapNode>(texture(120, 90), true);
        clipShape = rectNode(0, 0, 100, 80, 0x000000);
        stage->addChild(layered);
        stage->addChild(clipShape);
        layered->setMask(clipShape);
        apply();
    }
    // Sets only what differs, so that the rest stays unchanged for the display.
    void apply() {
        const auto place = [](platform::Node& n, QPointF at) {
            if (n.x() != at.x() || n.y() != at.y()) n.setPosition(at.x(), at.y());
        };
        place(*stage, stageAt);
        if (!(layered->colorTransform() == tint)) layered->setColorTransform(tint);
        place(*layered, {layeredX, 20.25});
        place(*clipShape, {maskX, 15});
        place(*beneath, beneathAt);
    }
};

}  // namespace

TEST(FrameReuse, AKeptLayerShowsWhatDrawingItAfreshWouldAfterEveryChange) {
    platform::DisplayHost host;
    host.resize(220, 180);
    KeptLayerScene live;
    live.build();
    host.stage().addChild(live.stage);
    (void)host.renderChanges();
    const std::vector<std::pair<const char*, std::function<void(KeptLayerScene&)>>> steps = {
        {"a pan by whole pixels",
         [](KeptLayerScene& s) {
             s.stageAt = {-4, 3};
         }},
        {"another",
         [](KeptLayerScene& s) {
             s.stageAt = {-9, 5};
         }},
        {"and another",
         [](KeptLayerScene& s) {
             s.stageAt = {-12, 9};
         }},
        {"a pan by part of a pixel",
         [](KeptLayerScene& s) {
             s.stageAt = {-12.5, 9.25};
         }},
        {"a whole pixel again",
         [](KeptLayerScene& s) {
             s.stageAt = {-13.5, 10.25};
         }},
        {"the node recoloured", [](KeptLayerScene& s) { s.tint = {.redMultiplier = 1.8}; }},
        {"a pan after it",
         [](KeptLayerScene& s) {
             s.stageAt = {-10.5, 8.25};
         }},
        {"its mask moved", [](KeptLayerScene& s) { s.maskX = 35; }},
        {"a pan after that",
         [](KeptLayerScene& s) {
             s.stageAt = {-6.5, 8.25};
         }},
        {"something beneath redrawn",
         [](KeptLayerScene& s) {
             s.beneathAt = {52, 44};
         }},
        {"the node moved on its own", [](KeptLayerScene& s) { s.layeredX = 28.5; }},
        // A drag of the node over its still mask: whole device pixels, the
        // kept image shifted; the second brings in what the mask hid.
        {"the node dragged by whole pixels", [](KeptLayerScene& s) { s.layeredX = 32.5; }},
        {"dragged on, to what its mask hid", [](KeptLayerScene& s) { s.layeredX = 40.5; }},
        {"its mask moved under it", [](KeptLayerScene& s) { s.maskX = 28; }},
        {"dragged back", [](KeptLayerScene& s) { s.layeredX = 24.5; }},
    };
    for (const auto& [what, step] : steps) {
        step(live);
        live.apply();
        (void)host.renderChanges();
        const QImage shown =
            host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        KeptLayerScene fresh = live;
        fresh.build();
        platform::DisplayHost other;
        other.resize(host.size());
        other.stage().addChild(fresh.stage);
        const QImage expected =
            other.renderFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), expected.size());
        // A scaled bitmap drawn straight (the first frame at a new part-pixel
        // offset) and from its resampled copy may differ by a level or two.
        int largest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y), q = expected.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        EXPECT_LE(largest, 2) << what;
    }
}

TEST(FrameReuse, CapturesAtAnotherScaleBetweenFramesLeaveTheFramesAsAFullRenderWouldBe) {
    // A magnifier captures the stage at twice its scale around the finger on
    // every move, between the display's frames: the photo's copy for the
    // display must survive the captures, or the partial redraws that follow
    // resample the photo piecewise and round differently from a whole frame.
    platform::DisplayHost host;
    host.resize(200, 160);
    auto stage = makeNode();
    stage->setScale(1.6875);
    stage->setPosition(0, 7.4);
    host.stage().addChild(stage);
    stage->addChild(std::make_shared<BitmapNode>(texture(118, 80), true));
    auto dot = rectNode(0, 0, 9, 7, 0xCC2244, 0.6);
    stage->addChild(dot);
    (void)host.renderChanges();
    (void)host.renderChanges();
    const double m = 2 * 1.6875;
    for (int step = 0; step < 6; ++step) {
        const QPointF finger(20.5 + 7 * step, 30.2 + 3 * step);  // stage space
        dot->setPosition(finger.x(), finger.y());
        const QPoint corner(int(finger.x() * m) - 20, int(finger.y() * m) - 20);
        ASSERT_NE(
            platform::captureNode(*stage, Matrix::scaling(m, m), QRect(corner, QSize(40, 40))),
            nullptr);
        (void)host.renderChanges();
    }
    QImage whole(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(host.palette().color(QPalette::Window));
    platform::renderTree(host.stage(), whole, {}, whole.rect());
    EXPECT_EQ(host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied), whole);
}
