#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include "platform/BitmapData.h"
#include "platform/TabbedNavigator.h"
#include "platform/WidgetDispatcher.h"
#include "views/component/ScreenProportions.h"
#include "vo/InitialItem.h"

class DesignCanvas;
class ButtonUpArrow;

// The design screen's content: the design canvas, and over it a drawer that
// slides up from the bottom edge with the arrow button and the five palette
// tabs. It tells the canvas which tab is selected.
class DesignPane : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    static constexpr int DRAWER_ANIMATION_MS = 500;

    explicit DesignPane(QWidget* parent = nullptr);

    // Each setter hands its value straight on to the canvas.
    void setBitmap(platform::BitmapPtr photo);
    void setFaceDot(DotList dots);
    void setEyeDot(DotList dots);
    void setMouthDot(DotList dots);

    // Sizes the pane, the drawer and the arrow button for the screen (device
    // pixels), after the canvas's own creation.
    void creationComplete(int screenWidth, int screenHeight);

    DesignCanvas* designCanvas() const { return canvas_; }
    QWidget* movePane() const { return drawer_; }
    ButtonUpArrow* moveBtn() const { return moveBtn_; }
    platform::TabbedNavigator* moveNavigator() const { return navigator_; }
    bool isDrawerOpen() const { return drawerOpen_; }

    void openDrawer();
    void closeDrawer();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void listenForDesignEvents();
    void animateDrawerTo(int y);
    void layoutDrawer();
    // The drawer's top, pane space: open, its bottom on the pane's bottom;
    // closed, just below the visible area.
    // A drawer narrower than the pane (a wide screen's) stands at its right
    // edge, beside the photo rather than across it, by the hand that holds
    // a tablet.
    int drawerX() const { return width() - drawer_->width(); }
    int openY() const {
        return height() - drawer_->height() - ScreenProportions::drawerOpenClearance(size());
    }
    int closedY() const { return height(); }

    DesignCanvas* canvas_;
    QWidget* drawer_;
    ButtonUpArrow* moveBtn_;
    platform::TabbedNavigator* navigator_;
    QPointer<QPropertyAnimation> animation_;
    bool drawerOpen_ = false;
    bool created_ = false;
    QSize laidOutSize_;
};
