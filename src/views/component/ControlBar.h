#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The row of buttons under a photo or a grid: a soft panel stretched over
// the row, with the buttons as children. The screen that fills it lays its
// buttons out on `resized`, which comes whenever the bar gets a new size,
// also when it was resized while hidden and is shown.
class VImageTextCell;

class ControlBar : public QWidget {
    Q_OBJECT
  public:
    explicit ControlBar(QWidget* parent = nullptr);

    // A new button of the bar: an icon (an "assets/…" path) above a label,
    // named for tests and style sheets. The screen places it on `resized`.
    VImageTextCell* addButton(const char* objectName, const QString& label,
                              const QString& iconPath);

  signals:
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPixmap background_;
};
