// A node that keeps its children's drawing between frames (the photo with its
// make-up) must show, after every pan, change and pinch, what drawing the tree
// afresh shows, while drawing its children only where something new is seen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <cstdlib>

#include "EngineTestSupport.h"
#include "platform/BitmapNode.h"
#include "platform/DisplayHost.h"
#include "platform/ScaledBilinear.h"

using namespace enginetest;
using platform::BitmapNode;
using platform::BlendMode;
using platform::BlendProgram;

namespace {

// Counts how often its drawing is painted onto any surface.
class CountingNode : public Node {
  public:
    mutable int paints = 0;
    void paintContent(QPainter& p, bool coverageOnly, bool smoothAll) const override {
        ++paints;
        Node::paintContent(p, coverageOnly, smoothAll);
    }
};

// A dot as the screens draw it: a translucent disc with a hairline ring.
void drawDot(Node& n, uint32_t rgb) {
    n.graphics().clear();
    n.graphics().hairlineStyle(rgb, 1.0);
    n.graphics().beginFill(rgb, 0.3);
    n.graphics().drawCircle(0, 0, 9);
    n.graphics().endFill();
}

// A photo drawn into a tile in the frame that first shows it at its place is
// drawn by Qt directly; a frame drawn afresh later takes it from the
// resampled copy, which Qt rounds a level differently. Anything kept too long
// or mended in the wrong place differs by far more.
constexpr int kRounding = 1;

struct Differences {
    int pixels = 0, worst = 0;
    double mean = 0;
};
Differences compare(const QImage& a, const QImage& b) {
    Differences d;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            int most = 0;
            for (int sh = 0; sh < 32; sh += 8)
                most = std::max(most, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
            d.pixels += most > 0;
            d.worst = std::max(d.worst, most);
            sum += most;
        }
    d.mean = double(sum) / (a.width() * a.height());
    return d;
}

// The photo stage of a design screen in small: a kept node holding a photo,
// a custom-blended soft shape, a masked shape whose mask lives inside, a
// shape reaching beyond the display's bottom, a dot and a hidden holder.
struct KeptScene : ::testing::Test {
    platform::DisplayHost host;
    NodePtr kept = makeNode();
    std::shared_ptr<CountingNode> dot = std::make_shared<CountingNode>();
    NodePtr shadow = makeNode(), masked = rectNode(0, 0, 60, 40, 0x2255CC, 0.8), mask = makeNode(),
            tall = rectNode(0, 0, 30, 400, 0x22AA44, 0.5), hidden = makeNode(),
            hiddenPart = rectNode(0, 0, 20, 20, 0xFF00FF);

    void SetUp() override {
        host.resize(300, 240);
        host.show();
        host.stage().addChild(kept);
        kept->setKeepsComposite(true);
        kept->setScale(1.5);
        kept->setPosition(-30, -20);
        kept->addChild(std::make_shared<BitmapNode>(texture(260, 200), true));
        shadow->graphics().beginFill(0xC05030, 0.7);
        shadow->graphics().drawCircle(90, 70, 30);
        shadow->graphics().endFill();
        shadow->setBlendProgram(BlendProgram::fromPixels([](uint32_t backdrop, uint32_t source) {
            // The darker of the two, channel by channel, over the backdrop.
            uint32_t out = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                out |= std::min((backdrop >> sh) & 0xFF, (source >> sh) & 0xFF) << sh;
            return out;
        }));
        shadow->setBlendMode(BlendMode::Custom);
        kept->addChild(shadow);
        mask->graphics().beginFill(0);
        mask->graphics().drawCircle(175, 45, 28);
        mask->graphics().endFill();
        kept->addChild(mask);
        masked->setPosition(140, 25);
        masked->setMask(mask);
        kept->addChild(masked);
        tall->setPosition(40, 60);
        kept->addChild(tall);
        drawDot(*dot, 0x1060C0);
        dot->setPosition(120, 100);
        kept->addChild(dot);
        hidden->addChild(hiddenPart);
        hidden->setPosition(60, 20);
        hidden->setVisible(false);
        kept->addChild(hidden);
        (void)host.renderChanges();  // the first frame, drawn whole
    }

    // The tree drawn afresh, nothing kept used.
    QImage afresh() {
        QImage whole(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(host.palette().color(QPalette::Window));
        platform::renderTree(host.stage(), whole, {}, whole.rect());
        return whole;
    }
    QImage shown() {
        return host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

}  // namespace

TEST_F(KeptScene, PansAndChangesShowWhatDrawingAfreshShows) {
    struct Step {
        const char* what;
        std::function<void(KeptScene&)> apply;
    };
    int x = -30, y = -20;
    const std::vector<Step> steps = {
        {"a first change", [](KeptScene& s) { drawDot(*s.dot, 0x10C060); }},
        {"the dot dragged", [](KeptScene& s) { s.dot->setPosition(131, 93); }},
        {"pan left and up past a tile",
         [&](KeptScene& s) { s.kept->setPosition(x -= 150, y -= 40); }},
        {"a colour change reaching below the display",
         [](KeptScene& s) {
             s.tall->graphics().clear();
             s.tall->graphics().beginFill(0xAA2244, 0.6);
             s.tall->graphics().drawRect(0, 0, 30, 400);
             s.tall->graphics().endFill();
         }},
        {"pan up: the part below comes in",
         [&](KeptScene& s) { s.kept->setPosition(x, y -= 200); }},
        {"the mask moved", [](KeptScene& s) { s.mask->setPosition(-40, 10); }},
        {"a hidden part redrawn", [](KeptScene& s) { s.hiddenPart->setScale(2); }},
        {"the hidden holder shown", [](KeptScene& s) { s.hidden->setVisible(true); }},
        {"the shadow removed", [](KeptScene& s) { s.kept->removeChild(s.shadow); }},
        {"pan back down and right", [&](KeptScene& s) { s.kept->setPosition(x += 180, y += 230); }},
        {"a pan and a dot drag at once",
         [&](KeptScene& s) {
             s.kept->setPosition(x -= 11, y);
             s.dot->setPosition(100, 80);
         }},
        {"a change a whole frame drew, then a dot drag",
         [&](KeptScene& s) {
             s.tall->setAlpha(0.4);
             (void)s.host.renderFrame();
             s.dot->setPosition(104, 83);
         }},
        {"then a pan over it", [&](KeptScene& s) { s.kept->setPosition(x -= 9, y); }},
    };
    for (const Step& step : steps) {
        step.apply(*this);
        (void)host.renderChanges();
        EXPECT_LE(compare(shown(), afresh()).worst, kRounding) << step.what;
    }
}

TEST_F(KeptScene, APanCopiesWhatIsKeptInsteadOfDrawingItAgain) {
    drawDot(*dot, 0x10C060);
    (void)host.renderChanges();  // the tiles are made here
    const int paintsBefore = dot->paints;
    // Forty steps of 3 px to the left: the dot stays on the display.
    for (int i = 1; i <= 40; ++i) {
        kept->setPosition(-30 - 3 * i, -20);
        (void)host.renderChanges();
    }
    EXPECT_EQ(dot->paints, paintsBefore) << "the dot was drawn again during the pan";
    EXPECT_LE(compare(shown(), afresh()).worst, kRounding);
    // A sub-pixel place cannot be shifted: drawn anew, and right.
    kept->setPosition(-150.5, -20);
    (void)host.renderChanges();
    EXPECT_GT(dot->paints, paintsBefore);
    EXPECT_LE(compare(shown(), afresh()).worst, kRounding);
}

TEST_F(KeptScene, APinchShowsTheStandInUntilItSettlesSharp) {
    drawDot(*dot, 0x10C060);
    (void)host.renderChanges();
    double scale = 1.5;
    int paintsByTheDisplay = 0;
    for (int i = 1; i <= 6; ++i) {
        kept->setScale(scale *= 1.05);
        const int before = dot->paints;
        (void)host.renderChanges();
        // The first step makes the stand-in; the next ones only show it.
        if (i > 1) paintsByTheDisplay += dot->paints - before;
        // The stand-in is the photo's resolution enlarged: close, not exact.
        const Differences d = compare(shown(), afresh());
        EXPECT_LT(d.mean, 6) << "step " << i;
    }
    EXPECT_EQ(paintsByTheDisplay, 0) << "the stand-in was drawn again on a pinch step";
    EXPECT_GT(compare(shown(), afresh()).pixels, 0) << "a pinch step draws the stand-in";
    // Once the pinch pauses, the display draws itself again, sharp.
    QTest::qWait(400);
    EXPECT_LE(compare(shown(), afresh()).worst, kRounding);
}

TEST_F(KeptScene, ANodeKeptApartIsDrawnOverWhatIsKeptAndRedrawsNothingElse) {
    auto marker = std::make_shared<CountingNode>();
    marker->graphics().beginFill(0x303030, 0.6);
    marker->graphics().drawRect(0, 0, 12, 12);
    marker->graphics().endFill();
    marker->setPosition(70, 110);
    kept->addChildAt(marker, 1);
    dot->setKeptApart(true);
    // Kept apart inside a node with effects: kept, and masked, as usual.
    auto inMask = rectNode(0, 0, 40, 40, 0xFFD000);
    inMask->setKeptApart(true);
    masked->addChild(inMask);
    (void)host.renderChanges();
    (void)host.renderChanges();  // the tiles are made
    int byDisplay = 0;
    for (int i = 1; i <= 5; ++i) {
        dot->setPosition(120 + 4 * i, 100 - 3 * i);
        const int before = marker->paints;
        (void)host.renderChanges();
        byDisplay += marker->paints - before;
        EXPECT_LE(compare(shown(), afresh()).worst, kRounding) << "move " << i;
    }
    EXPECT_EQ(byDisplay, 0) << "a dot drag drew the kept children again";
    double scale = 1.5;
    for (int i = 1; i <= 4; ++i) {
        kept->setScale(scale *= 1.05);
        dot->setScale(1.5 / scale);  // the dot keeps its size on the screen
        const int before = marker->paints;
        (void)host.renderChanges();
        if (i > 1) byDisplay += marker->paints - before;
        EXPECT_LT(compare(shown(), afresh()).mean, 6) << "pinch step " << i;
    }
    EXPECT_EQ(byDisplay, 0) << "a dot resized on a pinch step drew the kept children again";
    QTest::qWait(400);
    EXPECT_LE(compare(shown(), afresh()).worst, kRounding);
}

namespace {

// The resampling rule, pixel by pixel: two taps along x, then two along y,
// weights rounded to 1/256, each step rounded.
QRgb sampledByRule(const QImage& src, double u, double v) {
    const auto tap = [](double at, int size, int& k0, int& k1) {
        const double whole = std::floor(at);
        int w = int(std::lround((at - whole) * 256));
        long long k = (long long)whole;
        if (w == 256) ++k, w = 0;
        k0 = int(std::clamp(k, 0LL, (long long)size - 1));
        k1 = int(std::clamp(k + 1, 0LL, (long long)size - 1));
        return w;
    };
    int x0, x1, y0, y1;
    const int wx = tap(u, src.width(), x0, x1), wy = tap(v, src.height(), y0, y1);
    QRgb out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const auto ch = [&](int x, int y) { return int((src.pixel(x, y) >> sh) & 0xFF); };
        const int h0 = (ch(x0, y0) * (256 - wx) + ch(x1, y0) * wx + 128) >> 8;
        const int h1 = (ch(x0, y1) * (256 - wx) + ch(x1, y1) * wx + 128) >> 8;
        out |= QRgb((h0 * (256 - wy) + h1 * wy + 128) >> 8) << sh;
    }
    return out;
}

}  // namespace

TEST(ScaledBilinear, EveryPixelFollowsTheRule) {
    // Premultiplied and translucent, every pixel unlike its neighbours; a
    // small source and one wider than the span a vector step loads at once.
    const auto source = [](int width) {
        QImage src(width, 17, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y,
                             qPremultiply(qRgba((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF,
                                                (x * y * 7) & 0xFF, 40 + (x * 13 + y) % 216)));
        return src;
    };
    const QImage src = source(23), wide = source(61);
    struct Case {
        const char* what;
        double sx, sy, tx, ty;
        QRect area;
        const QImage* from = nullptr;  // the small source unless given
    };
    const Case cases[] = {
        {"enlarged 2.6 × with a fraction of a pixel off", 2.6, 2.6, -7.3, 4.45,
         QRect(0, 0, 80, 60)},
        {"reduced to 0.7", 0.7, 0.7, 3.2, 1.9, QRect(2, 3, 20, 15)},
        {"scale 1, half a pixel off", 1, 1, 0.5, -0.5, QRect(0, 0, 30, 20)},
        {"stretched unevenly, area partly off the target", 3.1, 1.4, 10.25, -2.5,
         QRect(-10, 50, 100, 40)},
        {"far beyond the source: edge pixels repeated", 2, 2, 60, 60, QRect(0, 0, 120, 100)},
        // Rows of many groups of 16, the last one short, up to the source's
        // right edge; a reduction whose taps lie too far apart to be loaded
        // together; rows enough for several bands on the pixel threads.
        {"enlarged 3.3 ×, to the source's right edge", 3.3, 1.1, -120, 0.3, QRect(0, 0, 83, 700),
         &wide},
        {"reduced to 0.4, taps far apart", 0.4, 0.4, 0.2, 0.1, QRect(1, 2, 22, 7), &wide},
    };
    for (const Case& c : cases) {
        const QImage& from = c.from ? *c.from : src;
        QImage target(90, 700, QImage::Format_ARGB32_Premultiplied);
        target.fill(0x12345678);
        ASSERT_TRUE(platform::resampleScaled(from, target, c.area, c.sx, c.sy, c.tx, c.ty))
            << c.what;
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb expected = c.area.contains(x, y)
                                          ? sampledByRule(from, (x + 0.5 - c.tx) / c.sx - 0.5,
                                                          (y + 0.5 - c.ty) / c.sy - 0.5)
                                          : QRgb(0x12345678);
                wrong += target.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(platform::resampleScaled(src, target, target.rect(), 0, 1, 0, 0));
    EXPECT_FALSE(platform::resampleScaled(src.convertToFormat(QImage::Format_RGB32), target,
                                          target.rect(), 1, 1, 0, 0));
}
