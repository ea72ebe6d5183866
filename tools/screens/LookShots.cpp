#include "LookShots.h"

#include <QFileInfo>
#include <QPainter>
#include <QRectF>
#include <QTextStream>

#include "ScreenDriver.h"
#include "platform/Renderer.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "vo/FillItem.h"
#include "vo/ModelData.h"

namespace screens {

namespace {

DesignLook withEyesAndLips(DesignLook::EyeShadow shadow, uint32_t lips, double lipOpacity) {
    DesignLook look;
    look.eyeShadow = shadow;
    look.eyeLiner = DesignLook::EyeLiner{1, 0xFF1E1414, 0.9};  // a short wing, soft
    look.eyeLash = DesignLook::EyeLash{0, 1, 0xFF141010, 0.85};
    look.lips = DesignLook::Lips{lips, lipOpacity};
    return look;
}

// The face region of a model in photo pixels: the eyes, brows and mouth
// with a margin.
QRect faceRegion(const InitialItem& record) {
    QRectF r;
    for (const DotList* list : {&record.eyeDot, &record.mouthDot})
        for (const auto& d : *list)
            if (d->x() != 0 || d->y() != 0) r |= QRectF(d->x(), d->y(), 1, 1);
    const double m = 0.22 * r.width();
    return r.adjusted(-m, -m, m, m).toAlignedRect();
}

QImage sideBySide(const QImage& bare, const QImage& made) {
    const int gap = 8;
    QImage out(bare.width() * 2 + gap, bare.height(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, bare);
    p.drawImage(bare.width() + gap, 0, made);
    return out;
}

bool saveImage(const QImage& image, const QString& path) {
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

}  // namespace

const std::vector<NamedLook>& showcaseLooks() {
    static const std::vector<NamedLook> looks = {
        // One region: a mauve wash from the lid up towards the brow.
        {"shadow1", withEyesAndLips({13, {0xFF7A4A6A, 0, 0}, {0.9, 0, 0}}, 0xFFC4545E, 0.65)},
        // Two regions: deep plum in the crease, dusty rose on the lid.
        {"shadow2",
         withEyesAndLips({17, {0xFF4A2040, 0xFFA8706A, 0}, {0.9, 0.9, 0}}, 0xFFB03C50, 0.7)},
        // Three regions: espresso at the outer corner and under the lashes'
        // outer end, bronze on the lid, champagne on the inner corner.
        {"shadow3", withEyesAndLips({26, {0xFF3A2418, 0xFFF0D8B0, 0xFF8C5A3C}, {0.75, 0.9, 0.9}},
                                    0xFFA8323C, 0.75)},
    };
    return looks;
}

bool applyLook(MainBodyView& design, const DesignLook& look) {
    static FillItem record;  // the tool's own record, as a tab session would fill it
    DesignPane& pane = *design.designPane();
    DesignLookDriver::apply(pane, record, look);
    return waitFor([&] { return pane.designCanvas()->layersSettled(); });
}

bool shootLooks(vanelle& app, const QString& dir) {
    const ModelData models;
    bool ok = true;
    QList<QImage> rows;
    for (int row = 0; row < models.count(); ++row) {
        app.navigator()->popToFirstView();
        pump(30);
        MainBodyView* design = openDesign(app, row);
        if (!design) return false;
        DesignCanvas& canvas = *design->designPane()->designCanvas();
        const QRect face = faceRegion(*design->record());
        const QString model = QFileInfo(models.imagePath(row).source).baseName();
        for (const NamedLook& named : showcaseLooks()) {
            canvas.clearAll();
            pump(20);
            const auto drawn = [&](double zoom) {
                const QRectF device(QPointF(face.topLeft()) * zoom, QSizeF(face.size()) * zoom);
                return platform::captureNode(canvas.photoStage()->movingCanvas(),
                                             platform::Matrix::scaling(zoom, zoom), device.toRect(),
                                             true)
                    ->image()
                    .convertToFormat(QImage::Format_RGB32);
            };
            const QImage bare1 = drawn(1), bare2 = drawn(2);
            ok &= applyLook(*design, named.look);
            const QImage made1 = drawn(1), made2 = drawn(2);
            const QString base = QString("%1/look-%2-%3").arg(dir, model, named.name);
            ok &= saveImage(sideBySide(bare1, made1), base + "-100.png");
            ok &= saveImage(sideBySide(bare2, made2), base + "-200.png");
            rows.append(sideBySide(bare1, made1));
        }
    }
    // One sheet: every model and look at 100 %.
    int w = 0, h = 0;
    for (const QImage& r : rows) w = std::max(w, r.width()), h += r.height() + 8;
    QImage sheet(w, h, QImage::Format_RGB32);
    sheet.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& r : rows) p.drawImage(0, y, r), y += r.height() + 8;
    p.end();
    ok &= saveImage(sheet, dir + "/looks-sheet.png");
    app.navigator()->popToFirstView();
    pump(30);
    return ok;
}

}  // namespace screens
