// Frame cost of the design screen's stage at 1080 × 1920: the photo fitted
// into the 1080 × 1758 viewport with every make-up kind on it, built through
// the engine alone in the shape the layers give their trees. Five frames: a
// full one, the redraw after an eye-shadow colour change, the redraw after a
// new lip shape, a pan step and a zoom step. Each runs with the engine's
// work on one thread (/1; run under `taskset -c 3` for one core) and on all
// (/0).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/DisplayHost.h"
#include "platform/Node.h"

using namespace platform;

namespace {

constexpr int kViewportW = 1080, kViewportH = 1758;
constexpr int kPhotoW = 640, kPhotoH = 853;

// A photo-like bitmap: gradients and texture, no flat areas.
BitmapPtr makePhoto() {
    QImage img(kPhotoW, kPhotoH, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, kPhotoW, kPhotoH);
    g.setColorAt(0, QColor(210, 170, 150));
    g.setColorAt(1, QColor(90, 60, 50));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 400; ++i) {
        p.setPen(QColor::fromHsv((i * 37) % 360, 80, 200, 90));
        p.drawEllipse(QPointF((i * 97) % kPhotoW, (i * 53) % kPhotoH), 20 + i % 30, 10 + i % 20);
    }
    p.end();
    return std::make_shared<BitmapData>(img, false);
}

// A transparent bitmap of one colour whose alpha falls smoothly from a peak
// at (cx, cy) (fractions of the size) to 0 well inside the edges, as a soft
// shadow template region.
BitmapPtr makeSoftRegion(int w, int h, uint32_t rgb, double cx, double cy) {
    auto bmp = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx * w) / (0.45 * w), dy = (y + 0.5 - cy * h) / (0.4 * h);
            const double t = std::max(0.0, 1 - dx * dx - dy * dy);
            const auto a = static_cast<uint32_t>(std::lround(230 * t * t));
            if (a > 0) bmp->setPixel32(x, y, (a << 24) | rgb);
        }
    return bmp;
}

// Dark strokes on transparency, as the liner and lash artwork.
BitmapPtr makeStrokes(int w, int h, int strokes) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < strokes; ++i) {
        const double x = w * (0.05 + 0.9 * i / strokes);
        QPainterPath s;
        s.moveTo(x, h * 0.95);
        s.quadTo(x + w * 0.03, h * 0.5, x + w * 0.08 * std::sin(i), h * 0.08);
        p.setPen(QPen(QColor(40, 20, 15, 200 + i % 50), 3 + i % 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
    }
    p.end();
    return std::make_shared<BitmapData>(img, true);
}

// The eye-shadow blend: un-premultiplies the source with a reciprocal table,
// soft-light-like mix per channel, then back over the backdrop by the
// source's alpha.
void eyeShadowRows(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int n) {
    static const std::array<uint32_t, 256> reciprocal = [] {
        std::array<uint32_t, 256> r{};
        for (uint32_t a = 1; a < 256; ++a) r[a] = (255u << 16) / a;
        return r;
    }();
    for (int i = 0; i < n; ++i) {
        const uint32_t s = source[i];
        const uint32_t sa = s >> 24;
        if (sa == 0) continue;
        const uint32_t b = backdrop[i];
        const uint32_t inv = reciprocal[sa];
        uint32_t px = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            const uint32_t bc = (b >> sh) & 0xFF;
            const uint32_t sc = std::min<uint32_t>(255, (((s >> sh) & 0xFF) * inv) >> 16);
            // (1 - 2s)·b² + 2s·b, in 0..255 fixed point.
            const uint32_t soft = (bc * bc * (255 - std::min<uint32_t>(255, 2 * sc)) / 255 +
                                   2 * sc * bc * (255 - bc) / 255 + bc * bc) /
                                  255;
            const uint32_t mixed = (bc * (255 - sa) + std::min<uint32_t>(255, soft) * sa) / 255;
            px |= mixed << sh;
        }
        out[i] = px;
    }
}

NodePtr plain() {
    return std::make_shared<Node>();
}

// A node filling rect (0, 0, w, h) with the bitmap at its natural size.
NodePtr bitmapFillNode(const BitmapPtr& bmp) {
    auto n = plain();
    n->graphics().beginBitmapFill(bmp, Matrix{}, false, true);
    n->graphics().drawRect(0, 0, bmp->width(), bmp->height());
    n->graphics().endFill();
    return n;
}

// Template pixels → photo pixels: scaled, turned, centred on `at`.
Matrix placed(double a, double d, double degrees, QSizeF size, QPointF at) {
    return Matrix::translation(-size.width() / 2, -size.height() / 2)
        .concat(Matrix::scaling(a, d))
        .concat(Matrix::rotation(degrees))
        .concat(Matrix::translation(at.x(), at.y()));
}

// A lip outline (photo pixels) of quadratic curves with the mouth opening
// as an even-odd hole; `open` widens the opening.
NodePtr lipShape(uint32_t rgb, double open) {
    auto n = plain();
    auto& g = n->graphics();
    g.beginFill(rgb, 0.6);
    g.moveTo(255, 640);
    g.curveTo(290, 600, 320, 618);
    g.curveTo(350, 600, 385, 640);
    g.curveTo(320, 700, 255, 640);
    g.moveTo(270, 640);
    g.curveTo(320, 640 - open, 370, 640);
    g.curveTo(320, 640 + open, 270, 640);
    g.endFill();
    n->setBlendMode(BlendMode::Multiply);
    n->setFilters({BlurFilter{4, 4, 3}});
    return n;
}

struct DesignStage {
    DisplayHost host;
    NodePtr stage = plain();
    std::shared_ptr<BitmapNode> photo = std::make_shared<BitmapNode>(makePhoto(), true);
    BitmapPtr shadowRegion;  // the left eye's red region: recoloured in place
    NodePtr shadowRegionNode;
    NodePtr lipLayer;

    DesignStage() {
        host.resize(kViewportW, kViewportH);
        const double s = std::min(double(kViewportW) / kPhotoW, double(kViewportH) / kPhotoH);
        stage->setScale(s);
        stage->setPosition((kViewportW - kPhotoW * s) / 2, (kViewportH - kPhotoH * s) / 2);
        host.stage().addChild(stage);
        stage->addChild(photo);
        auto layers = plain();
        stage->addChild(layers);
        using Build = void (DesignStage::*)(Node&);
        for (Build build : {&DesignStage::eyeShadow, &DesignStage::eyeLiner, &DesignStage::eyeLash,
                            &DesignStage::lip, &DesignStage::hair}) {
            auto holder = plain();
            layers->addChild(holder);
            (this->*build)(*holder);
        }
        host.renderFrame();
    }

    void eyeShadow(Node& holder) {
        const QPointF eyes[] = {{200, 400}, {420, 400}};
        for (int side = 0; side < 2; ++side) {
            const QPointF eye = eyes[side];
            auto layer = plain();
            holder.addChild(layer);
            auto templateHolder = plain();
            layer->addChild(templateHolder);
            auto maskHolder = plain();
            layer->addChild(maskHolder);
            auto mask = plain();
            auto& g = mask->graphics();
            g.beginFill(0);
            g.drawCircle(eye.x(), eye.y(), 1000);
            g.moveTo(eye.x() - 45, eye.y());
            g.curveTo(eye.x(), eye.y() - 28, eye.x() + 45, eye.y());
            g.curveTo(eye.x(), eye.y() + 22, eye.x() - 45, eye.y());
            g.endFill();
            maskHolder->addChild(mask);

            auto templ = plain();
            templ->setMatrix(placed(side == 0 ? 0.45 : -0.45, 0.45, side == 0 ? 4 : -4, {261, 157},
                                    eye - QPointF(0, 20)));
            templ->setBlendProgram(BlendProgram::fromRows(eyeShadowRows));
            templ->setBlendMode(BlendMode::Custom);
            templ->setMask(mask);
            templateHolder->addChild(templ);
            const uint32_t colours[] = {0xB03050, 0x508040, 0x3050A0};
            const double alphas[] = {0.8, 0.6, 0.5};
            for (int r = 0; r < 3; ++r) {
                auto bmp = makeSoftRegion(261, 157, colours[r], 0.3 + 0.2 * r, 0.55 - 0.1 * r);
                auto region = bitmapFillNode(bmp);
                region->setAlpha(alphas[r]);
                templ->addChild(region);
                if (side == 0 && r == 0) {
                    shadowRegion = bmp;
                    shadowRegionNode = region;
                }
            }
        }
    }

    void eyeLiner(Node& holder) {
        const BitmapPtr liner = makeStrokes(280, 200, 6);
        const QPointF eyes[] = {{200, 400}, {420, 400}};
        for (int side = 0; side < 2; ++side) {
            auto layer = plain();
            holder.addChild(layer);
            auto templ = plain();
            templ->setBlendMode(BlendMode::Multiply);
            templ->setAlpha(0.9);
            layer->addChild(templ);
            for (int half = 0; half < 2; ++half) {
                auto part = plain();
                const double top = half == 0 ? 0 : 100;
                const std::vector<QPointF> corners = {
                    {0, top}, {280, top}, {0, top + 100}, {280, top + 100}};
                part->graphics().drawTriangles(liner, corners, {0, 1, 2, 1, 3, 2}, corners, true);
                part->setMatrix(placed(side == 0 ? 0.4 : -0.4, 0.4, half == 0 ? 2 : -3, {280, 200},
                                       eyes[side] + QPointF(0, half == 0 ? -8 : 10)));
                templ->addChild(part);
            }
        }
    }

    void eyeLash(Node& holder) {
        const BitmapPtr upper = makeStrokes(717, 375, 40), lower = makeStrokes(742, 404, 30);
        const QPointF eyes[] = {{200, 400}, {420, 400}};
        for (int side = 0; side < 2; ++side) {
            auto layer = plain();
            holder.addChild(layer);
            for (const BitmapPtr& art : {upper, lower}) {
                auto templ = bitmapFillNode(art);
                templ->setBlendMode(BlendMode::Multiply);
                const bool isUpper = art == upper;
                templ->setMatrix(placed(side == 0 ? 0.09 : -0.09, isUpper ? 0.09 : -0.09, 0,
                                        QSizeF(art->width(), art->height()),
                                        eyes[side] + QPointF(0, isUpper ? -18 : 16)));
                layer->addChild(templ);
            }
        }
    }

    void lip(Node& holder) {
        lipLayer = plain();
        holder.addChild(lipLayer);
        lipLayer->addChild(lipShape(0xC02040, 12));
    }

    void hair(Node&) {}
};

// Arg 1: the engine's work on one thread; 0: on as many as the machine has.
void useThreads(benchmark::State& state) {
    const int n =
        state.range(0) > 0 ? static_cast<int>(state.range(0)) : QThread::idealThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(n);
    state.counters["threads"] = n;
}

void BM_DesignFullFrame(benchmark::State& state) {
    useThreads(state);
    DesignStage d;
    for (auto _ : state) {
        QImage frame = d.host.renderFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_DesignEyeShadowRecolour(benchmark::State& state) {
    useThreads(state);
    DesignStage d;
    int i = 0;
    long pixels = 0;
    for (auto _ : state) {
        d.shadowRegion->recolor(i++ % 2 ? 0xB03050 : 0x9040C0);
        d.shadowRegionNode->invalidate();
        const QRegion area = d.host.renderChanges();
        pixels = 0;
        for (const QRect& r : area) pixels += static_cast<long>(r.width()) * r.height();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

void BM_DesignLipReplace(benchmark::State& state) {
    useThreads(state);
    DesignStage d;
    int i = 0;
    long pixels = 0;
    for (auto _ : state) {
        const bool odd = i++ % 2;
        d.lipLayer->removeChildren();
        d.lipLayer->addChild(lipShape(odd ? 0xA01830 : 0xC02040, odd ? 9 : 12));
        const QRegion area = d.host.renderChanges();
        pixels = 0;
        for (const QRect& r : area) pixels += static_cast<long>(r.width()) * r.height();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

// The stage moved by whole pixels, as a drag does at device ratio 1; the
// whole viewport is redrawn.
void BM_DesignPanStep(benchmark::State& state) {
    useThreads(state);
    DesignStage d;
    const double x0 = d.stage->x(), y0 = d.stage->y();
    int i = 0;
    long pixels = 0;
    for (auto _ : state) {
        d.stage->setPosition(x0 + (i % 9) - 4, y0 + (i % 7) - 3);
        ++i;
        const QRegion area = d.host.renderChanges();
        pixels = 0;
        for (const QRect& r : area) pixels += static_cast<long>(r.width()) * r.height();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

// A zoom step about the viewport's centre: the scale changes every frame,
// so nothing resampled can be reused (the photo and every template fill are
// resampled again).
void BM_DesignZoomStep(benchmark::State& state) {
    useThreads(state);
    DesignStage d;
    const double s0 = d.stage->scaleX(), x0 = d.stage->x(), y0 = d.stage->y();
    const QPointF centre(kViewportW / 2.0, kViewportH / 2.0);
    int i = 0;
    for (auto _ : state) {
        const double f = (i++ % 2) ? 1.0 : 1.05;
        d.stage->setScale(s0 * f);
        d.stage->setPosition(centre.x() - (centre.x() - x0) * f,
                             centre.y() - (centre.y() - y0) * f);
        const QRegion area = d.host.renderChanges();
        benchmark::DoNotOptimize(area.rectCount());
    }
}

BENCHMARK(BM_DesignFullFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignEyeShadowRecolour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignLipReplace)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignPanStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignZoomStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
