#pragma once
// A design screen on a model photo (or a photo of the test's own) with the
// record's landmark dots, driven as the drawer drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "catalogues/AssetFolder.h"
#include "platform/BitmapData.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "vanelle.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/MainBodyView.h"
#include "views/ShapeMouth.h"
#include "views/TransformEyeLash.h"
#include "views/TransformEyeLiner.h"
#include "views/TransformEyeShadow.h"
#include "views/bspline/CirclePoint.h"
#include "vo/InitialItem.h"
#include "vo/ModelData.h"

namespace makeup {

// A look that uses every kind: a three-region shadow, a winged liner, upper
// and lower lashes and a lip colour.
inline DesignLook fullLook() {
    DesignLook look;
    look.eyeShadow =
        DesignLook::EyeShadow{4, {0xFFF2F7F8, 0xFFC9E190, 0xFFB58BC0}, {0.8, 0.5, 0.5}};
    look.eyeLiner = DesignLook::EyeLiner{5, 0xFF1A1010, 0.9};
    look.eyeLash = DesignLook::EyeLash{0, 0, 0xFF101010, 1.0};
    look.lips = DesignLook::Lips{0xFFC0304A, 0.7};
    return look;
}

struct MakeupScreen : ::testing::Test {
    void TearDown() override {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the design screen on the model of catalogue row `row`.
    bool openModel(int row) {
        const ModelData models;
        const QImage photo = loadAsset(models.imagePath(row).source);
        if (photo.isNull()) return false;
        return open(photo, models.facePoints(row), models.eyePoints(row), models.mouthPoints(row));
    }

    bool open(const QImage& photo, const QList<QPointF>& face, const QList<QPointF>& eyes,
              const QList<QPointF>& mouth) {
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        QApplication::processEvents();
        record = std::make_shared<InitialItem>();
        record->setBitmap(std::make_shared<platform::BitmapData>(photo, false));
        record->faceDot = dotsAt(face);
        record->eyeDot = dotsAt(eyes);
        record->mouthDot = dotsAt(mouth);
        app->navigator()->pushView<MainBodyView>(record);
        design = dynamic_cast<MainBodyView*>(app->navigator()->activeView());
        if (!design) return false;
        pane = design->designPane();
        canvas = pane->designCanvas();
        bare = snapshot();
        return !bare.isNull();
    }

    // The stage drawn in photo pixels, as the comparison screen gets it.
    QImage snapshot() const {
        platform::BitmapPtr snap = canvas->takeSnapshot();
        return snap ? snap->image().convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    void apply(const DesignLook& look) { DesignLookDriver::apply(*pane, fill, look); }
    void send(LayerKind kind, const char* type) { DesignLookDriver::send(*pane, fill, kind, type); }

    // Every layer that was given a picture has loaded it and placed itself.
    bool settled() const { return canvas->layersSettled(); }
    bool waitSettled() {
        return waitUntil([this] { return settled(); });
    }

    std::unique_ptr<vanelle> app;
    InitialItemPtr record;
    MainBodyView* design = nullptr;
    DesignPane* pane = nullptr;
    DesignCanvas* canvas = nullptr;
    FillItem fill;
    QImage bare;
};

// Largest per-channel difference of two pixels of equal-sized images.
inline int pixelDifference(const QImage& a, const QImage& b, QPoint p) {
    const QRgb x = a.pixel(p), y = b.pixel(p);
    return std::max({std::abs(qRed(x) - qRed(y)), std::abs(qGreen(x) - qGreen(y)),
                     std::abs(qBlue(x) - qBlue(y))});
}

inline int luminance(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

}  // namespace makeup
