#pragma once

#include <QLabel>

// A short notice laid over a viewport, centred in its parent widget and
// legible at any window size; a tap on it asks for whatever the notice
// offers (`tapped`).
class TapMessage : public QLabel {
    Q_OBJECT
  public:
    explicit TapMessage(QWidget* parent);

    // Shows `text` centred over the parent; an empty text hides the notice.
    void showText(const QString& text);
    // The text shown, empty while hidden.
    QString shownText() const { return isHidden() ? QString() : text(); }
    // Sizes and centres the notice in the parent's current rectangle (parent space).
    void place();

  signals:
    void tapped();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
