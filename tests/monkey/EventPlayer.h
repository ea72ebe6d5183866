#pragma once
// Plays monkey events on the application window through Qt's own input
// entry points: the window system interface that QTest feeds (mouse, touch,
// keys), so that Qt picks the widget under the pointer, grabs, synthesises
// mouse from unhandled touch and blocks a window under a modal dialog as it
// does for a user; wheel events go to the widget under the pointer and
// bubble from there, as QApplication delivers them.
#include <QString>

#include "MonkeyEvent.h"

class QFileDialog;
class QPointingDevice;
class QWidget;

namespace monkey {

class EventPlayer {
  public:
    // `window`: the application's top-level widget; `photoPath`: the file a
    // photo dialog is answered with when the event chooses one.
    EventPlayer(QWidget& window, QString photoPath);

    void play(const MonkeyEvent& e);

  private:
    void tap(QPointF at);
    void mouseDrag(const std::vector<QPointF>& path);
    void touchDrag(const std::vector<QPointF>& path);
    void pinch(QPointF centre, double from, double to);
    void wheel(QPointF at, int notches, bool ctrl);
    void key(int key);
    void answerDialog(bool choose);

    QWidget& window_;
    QString photoPath_;
    QPointingDevice* finger_;
};

// Runs what the last input set going: posted events, deferred deletions,
// repaints.
void settle();

// The photo library's dialog when it is open over the app, or nullptr.
QFileDialog* openPhotoDialog();

}  // namespace monkey
