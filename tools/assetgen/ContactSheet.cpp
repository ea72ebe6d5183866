/*
 * Draws one picture in two bands: a grid of captioned thumbnails on top, then a row of model
 * photos with their landmarks marked. The file list and the model count are read first, because
 * together they fix the size of the sheet before anything is painted. One painter serves both
 * bands and its font, pen and brush carry over between steps, so each band sets its own font. An
 * image that cannot be read leaves a red note in its place; the result tells only whether the
 * sheet was saved.
 */
#include "ContactSheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "vo/ModelData.h"

namespace assetgen {

namespace {

constexpr int TILE = 180;  // thumbnail cell, pixels
constexpr int LABEL = 30;  // label strip under each thumbnail
constexpr int GAP = 8;
constexpr int MODEL_WIDTH = 640;  // each model is shown at this width

QStringList imageFiles(const QString& dir) {
    QStringList files;
    const QString root = QDir(dir).absolutePath();
    QDirIterator it(root, {"*.png", "*.jpg", "*.jpeg", "*.PNG", "*.JPG"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    // Directory iteration promises no order; sorting keeps the grid the same from run to run for
    // the same files.
    std::sort(files.begin(), files.end());
    return files;
}

void drawChecker(QPainter& p, const QRect& r) {
    const int s = 8;
    p.save();
    // Squares of 8 do not divide a 180 pixel cell: the last one starts at 176 and would spill 4
    // pixels over without the clip.
    p.setClipRect(r);
    for (int y = r.top(); y < r.bottom(); y += s)
        for (int x = r.left(); x < r.right(); x += s)
            p.fillRect(x, y, s, s,
                       ((x - r.left()) / s + (y - r.top()) / s) % 2 ? QColor(205, 205, 205)
                                                                    : QColor(245, 245, 245));
    p.restore();
}

// One landmark list drawn as numbered dots in photo pixels scaled by `scale`.
void drawDots(QPainter& p, const QList<QPointF>& dots, const QColor& colour, QPointF origin,
              double scale) {
    // The font, pen and brush set here stay on the painter after the return.
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    for (int i = 0; i < dots.size(); ++i) {
        const QPointF c = origin + dots[i] * scale;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour);
        p.drawEllipse(c, 3.5, 3.5);
        const QString n = QString::number(i);
        // The number is drawn twice, first in black one pixel down and right, so that it stays
        // readable on light and dark parts of the photo.
        const QPointF at = c + QPointF(5, -4);
        p.setPen(Qt::black);
        p.drawText(at + QPointF(1, 1), n);
        p.setPen(colour.lighter(130));
        p.drawText(at, n);
    }
}

}  // namespace

bool writeContactSheet(const QString& outPng, const QString& assetDir) {
    const QStringList files = imageFiles(assetDir);
    const ModelData models;
    // As many thumbnail columns as fit the width of the model row: four models give 4 * 648 / 188
    // = 13. The lower bound of 1 keeps the division below valid when there are no models.
    const int columns = std::max(1, (models.count() * (MODEL_WIDTH + GAP)) / (TILE + GAP));
    // Rounds up, so 27 files in 13 columns take 3 rows; no files take none.
    const int rows = (static_cast<int>(files.size()) + columns - 1) / columns;
    const int sheetWidth =
        std::max(GAP + columns * (TILE + GAP), GAP + models.count() * (MODEL_WIDTH + GAP));
    const int gridHeight = GAP + rows * (TILE + LABEL + GAP);
    // Room for photos of 3:4 proportions: 853 pixels high at the shown width, plus 40 spare.
    const int modelHeight = MODEL_WIDTH * 4 / 3 + 40;
    QImage sheet(sheetWidth, gridHeight + modelHeight + 2 * GAP + 30, QImage::Format_RGB32);
    sheet.fill(QColor(60, 62, 66));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics metrics(font);

    for (int i = 0; i < files.size(); ++i) {
        const int col = i % columns, row = i / columns;
        const QRect cell(GAP + col * (TILE + GAP), GAP + row * (TILE + LABEL + GAP), TILE, TILE);
        drawChecker(p, cell);
        QImageReader reader(assetDir + "/" + files[i]);
        const QImage img = reader.read();
        if (!img.isNull()) {
            // Fits the image into 176 by 176, leaving a thin checkered margin; images smaller than
            // that are enlarged.
            const QImage thumb = img.scaled(cell.size() - QSize(4, 4), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation);
            p.drawImage(cell.center() - QPoint(thumb.width() / 2, thumb.height() / 2), thumb);
        } else {
            p.setPen(QColor(200, 40, 40));
            p.drawText(cell, Qt::AlignCenter, "unreadable");
        }
        p.setPen(QColor(230, 230, 230));
        const QString size =
            img.isNull() ? QString() : QString(" %1x%2").arg(img.width()).arg(img.height());
        const QRect label(cell.left(), cell.bottom() + 2, TILE, LABEL - 2);
        // Paths may have no spaces to break at, hence the wrapping anywhere. The dimensions are
        // added after the path is shortened, so shortening cannot remove them.
        p.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                   metrics.elidedText(files[i], Qt::ElideMiddle, 2 * TILE - 10) + size);
    }

    // The model photos with their landmarks.
    const int top = gridHeight + GAP;
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(240, 240, 240));
    p.drawText(
        GAP, top + 18,
        "Model photos with stored landmarks: face (yellow), eye and brow (cyan), mouth (magenta)");
    for (int row = 0; row < models.count(); ++row) {
        const ModelImagePath& paths = models.imagePath(row);
        QString rel = paths.source;
        // The folder given already holds the contents of "assets", so "assets/model/a.png" must
        // become "model/a.png" before the two are joined.
        if (rel.startsWith("assets/")) rel = rel.mid(7);
        const QImage photo(assetDir + "/" + rel);
        const QPoint origin(GAP + row * (MODEL_WIDTH + GAP), top + 30);
        if (photo.isNull()) {
            p.setPen(QColor(220, 60, 60));
            p.drawText(QRect(origin, QSize(MODEL_WIDTH, 40)), Qt::AlignCenter, "missing " + rel);
            continue;
        }
        // Landmarks are in photo pixels, so photo and dots share this factor: at 1280 pixels wide
        // it is 0.5, and a dot at (600, 800) lands 300 right and 400 below the origin. The null
        // check above keeps the width from being zero.
        const double scale = static_cast<double>(MODEL_WIDTH) / photo.width();
        p.drawImage(QRectF(origin, QSizeF(MODEL_WIDTH, photo.height() * scale)), photo);
        drawDots(p, models.facePoints(row), QColor(255, 220, 40), origin, scale);
        drawDots(p, models.eyePoints(row), QColor(40, 230, 240), origin, scale);
        drawDots(p, models.mouthPoints(row), QColor(255, 70, 220), origin, scale);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(origin + QPoint(6, 18), QString("%1  %2  %3x%4")
                                               .arg(row)
                                               .arg(paths.name)
                                               .arg(photo.width())
                                               .arg(photo.height()));
    }
    p.end();
    return sheet.save(outPng, "PNG");
}

}  // namespace assetgen
