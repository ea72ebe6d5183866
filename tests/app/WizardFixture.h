#pragma once
// The adjustment screens driven as a finger drives them: presses, moves and
// releases on the viewport's display, in its own (stage) coordinates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/DisplayHost.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "vanelle.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/VImageTextCell.h"
#include "views/component/magnifierGlass.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/AdjustmentView.h"
#include "views/wizard/LocateFaceView.h"
#include "vo/InitialItem.h"

namespace wizard {

inline constexpr QRgb kSkin = qRgb(220, 160, 130);
inline constexpr QRgb kBackground = qRgb(40, 90, 200);

// A skin-coloured ellipse (centre, semi-axes in photo pixels) on a blue ground.
inline QImage ellipsePhoto(QSize size, QPointF centre, double rx, double ry) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double u = (x - centre.x()) / rx, v = (y - centre.y()) / ry;
            image.setPixel(x, y, u * u + v * v <= 1 ? kSkin : kBackground);
        }
    return image;
}

// The 200 × 240 face whose automatic placement is known exactly.
inline QImage knownFace() {
    return ellipsePhoto({200, 240}, {100, 120}, 60, 80);
}

struct WizardScreen : ::testing::Test {
    void TearDown() override {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window of `size` on a screen of `dpi` (one_cm = dpi × 0.4).
    void start(QSize size = {360, 640}, double dpi = 160) {
        app = std::make_unique<vanelle>(nullptr, dpi);
        app->resize(size);
        app->show();
        QApplication::processEvents();
    }
    platform::ViewNavigator& nav() { return *app->navigator(); }
    template <typename V>
    V* active() {
        return dynamic_cast<V*>(nav().activeView());
    }

    // The face screen on a new record of `photo`, once its dots are placed.
    LocateFaceView* openFace(const QImage& photo) {
        record = std::make_shared<InitialItem>();
        record->setBitmap(std::make_shared<platform::BitmapData>(photo));
        nav().pushView<LocateFaceView>(record);
        auto* face = active<LocateFaceView>();
        if (!face || !waitUntil([face] { return face->isPlaced(); })) return nullptr;
        return face;
    }

    // A node's position in its parent (photo pixels for dots and holders).
    static QPointF at(const platform::Node& n) { return QPointF(n.x(), n.y()); }
    // The eye screen, reached with Next from the face screen on `photo`.
    AdjustEyeView* openEyes(const QImage& photo) {
        LocateFaceView* face = openFace(photo);
        if (!face) return nullptr;
        face->nextBtn()->click();
        return active<AdjustEyeView>();
    }

    // Stage (viewport) coordinates of a node's origin.
    static QPointF onScreen(const platform::Node& n) { return n.localToGlobal(QPointF(0, 0)); }

    static void press(AdjustmentView& v, QPointF at) { v.fixedCanvas()->pointerPress(at); }
    static void moveTo(AdjustmentView& v, QPointF at) { v.fixedCanvas()->pointerMove(at); }
    static void release(AdjustmentView& v) {
        v.fixedCanvas()->pointerRelease(v.fixedCanvas()->pointerPosition());
    }
    // Drags a dot by `by` (screen pixels) in two moves and lets it go.
    static void dragDot(AdjustmentView& v, const CirclePoint& dot, QPointF by) {
        const QPointF at = onScreen(dot);
        press(v, at);
        moveTo(v, at + by / 2);
        moveTo(v, at + by);
        release(v);
    }

    std::unique_ptr<vanelle> app;
    InitialItemPtr record;
};

}  // namespace wizard
