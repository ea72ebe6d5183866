#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "platform/WidgetDispatcher.h"
#include "views/LayerKind.h"
#include "vo/FillItem.h"
#include "vo/InitialItem.h"

class PhotoStage;
class VImageTextCell;

// The design screen's canvas: the photo on a pannable, zoomable stage with
// one layer holder per layer kind above it, and a control bar of six
// buttons. Layer holders live in the stage's space (photo pixels).
class DesignCanvas : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    static constexpr const char* START_TO_DESIGN = "start_to_design";
    static constexpr const char* HAIR_BUTTON_LABEL = "头发变形";

    explicit DesignCanvas(QWidget* parent = nullptr);

    // --- setters ---
    // An absent photo is ignored; the photo must be set before creationComplete().
    void setBitmap(platform::BitmapPtr photo);
    void setFaceDot(DotList dots) { faceDot_ = std::move(dots); }
    void setEyeDot(DotList dots) { eyeDot_ = std::move(dots); }
    void setMouthDot(DotList dots) { mouthDot_ = std::move(dots); }
    void setFillData(FillItem& record) { fillData_ = &record; }
    // The kind of the drawer's selected tab: the kind addShape builds and
    // setColor and setTransparency act on.
    void setTab(LayerKind kind) { tab_ = kind; }

    const DotList& faceDot() const { return faceDot_; }
    const DotList& eyeDot() const { return eyeDot_; }
    const DotList& mouthDot() const { return mouthDot_; }
    FillItem* fillData() const { return fillData_; }
    LayerKind tab() const { return tab_; }
    // The selected tab's label ("eyeShadow", …, "hair").
    QString tabLabel() const { return tabLabelOf(tab_); }

    // Sizes the canvas and its stage for the screen (device pixels) and starts
    // listening for input.
    void creationComplete(int screenWidth, int screenHeight);

    // The photo with every layer holder drawn in photo pixels, whatever the
    // zoom and pan: as large as the photo, transparent where nothing is drawn,
    // cut off at the photo's edges.
    platform::BitmapPtr takeSnapshot() const;

    PhotoStage* photoStage() const { return stage_; }
    // The node that holds the layers of one kind.
    platform::Node& holder(LayerKind kind) const { return *holders_[indexOf(kind)]; }
    platform::Node& layerHolder() const { return *layerHolder_; }

    VImageTextCell* backBtn() const { return backBtn_; }
    VImageTextCell* contrastBtn() const { return contrastBtn_; }
    VImageTextCell* adjustBtn() const { return adjustBtn_; }
    VImageTextCell* designBtn() const { return designBtn_; }
    VImageTextCell* hairBtn() const { return hairBtn_; }
    VImageTextCell* clearBtn() const { return clearBtn_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    VImageTextCell* makeButton(const char* name, const QString& label, const QString& icon);
    void layoutControlBar();
    void dispatchPlain(const char* type);

    PhotoStage* stage_;
    std::shared_ptr<platform::Node> layerHolder_;
    std::array<std::shared_ptr<platform::Node>, kLayerKindCount> holders_;
    VImageTextCell* backBtn_;
    VImageTextCell* contrastBtn_;
    VImageTextCell* adjustBtn_;
    VImageTextCell* designBtn_;
    VImageTextCell* hairBtn_;
    VImageTextCell* clearBtn_;

    DotList faceDot_, eyeDot_, mouthDot_;
    FillItem* fillData_ = nullptr;
    LayerKind tab_ = LayerKind::EyeShadow;  // the drawer starts on its first tab
};
