#pragma once

#include "platform/View.h"
#include "vo/InitialItem.h"

class ControlBar;
class TileListThumbPhoto;
class VImageTextCell;

// The model selection screen: a grid of the four model photos. Picking one
// builds a photo record with that photo and new landmark dots from the
// catalogue, and opens the design screen with it.
class SelectModelView : public platform::View {
    Q_OBJECT
  public:
    explicit SelectModelView(QWidget* parent = nullptr);

    TileListThumbPhoto* tl() const { return grid_; }
    QWidget* controlBar() const;
    VImageTextCell* backBtn() const { return backBtn_; }
    const InitialItemPtr& record() const { return record_; }

  protected:
    void creationComplete() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutControls();

    TileListThumbPhoto* grid_;
    ControlBar* controlBar_;
    VImageTextCell* backBtn_;
    InitialItemPtr record_;
    QPixmap background_;
};
