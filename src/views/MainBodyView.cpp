/*
 * Connects the design pane to the photo record and to the screens around it. On creation the pane
 * receives the photo binding, its size and the landmark dots, in that order. Three listeners then
 * turn the screen's events into navigation: back to the first screen, or on to dot adjustment or
 * comparison.
 */
#include "views/MainBodyView.h"

#include "events/SendImageEvent.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/DesignPane.h"
#include "views/wizard/AdjustDotView.h"

MainBodyView::MainBodyView(QWidget* parent) : View(parent), designPane_(new DesignPane(this)) {
    setTitleBarVisible(false);
}

void MainBodyView::addedToDisplay() {
    if (auto* app = vanelle::instance()) {
        platform::Event added(vanelle::VIEW_ADDED);
        app->dispatchEvent(added);
    }
}

void MainBodyView::creationComplete() {
    // The pane gets the photo before the canvas completes its creation, then
    // the three landmark lists.
    if (auto rec = record())
        bitmapBinding_ =
            rec->bindBitmap([this](const platform::BitmapPtr& b) { designPane_->setBitmap(b); });
    designPane_->setGeometry(rect());
    designPane_->creationComplete(screenWidth(), screenHeight());
    // A screen without a record still gets a working pane size and listeners, but no photo or
    // landmarks.
    if (auto rec = record()) {
        designPane_->setFaceDot(rec->faceDot);
        designPane_->setEyeDot(rec->eyeDot);
        designPane_->setMouthDot(rec->mouthDot);
    }
    addEventListener(CHANGE_STATE, [this](platform::Event&) { navigator()->popToFirstView(); });
    addEventListener(ADJUST_DOT,
                     [this](platform::Event&) { navigator()->pushView<AdjustDotView>(record()); });
    listen<SendImageEvent>(SendImageEvent::SNAP_BITMAP, [this](SendImageEvent& snap) {
        // Stored before the push, so the snapshot is already in the record when the comparison
        // screen receives it.
        if (auto rec = record()) rec->setSnapBmp(snap.bitmap());
        navigator()->pushView<ContrastView>(record());
    });
}

void MainBodyView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    if (designPane_) designPane_->setGeometry(rect());
}
