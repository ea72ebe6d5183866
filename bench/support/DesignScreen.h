#pragma once
// The design screen's pane on the first model at phone resolution
// (1080 × 1920) with the model's landmark dots, dressed as the drawer does,
// and a switch that holds the engine's thread pool to one thread.
#include <QApplication>
#include <QImage>
#include <QThreadPool>

#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "vo/ModelData.h"

namespace bench {

// Every eye kind and the lips: a three-region shadow, a short wing, upper
// and lower lashes, a red lip.
inline DesignLook fullLook() {
    DesignLook look;
    look.eyeShadow =
        DesignLook::EyeShadow{16, {0xFFE6C8A2, 0xFFB8683E, 0xFF5A3828}, {0.6, 0.7, 0.65}};
    look.eyeLiner = DesignLook::EyeLiner{1, 0xFF1E1414, 0.9};
    look.eyeLash = DesignLook::EyeLash{3, 2, 0xFF141010, 1.0};
    look.lips = DesignLook::Lips{0xFFA8323C, 0.75};
    return look;
}

struct DesignScreen {
    DesignPane pane;
    FillItem fill;

    DesignScreen() {
        const ModelData models;
        QImage photo(platform::resolveAssetPath(models.imagePath(0).source));
        pane.setBitmap(std::make_shared<platform::BitmapData>(photo, false));
        pane.resize(1080, 1920);
        pane.creationComplete(1080, 1920);
        pane.setFaceDot(dotsAt(models.facePoints(0)));
        pane.setEyeDot(dotsAt(models.eyePoints(0)));
        pane.setMouthDot(dotsAt(models.mouthPoints(0)));
    }
    DesignCanvas& canvas() { return *pane.designCanvas(); }
    platform::DisplayHost& host() { return *canvas().photoStage()->fixedCanvas(); }
    // Puts the look on and waits until every layer shows it.
    void wear(const DesignLook& look) {
        DesignLookDriver::apply(pane, fill, look);
        while (!canvas().layersSettled()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

// While it lives, the engine's work runs on one thread (when `on`).
struct OneThread {
    int before = QThreadPool::globalInstance()->maxThreadCount();
    explicit OneThread(bool on) {
        if (on) QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~OneThread() { QThreadPool::globalInstance()->setMaxThreadCount(before); }
};

}  // namespace bench
