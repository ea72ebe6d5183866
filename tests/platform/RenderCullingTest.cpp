// Content lying wholly outside the area being drawn is skipped, and what
// reaches into it by a hairline's half pixel still shows exactly as in a
// whole render.
#include <gtest/gtest.h>

#include <QImage>

#include "EngineTestSupport.h"
#include "platform/Renderer.h"

using namespace enginetest;

namespace {

// A rectangle that counts how often the engine paints it.
class CountingRect : public platform::Node {
  public:
    CountingRect() {
        graphics().beginFill(0x3366CC, 1);
        graphics().drawRect(0, 0, 10, 10);
        graphics().endFill();
    }
    void paintContent(QPainter& p, bool coverageOnly, bool smoothAll) const override {
        ++paints;
        Node::paintContent(p, coverageOnly, smoothAll);
    }
    mutable int paints = 0;
};

}  // namespace

TEST(RenderCulling, ContentFarFromTheClipIsNotPainted) {
    auto root = makeNode();
    auto far = std::make_shared<CountingRect>();
    far->setPosition(80, 80);
    auto near = std::make_shared<CountingRect>();
    near->setPosition(5, 5);
    root->addChild(far);
    root->addChild(near);
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    platform::renderTree(*root, target, {}, QRect(0, 0, 30, 30));
    EXPECT_EQ(far->paints, 0);
    EXPECT_EQ(near->paints, 1);
    // Captures skip what lies outside their rectangle alike.
    ASSERT_NE(platform::captureNode(*root, platform::Matrix::scaling(2, 2), QRect(0, 0, 40, 40)),
              nullptr);
    EXPECT_EQ(far->paints, 0);
    EXPECT_EQ(near->paints, 2);
}

TEST(RenderCulling, EdgesJustOutsideTheClipStillShowTheirSpreadInside) {
    // A hairline 0.4 px left of the clip: its path's bounds lie outside,
    // but the pixel-wide line spreads into the clip's first column.
    auto root = makeNode();
    auto line = makeNode();
    line->graphics().hairlineStyle(0x000000);
    line->graphics().moveTo(19.6, 5);
    line->graphics().lineTo(19.6, 40);
    root->addChild(line);
    const QRect clip(20, 0, 30, 100);
    QImage part(100, 100, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    platform::renderTree(*root, part, {}, clip);
    QImage whole(100, 100, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    platform::renderTree(*root, whole, {}, whole.rect());
    ASSERT_NE(whole.pixel(20, 20), qRgb(255, 255, 255)) << "the hairline reaches the column";
    for (int y = 0; y < 100; ++y)
        for (int x = clip.left(); x <= clip.right(); ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
}
