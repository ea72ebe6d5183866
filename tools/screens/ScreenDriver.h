#pragma once
// Driving the real screens from the screenshot tool: waiting on the event
// loop and walking the model road.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPair>
#include <QTextStream>

#include "events/ThumbPhotoEvent.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/component/HImageTextCell.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/thumbPhotoCell.h"
#include "views/vanelleHomeView.h"

namespace screens {

inline void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Pred>
inline bool waitFor(Pred done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

template <typename V>
inline V* active(vanelle& app) {
    return dynamic_cast<V*>(app.navigator()->activeView());
}

// home → the model grid → the design screen of the model in tile `row`.
inline MainBodyView* openDesign(vanelle& app, int row = 0) {
    auto* home = active<vanelleHomeView>(app);
    if (!home) return nullptr;
    home->modelBtn()->click();
    auto* models = active<SelectModelView>(app);
    if (!models) return nullptr;
    for (auto* t : models->tl()->tiles()) waitFor([t] { return t->isLoaded(); });
    thumbPhotoCell* tile = models->tl()->tiles().at(row);
    if (!tile->isLoaded()) return nullptr;
    ThumbPhotoEvent click(ThumbPhotoEvent::THUMB_CLICK, tile->src(), tile->photo());
    tile->dispatchEvent(click);
    return active<MainBodyView>(app);
}

// All shots of one size in a row, each scaled to the same height, named under it.
inline bool saveSheet(const QList<QPair<QString, QImage>>& shots, const QString& path,
                      int h = 640) {
    if (shots.isEmpty()) return false;
    const int label = 28, gap = 12;
    int w = gap;
    for (const auto& s : shots) w += s.second.width() * h / s.second.height() + gap;
    QImage sheet(w, h + label + 2 * gap, QImage::Format_RGB32);
    sheet.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::white);
    int x = gap;
    for (const auto& [name, image] : shots) {
        const int sw = image.width() * h / image.height();
        p.drawImage(QRect(x, gap, sw, h), image);
        p.drawText(QRect(x, gap + h, sw, label), Qt::AlignCenter, name);
        x += sw + gap;
    }
    p.end();
    const bool ok = sheet.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

}  // namespace screens
