#include "HairShots.h"

#include <QFileInfo>
#include <QPainter>
#include <QTextStream>
#include <algorithm>

#include "LookShots.h"
#include "ScreenDriver.h"
#include "events/ColorTransformEvent.h"
#include "platform/DisplayHost.h"
#include "platform/Renderer.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/DistortHair.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/HairData.h"
#include "vo/ModelData.h"

namespace screens {

namespace {

// The head with room for long hair, photo pixels, within the photo.
QRect headRegion(const InitialItem& record, QSize photo) {
    QRectF face;
    for (const auto& d : record.faceDot) face |= QRectF(d->x(), d->y(), 1, 1);
    const QRectF head = face.adjusted(-0.75 * face.width(), -0.55 * face.height(),
                                      0.75 * face.width(), 0.45 * face.height());
    return head.toAlignedRect() & QRect(QPoint(0, 0), photo);
}

// Drags a dot by `offset` (device pixels) in small steps, as a finger would.
void dragDot(platform::DisplayHost& host, const CirclePoint& dot, QPointF offset) {
    const QPointF from = dot.localToGlobal(QPointF(0, 0));
    host.pointerPress(from);
    for (int i = 1; i <= 8; ++i) {
        host.pointerMove(from + offset * (i / 8.0));
        pump(2);
    }
    host.pointerRelease(from + offset);
    pump(10);
}

void tint(DesignPane& pane, double r, double g, double b) {
    DesignLookDriver::sendHairTint(pane, ColorTransformEvent::RED_MULTIPLIER, r);
    DesignLookDriver::sendHairTint(pane, ColorTransformEvent::GREEN_MULTIPLIER, g);
    DesignLookDriver::sendHairTint(pane, ColorTransformEvent::BLUE_MULTIPLIER, b);
}

QImage row(const QList<QImage>& images) {
    const int gap = 6;
    int w = 0, h = 0;
    for (const QImage& i : images) w += i.width() + gap, h = std::max(h, i.height());
    QImage out(w - gap, h, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    int x = 0;
    for (const QImage& i : images) p.drawImage(x, 0, i), x += i.width() + gap;
    return out;
}

QImage column(const QList<QImage>& images) {
    const int gap = 8;
    int w = 0, h = 0;
    for (const QImage& i : images) w = std::max(w, i.width()), h += i.height() + gap;
    QImage out(w, std::max(1, h - gap), QImage::Format_RGB32);
    out.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&out);
    int y = 0;
    for (const QImage& i : images) p.drawImage(0, y, i), y += i.height() + gap;
    return out;
}

bool save(const QImage& image, const QString& path) {
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

}  // namespace

bool shootHair(vanelle& app, const QString& dir) {
    const ModelData models;
    const HairData hairs;
    bool ok = true;
    for (int model = 0; model < std::min(2, models.count()); ++model) {
        app.navigator()->popToFirstView();
        pump(30);
        MainBodyView* design = openDesign(app, model);
        if (!design) return false;
        DesignPane& pane = *design->designPane();
        DesignCanvas& canvas = *pane.designCanvas();
        platform::DisplayHost& host = *canvas.photoStage()->fixedCanvas();
        const QRect head = headRegion(*design->record(), canvas.photoStage()->photoSize());
        const auto drawn = [&] {
            return platform::captureNode(canvas.photoStage()->movingCanvas(), platform::Matrix{},
                                         head, true)
                ->image()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage bare = drawn();
        const QString modelName = QFileInfo(models.imagePath(model).source).baseName();
        QList<QImage> rows;
        for (int style = 0; style < static_cast<int>(hairs.hairStyle.size()); ++style) {
            DesignLook look;
            look.hair = DesignLook::Hair{style, {1, 1, 1}};
            ok &= applyLook(*design, look);
            pump(20);
            const QImage fitted = drawn();

            // Reshaping on; the dot farthest left goes out and down, the
            // lowest dot on the right goes down.
            canvas.hairBtn()->click();
            pump(10);
            const DotList& dots = canvas.hairLayer()->controlDot();
            QImage dragged = fitted;
            if (dots.size() >= 2) {
                const auto stageX = [](const auto& d) { return d->localToGlobal({0, 0}).x(); };
                const auto stageY = [](const auto& d) { return d->localToGlobal({0, 0}).y(); };
                auto left = *std::min_element(dots.begin(), dots.end(), [&](auto& a, auto& b) {
                    return stageX(a) < stageX(b);
                });
                const double middle = (stageX(dots.front()) + stageX(left)) / 2;
                std::shared_ptr<CirclePoint> lowRight;
                for (const auto& d : dots)
                    if (d != left && stageX(d) > middle &&
                        (!lowRight || stageY(d) > stageY(lowRight)))
                        lowRight = d;
                const double step = 0.06 * host.width();
                dragDot(host, *left, QPointF(-step, 0.5 * step));
                if (lowRight) dragDot(host, *lowRight, QPointF(0.3 * step, step));
            }
            canvas.hairBtn()->click();  // reshaping off: the dots go
            pump(10);
            dragged = drawn();
            tint(pane, 1.9, 1.6, 1.35);
            pump(10);
            const QImage lighter = drawn();
            tint(pane, 0.55, 0.5, 0.5);
            pump(10);
            const QImage darker = drawn();
            tint(pane, 1, 1, 1);
            const QImage strip = row({bare, fitted, dragged, lighter, darker});
            const QString name = QFileInfo(hairs.hairStyle[style].source).baseName();
            ok &= save(strip, QString("%1/hair-%2-%3.png").arg(dir, modelName, name));
            rows.append(strip);
        }
        ok &= save(column(rows), QString("%1/hair-sheet-%2.png").arg(dir, modelName));
    }
    app.navigator()->popToFirstView();
    pump(30);
    return ok;
}

}  // namespace screens
