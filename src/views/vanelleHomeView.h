#pragma once

#include "platform/View.h"

class HImageTextCell;

// The home screen: try a built-in model photo, or use an own photo.
class vanelleHomeView : public platform::View {
    Q_OBJECT
  public:
    explicit vanelleHomeView(QWidget* parent = nullptr);

    HImageTextCell* modelBtn() const { return modelBtn_; }
    HImageTextCell* selectBtn() const { return selectBtn_; }

  protected:
    void creationComplete() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutControls();

    HImageTextCell* modelBtn_;
    HImageTextCell* selectBtn_;
    QPixmap background_;
};
