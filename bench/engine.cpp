// Display engine speed: a full design-screen composite through the display
// tree, the same composite with plain QPainter calls, and the hair mesh.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QThreadPool>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/Node.h"
#include "platform/PixelEffects.h"
#include "platform/Renderer.h"

using namespace platform;

namespace {

// At zoom 1.5 the 1000-pixel photo is 1500 wide, more than the screen's 1080, so its sides are cut
// off.
constexpr int kScreenW = 1080, kScreenH = 1920;
constexpr double kZoom = 1.5;

BitmapPtr makePhoto(int w, int h) {
    auto bmp = std::make_shared<BitmapData>(w, h, false, 0xFF000000);
    QImage& img = bmp->image();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        // qRgb sets alpha to 0xFF, so every pixel is opaque. The x ^ y term changes blue from
        // pixel to pixel and leaves no flat areas.
        for (int x = 0; x < w; ++x) row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 0xFF));
    }
    return bmp;
}

// A soft-light-like blend of the kind the eye shadow uses.
void shadowBlendRows(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = source[i];
        const uint32_t sa = s >> 24;
        // A clear source pixel leaves `out` untouched, so `out` must already hold the backdrop
        // there. BM_PlainQPainterComposite ensures this by passing one row as both.
        if (sa == 0) continue;
        const uint32_t b = backdrop[i];
        uint32_t px = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const uint32_t bc = (b >> sh) & 0xFF, sc = (s >> sh) & 0xFF;
            // The source is premultiplied, so its alpha is already in sc. With bc 200, sc 100 and
            // sa 204 this gives 78 + 40 = 118, and the next line yields (354 + 200) / 4 = 138.
            const uint32_t mul = bc * sc / 255 + bc * (255 - sa) / 255;  // multiply
            // With sc no greater than sa the mix can't exceed bc; the clamp keeps other input from
            // spilling into the next channel.
            px |= std::min<uint32_t>(255, (mul * 3 + bc) / 4) << sh;
        }
        out[i] = px;
    }
}

// The layers both composites show. BM_PlainQPainterComposite takes only the bitmaps and the stage
// matrix from here and repeats the shapes, colours and blur as literals, so a change to a layer
// must be made there too or the two times stop being comparable.
struct Scene {
    NodePtr root = std::make_shared<Node>();
    NodePtr stage = std::make_shared<Node>();
    BitmapPtr photo = makePhoto(1000, 1000);
    BitmapPtr templ = makePhoto(300, 200);
    NodePtr multiplyLayer, maskedLayer, mask, blurredLayer;

    Scene() {
        root->addChild(stage);
        stage->setScale(kZoom);
        // x is (1080 - 1500) / 2 = -210, which centres the photo.
        stage->setPosition((kScreenW - 1000 * kZoom) / 2, 100);
        stage->addChild(std::make_shared<BitmapNode>(photo, true));

        multiplyLayer = std::make_shared<Node>();
        // The translation puts the bitmap's origin at the rectangle's corner, so its 300 × 200
        // pixels fill the rectangle exactly.
        multiplyLayer->graphics().beginBitmapFill(templ, Matrix::translation(300, 300), false,
                                                  true);
        multiplyLayer->graphics().drawRect(300, 300, 300, 200);
        multiplyLayer->graphics().endFill();
        multiplyLayer->setBlendMode(BlendMode::Multiply);
        stage->addChild(multiplyLayer);

        maskedLayer = std::make_shared<Node>();
        maskedLayer->graphics().beginFill(0xC05080, 0.8);
        maskedLayer->graphics().drawRect(250, 450, 400, 250);
        maskedLayer->graphics().endFill();
        maskedLayer->setBlendProgram(BlendProgram::fromRows(shadowBlendRows));
        maskedLayer->setBlendMode(BlendMode::Custom);
        mask = std::make_shared<Node>();
        mask->graphics().beginFill(0);
        // The circle covers the whole rectangle: its corners lie about 236 from the centre, within
        // the radius of 300. The curves that follow belong to the same fill and cut an eye-shaped
        // hole, the only place where the layer is hidden.
        mask->graphics().drawCircle(450, 575, 300);
        mask->graphics().moveTo(350, 575);
        mask->graphics().curveTo(450, 500, 550, 575);
        mask->graphics().curveTo(450, 650, 350, 575);
        mask->graphics().endFill();
        stage->addChild(maskedLayer);
        stage->addChild(mask);
        maskedLayer->setMask(mask);

        blurredLayer = std::make_shared<Node>();
        blurredLayer->graphics().beginFill(0xCC2244, 0.6);
        blurredLayer->graphics().moveTo(380, 780);
        blurredLayer->graphics().curveTo(500, 720, 620, 780);
        blurredLayer->graphics().curveTo(500, 860, 380, 780);
        blurredLayer->graphics().endFill();
        blurredLayer->setFilters({BlurFilter{4, 4, 3}});
        stage->addChild(blurredLayer);
    }
};

void BM_TreeComposite(benchmark::State& state) {
    Scene scene;
    QImage frame(kScreenW, kScreenH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clearing each round gives the blends the same backdrop instead of the previous frame.
        frame.fill(Qt::white);
        renderTree(*scene.root, frame, {}, frame.rect(), true, true);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TreeComposite)->Unit(benchmark::kMillisecond);

// The same picture drawn by hand: each layer into its own image where the
// tree would need one, the same pixel helpers for blur and blend.
void BM_PlainQPainterComposite(benchmark::State& state) {
    Scene scene;
    QImage frame(kScreenW, kScreenH, QImage::Format_ARGB32_Premultiplied);
    const QTransform toScreen = scene.stage->matrix().toQTransform();
    for (auto _ : state) {
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(toScreen);
        p.drawImage(0, 0, scene.photo->image());

        // Multiply layer, straight onto the frame.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(300, 300, scene.templ->image());
        // The mode stays set on the painter, and the blurred layer below needs ordinary
        // source-over.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);

        // Masked custom-blend layer: draw, mask, blend over the frame rows.
        const QRect r = toScreen.mapRect(QRectF(250, 450, 400, 250)).toAlignedRect() & frame.rect();
        // The layer covers only the mapped rectangle, 600 × 375 pixels at (165, 775). Because r is
        // clipped to the frame, the row pointers used for the blend stay inside it.
        QImage layer(r.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            // The later transform is applied first: a point goes from stage to screen, then to the
            // layer's own pixels. Stage point (250, 450) maps to (165, 775) and ends at (0, 0).
            lp.translate(-r.topLeft());
            lp.setTransform(toScreen, true);
            lp.fillRect(QRectF(250, 450, 400, 250), QColor(0xC0, 0x50, 0x80, 204));
            QPainterPath hole;
            hole.setFillRule(Qt::OddEvenFill);
            hole.addEllipse(QPointF(450, 575), 300, 300);
            hole.moveTo(350, 575);
            hole.quadTo(450, 500, 550, 575);
            hole.quadTo(450, 650, 350, 575);
            QImage cov(r.size(), QImage::Format_Alpha8);
            cov.fill(0);
            QPainter mp(&cov);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.translate(-r.topLeft());
            mp.setTransform(toScreen, true);
            mp.fillPath(hole, Qt::black);
            mp.end();
            // The coverage image is already in layer pixels, so it must be drawn without the
            // transform. DestinationIn then scales the layer by that coverage, and the hole
            // becomes clear pixels that shadowBlendRows skips.
            lp.resetTransform();
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.drawImage(0, 0, cov);
        }
        for (int y = 0; y < r.height(); ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(frame.scanLine(r.top() + y)) + r.left();
            shadowBlendRows(dst, reinterpret_cast<const uint32_t*>(layer.constScanLine(y)), dst,
                            r.width());
        }

        // Blurred layer.
        const QRect br =
            toScreen.mapRect(QRectF(380, 720, 240, 140)).toAlignedRect().adjusted(-20, -20, 20, 20);
        // The 20-pixel margin in br leaves room for the blur to spread; without it the soft edge
        // would be cut off.
        QImage blurred(br.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.fill(Qt::transparent);
        {
            QPainter bp(&blurred);
            bp.setRenderHint(QPainter::Antialiasing);
            bp.translate(-br.topLeft());
            bp.setTransform(toScreen, true);
            QPainterPath lip;
            lip.moveTo(380, 780);
            lip.quadTo(500, 720, 620, 780);
            lip.quadTo(500, 860, 380, 780);
            bp.fillPath(lip, QColor(0xCC, 0x22, 0x44, 153));
        }
        // The tree's blur of 4 is in stage units, here converted to 4 × 1.5 = 6 screen pixels.
        effects::boxBlur(blurred, 4 * kZoom, 4 * kZoom, 3);
        // The blurred image is already at screen scale; the old transform would zoom and shift it
        // again.
        p.resetTransform();
        p.drawImage(br.topLeft(), blurred);
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PlainQPainterComposite)->Unit(benchmark::kMillisecond);

// The hair mesh: 30 × 30 cells, 1800 triangles from a 900 × 1000 bitmap,
// rebuilt and drawn as on every pointer move.
void BM_HairMesh1800Triangles(benchmark::State& state) {
    BitmapPtr hair = makePhoto(900, 1000);
    const int cols = 30, rows = 30;
    std::vector<QPointF> uv, moved;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const double u = 900.0 * i / cols, v = 1000.0 * j / rows;
            uv.emplace_back(u, v);
            // Shifts of at most 12 across and 9 down stay well below the cell size of 30 × 33, so
            // the mesh bends without folding.
            moved.emplace_back(u + 12 * std::sin(v / 90), v + 9 * std::cos(u / 70));
        }
    std::vector<int> idx;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Each row has 31 points. For j = 1, i = 2 the corners are 33, 34, 64 and 65, giving
            // triangles (33, 34, 64) and (65, 64, 34), which share a diagonal and wind the same
            // way.
            const int tl = j * (cols + 1) + i, tr = tl + 1, bl = tl + cols + 1, br = bl + 1;
            idx.insert(idx.end(), {tl, tr, bl, br, bl, tr});
        }
    auto root = std::make_shared<Node>();
    auto hairNode = std::make_shared<Node>();
    hairNode->setScale(1.08);
    root->addChild(hairNode);
    QImage frame(kScreenW, 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::white);
        // Drops the previous round's triangles; otherwise the recorded drawing would grow by 1800
        // every round.
        hairNode->graphics().clear();
        hairNode->graphics().drawTriangles(hair, moved, idx, uv, true);
        renderTree(*root, frame, {}, frame.rect(), true, true);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["triangles"] = static_cast<double>(idx.size() / 3);
    // The bands are drawn by up to this many threads (1 when pinned to one core).
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_HairMesh1800Triangles)->Unit(benchmark::kMillisecond);

}  // namespace
