#pragma once

#include <QWidget>

#include "platform/WidgetDispatcher.h"
#include "vo/HairData.h"

class ColorTransformPanel;
class TileListImage;
class QLabel;

// The drawer's hair tab: a grid of hairstyle thumbnails, four to a row, and
// under it the hair colour panel, which opens with the first hairstyle and
// goes back to 1 on every choice. It is made each time it is selected and
// builds its controls once it has its size (the drawer's content area).
class TabHairView : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    static constexpr int COLUMNS = 4;

    explicit TabHairView(QWidget* parent = nullptr);

    TileListImage* tl() const { return tl_; }
    ColorTransformPanel* colorTransform() const { return colorTransform_; }
    bool isCreated() const { return created_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void creationComplete();
    void layoutControls();
    void hairChosen(const QString& source);
    int margin() const;

    const HairData hairData_;
    TileListImage* tl_;
    ColorTransformPanel* colorTransform_;
    bool created_ = false;
};
