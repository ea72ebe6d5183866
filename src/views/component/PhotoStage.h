#pragma once

#include <QWidget>
#include <functional>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/DisplayHost.h"
#include "platform/Node.h"
#include "platform/WidgetDispatcher.h"
#include "views/component/ControlBar.h"

// The arrangement shared by the design canvas, the comparison screen and the
// wizard screens: a viewport (`fixedCanvas`, a display host) above a control
// bar, and in the viewport a stage node (`movingCanvas`) whose unscaled
// coordinates are the photo's pixels. The photo is fitted and centred, panned
// with one finger within bounds that keep it over the viewport, and zoomed
// with two fingers about the point under them, without limits.
//
// Spaces: "photo" = the stage's own unscaled space (photo pixels); "viewport"
// = the display host's widget space, in which the stage node is placed.
class PhotoStage : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit PhotoStage(QWidget* parent = nullptr);

    platform::DisplayHost* fixedCanvas() const { return host_; }
    platform::Node& movingCanvas() { return *stage_; }
    const std::shared_ptr<platform::Node>& movingCanvasPtr() const { return stage_; }
    // The photo picture at the stage's origin, at its natural size.
    platform::BitmapNode& backgroundImg() { return *photo_; }
    // The row under the viewport; the screen fills it with its buttons.
    ControlBar* controlBar() const { return controlBar_; }

    // The photo; its size, turned as set below, is the stage's unscaled size.
    // Absent photos are ignored. A new photo keeps the turn.
    void setPhoto(platform::BitmapPtr photo);
    const platform::BitmapPtr& photo() const { return photo_->bitmap(); }
    // The photo's size on the stage, photo pixels: the bitmap's width and
    // height, swapped while it is turned an odd number of quarter turns.
    QSize photoSize() const;

    // Turns the photo picture by n quarter turns, clockwise on screen for n > 0,
    // about its centre and moved so that the turned picture's bounding box
    // starts at the stage's origin; the pixels stay as they are. The turn is
    // built from n each time (four turns are no turn), and it refits the
    // photo, discarding zoom and pan.
    void setQuarterTurns(int n);
    int quarterTurns() const { return quarterTurns_; }

    // Lays out the viewport and control bar for a screen of the given size
    // (device pixels), the bar ScreenProportions::controlBarHeight high and
    // `gap` between the two rows, then fits the photo into the viewport. From
    // then on a resize lays the rows out again and fits the photo afresh
    // (calling onZoomed with the new scale).
    void layoutForScreen(int screenWidth, int screenHeight, int gap = 0);
    // s = min(viewport width ÷ photo width, viewport height ÷ photo height),
    // stage centred. Does nothing without a photo.
    void fitPhoto();
    // The stage's position range that keeps the photo over the viewport at
    // the current scale, viewport space: x within [left, right], y within [top, bottom].
    QRectF panBounds() const;
    QSize viewportSize() const;

    // Starts listening for presses, releases and (when the device has it) the
    // zoom gesture on the stage.
    void enableInput();

    // Screens hook into the stage's input: called on a press before the pan
    // starts, once when the pan has stopped (the press released anywhere or
    // called off), after each zoom step with the stage's new horizontal
    // scale. A press a node on the stage takes for its own drag (a dot, the
    // splitter) calls neither hook.
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void(double scaleX)> onZoomed;

    // One zoom step about a focal point in viewport space (what the gesture
    // does); factor = mean of the gesture's horizontal and vertical factors.
    void zoomAbout(QPointF viewportPoint, double factor);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Moves the photo by whole device pixels from where the pan started:
    // what the display keeps of it between frames (its resampled copy, the
    // design screen's kept composite) is then shifted instead of drawn
    // again. A finger moves by fractions of a device pixel.
    void snapPanToDevicePixels();
    void layoutRows();
    void applyTurn();

    platform::DisplayHost* host_;
    ControlBar* controlBar_;
    std::shared_ptr<platform::Node> stage_;
    std::shared_ptr<platform::BitmapNode> photo_;
    int gap_ = 0;
    int quarterTurns_ = 0;
    bool laidOut_ = false;
    bool inputEnabled_ = false;
    QPointF panStart_;  // the photo's place when the pan began, parent space
};
