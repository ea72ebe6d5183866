#pragma once

#include <QWidget>

#include "platform/EventDispatcher.h"
#include "platform/ViewNavigator.h"

// The application object: the window, the one view navigator, and the top of
// every event chain (the process's top-level dispatcher). It initialises the
// process-wide state before the first screen, the home screen, is shown.
class vanelle : public QWidget, public platform::EventDispatcher {
    Q_OBJECT
  public:
    static constexpr const char* VIEW_ADDED = "view_added";

    // dotsPerInch: the screen's density; 0 reads it from the screen. Desktops
    // can pass a device's density to show the app as that device would.
    explicit vanelle(QWidget* parent = nullptr, double dotsPerInch = 0);
    ~vanelle() override;

    // The running application object, or nullptr before one exists.
    static vanelle* instance();

    platform::ViewNavigator* navigator() const { return navigator_; }

    // Opens a photo file of the user's (a local path) on the own-photo road:
    // on the photo adjustment screen when it is showing, otherwise on a new
    // one over the home screen, every other screen left.
    void openPhoto(const QString& localPath);

    // Initial window size for desktops: a phone-shaped portrait window that
    // fits the available screen area, never below the minimum.
    static QSize defaultWindowSize(const QSize& available);
    // The smallest window the screens are laid out for, upright or wide.
    static QSize minimumWindowSize() { return {360, 360}; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // One local file dragged onto the window is opened as the photo.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    platform::ViewNavigator* navigator_;
    bool started_ = false;
};
