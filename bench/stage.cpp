// Frame cost of the photo stage at phone resolution: one pan step and one
// zoom step of the design canvas at 1080 × 1920, each followed by a full
// render of the viewport, as the screen does on every pointer move.
#include <benchmark/benchmark.h>

#include <QPainter>

#include "platform/DisplayHost.h"
#include "views/DesignCanvas.h"
#include "views/component/PhotoStage.h"

namespace {

// A photo-like 640 × 853 bitmap: gradients and texture, no flat areas.
platform::BitmapPtr makePhoto() {
    QImage img(640, 853, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 640, 853);
    g.setColorAt(0, QColor(210, 170, 150));
    g.setColorAt(1, QColor(90, 60, 50));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 400; ++i) {
        p.setPen(QColor::fromHsv((i * 37) % 360, 80, 200, 90));
        p.drawEllipse(QPointF((i * 97) % 640, (i * 53) % 853), 20 + i % 30, 10 + i % 20);
    }
    p.end();
    return std::make_shared<platform::BitmapData>(img);
}

struct Canvas {
    DesignCanvas canvas;
    Canvas() {
        canvas.setBitmap(makePhoto());
        canvas.creationComplete(1080, 1920);
    }
    platform::DisplayHost& host() { return *canvas.photoStage()->fixedCanvas(); }
};

void BM_PanStepFrame(benchmark::State& state) {
    Canvas c;
    auto& host = c.host();
    c.canvas.photoStage()->zoomAbout(QPointF(540, 800), 2.0);  // zoomed so a pan moves it
    const QPointF start(540, 800);
    host.pointerPress(start);
    int i = 0;
    for (auto _ : state) {
        host.pointerMove(start + QPointF((i % 40) - 20, (i % 30) - 15));
        QImage frame = host.renderFrame();
        benchmark::DoNotOptimize(frame.constBits());
        ++i;
    }
    host.pointerRelease(start);
}
BENCHMARK(BM_PanStepFrame)->Unit(benchmark::kMillisecond);

void BM_ZoomStepFrame(benchmark::State& state) {
    Canvas c;
    auto& host = c.host();
    int i = 0;
    for (auto _ : state) {
        const double f = (i++ % 2) ? 1.0 / 1.05 : 1.05;
        host.zoomGesture(QPointF(500, 700), f, f);
        QImage frame = host.renderFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ZoomStepFrame)->Unit(benchmark::kMillisecond);

}  // namespace
