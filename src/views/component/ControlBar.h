#pragma once

#include <QPixmap>
#include <QWidget>

// The row of buttons under a photo or a grid: a soft panel stretched over
// the row, with the buttons as children.
class ControlBar : public QWidget {
    Q_OBJECT
  public:
    explicit ControlBar(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
};
