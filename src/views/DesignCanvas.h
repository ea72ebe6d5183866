#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "platform/Subscription.h"
#include "platform/WidgetDispatcher.h"
#include "views/LayerKind.h"
#include "views/bspline/LandmarkLayout.h"
#include "vo/EyeData.h"
#include "vo/FillItem.h"
#include "vo/HairData.h"
#include "vo/InitialItem.h"

class PhotoStage;
class VImageTextCell;
class TransformEyeShadow;
class TransformEyeLiner;
class TransformEyeLash;
class ShapeMouth;
class DistortHair;

// The design screen's canvas: the photo on a pannable, zoomable stage with
// one layer holder per layer kind above it, and a control bar of six
// buttons. Layer holders live in the stage's space (photo pixels).
class DesignCanvas : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    using EyeSide = LandmarkLayout::EyeSide;
    static constexpr const char* START_TO_DESIGN = "start_to_design";
    // The hair button's two labels: reshaping off ("deform hair"), reshaping
    // on ("confirm adjustment").
    static constexpr const char* HAIR_BUTTON_LABEL = "头发变形";
    static constexpr const char* HAIR_CONFIRM_LABEL = "确定调整";

    explicit DesignCanvas(QWidget* parent = nullptr);
    ~DesignCanvas() override;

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

    // --- make-up layers ---
    // Builds the layer of the selected tab's kind from the record (replacing
    // that kind's previous one) and marks the kind applied; enables compare
    // and clear.
    void addShape();
    // The record's colour, or opacity, of the selected tab's kind onto that
    // kind's current layers, in their holder or not; nothing for a kind not
    // yet built on this canvas.
    void setColor();
    void setTransparency();
    // One colour value of the hair ("red_multiplier", "green_multiplier",
    // "blue_multiplier"; see HairTint); nothing before a hair was added here.
    void setColorTransform(std::string_view type, double value);
    // The build of each kind from the record's present values and the dots'
    // present positions; used by addShape and by the rebuild when the design
    // screen is shown again.
    void addEyeShadow();
    void addEyeLiner();
    void addEyeLash();
    void addMouth();
    void addHair();
    // Empties all holders and marks nothing applied; disables compare and clear.
    void clearAll();

    // Every layer in a holder has its latest pictures loaded and is placed
    // and shown (a load that failed leaves its layer hidden: not settled).
    bool layersSettled() const;

    // Built by addShape since the start or the last clear.
    bool isApplied(LayerKind kind) const { return applied_[indexOf(kind)]; }
    // The layers the add operations last configured (null before).
    const std::shared_ptr<TransformEyeShadow>& eyeShadowLayer(EyeSide side) const {
        return eyeShadow_[sideIndex(side)];
    }
    const std::shared_ptr<TransformEyeLiner>& eyeLinerLayer(EyeSide side) const {
        return eyeLiner_[sideIndex(side)];
    }
    const std::shared_ptr<TransformEyeLash>& eyeLashLayer(EyeSide side) const {
        return eyeLash_[sideIndex(side)];
    }
    const std::shared_ptr<ShapeMouth>& mouthLayer() const { return mouth_; }
    const std::shared_ptr<DistortHair>& hairLayer() const { return hair_; }

    VImageTextCell* backBtn() const { return backBtn_; }
    VImageTextCell* contrastBtn() const { return contrastBtn_; }
    VImageTextCell* adjustBtn() const { return adjustBtn_; }
    VImageTextCell* designBtn() const { return designBtn_; }
    VImageTextCell* hairBtn() const { return hairBtn_; }
    VImageTextCell* clearBtn() const { return clearBtn_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static constexpr std::size_t sideIndex(EyeSide side) { return side == EyeSide::Left ? 0 : 1; }
    // The four outline dots of one eye as a new list (the dots themselves
    // are shared), or an empty list, with a warning, when the eye list is short.
    DotList eyeDotsOf(EyeSide side) const;
    void setApplied(LayerKind kind, bool applied) { applied_[indexOf(kind)] = applied; }
    void rebuildApplied();
    // Calls `visit` with each current layer of the kind (of its own type),
    // in their holder or not; nothing for a kind not yet built here.
    template <typename Visitor>
    void visitCurrentLayers(LayerKind kind, Visitor&& visit);
    // While the photo is dragged the shadow blends by multiply, which keeps
    // the drag smooth; the shadow's own blend comes back on release.
    void setEyeShadowBlend(platform::BlendMode mode);
    // The hair button: reshaping on or off, and its label with it.
    void toggleHairReshaping();
    // The hair's dots keep their size on screen at the stage's present zoom.
    void fitHairDotsToZoom();
    void layoutControlBar();
    void dispatchPlain(const char* type);

    PhotoStage* stage_;
    std::shared_ptr<platform::Node> layerHolder_;
    // The photo's rectangle (stage space, photo pixels), the mask that keeps
    // the hair from hanging over the screen beyond the photo. Only ever in
    // the stage as a mask, so it is never drawn itself.
    std::shared_ptr<platform::Node> photoClip_;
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

    std::array<bool, kLayerKindCount> applied_{};
    std::array<std::shared_ptr<TransformEyeShadow>, 2> eyeShadow_;
    std::array<std::shared_ptr<TransformEyeLiner>, 2> eyeLiner_;
    std::array<std::shared_ptr<TransformEyeLash>, 2> eyeLash_;
    std::shared_ptr<ShapeMouth> mouth_;
    std::shared_ptr<DistortHair> hair_;
    EyeData eyeData_;
    HairData hairData_;
    platform::Subscription hairFitted_;
    platform::Subscription viewAdded_;
    // The layer pool this canvas made (SpritePool::initialize), 0 before.
    std::uint64_t layerPool_ = 0;
};
