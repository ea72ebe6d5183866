#pragma once

#include <QPointF>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/ColorTransform.h"
#include "platform/ImageLoader.h"
#include "platform/Matrix.h"
#include "platform/Node.h"
#include "platform/Subscription.h"
#include "utilities/distort/Distort.h"
#include "views/HairTint.h"
#include "views/bspline/LandmarkLayout.h"
#include "vo/HairData.h"

namespace platform {
class PointerEvent;
class ZoomGestureEvent;
}  // namespace platform

// The hairstyle on the photo. For the chosen style it loads the hair image
// and then its mask, makes the mask's red channel the image's alpha, fits the
// image to the face by the map from the style's three anchors to face
// landmarks 0, 6 and 2, and puts draggable control dots along the hair's
// outline. While reshaping is on the dots show: dragging one bends the hair
// (a rigid moving-least-squares mesh), a press on the hair elsewhere drags the
// whole hairstyle and a pinch on it scales it. Everything else goes on to the
// canvas below, which pans and zooms the photo.
//
// Spaces: the layer's own coordinates are hair image pixels (the outline, the
// polygon, the dots); its transform maps them into its parent's space, photo
// pixels on the design canvas: the fit, and whatever drags and pinches add.
// Children: `hair` (the drawing), then `dotHolder` (the dots, identity
// transform).
class DistortHair : public platform::Node {
  public:
    // Sent on the layer (not bubbling) once a style has loaded, been fitted
    // and is shown.
    static constexpr const char* HAIR_FITTED = "hair_fitted";
    // Sent on the layer (not bubbling) when the hair image of a style has
    // loaded and its mask is on its way.
    static constexpr const char* HAIR_IMAGE_LOADED = "hair_image_loaded";
    // Steps of the outline thinned into the hit polygon and into the dots.
    static constexpr unsigned POLYGON_STEP = 50;
    static constexpr unsigned DOT_STEP = 150;
    // While a dot is dragged, mesh points that moved less than this since
    // they were last drawn (hair image pixels, a few hundredths of a screen
    // pixel at any fit) keep their drawn place, so that a move redraws only
    // the part of the hair that visibly moved.
    static constexpr double REDRAW_TOLERANCE = 0.02;

    DistortHair();
    ~DistortHair() override;

    // A row of the hair catalogue: the layer hides and loads that style. Only
    // the latest index ever ends up shown, whatever arrives between the two
    // load stages.
    void setIndex(unsigned index);
    unsigned index() const { return index_; }
    // The 8 face landmarks (photo pixels); dots 0, 6 and 2 are read when
    // the style has loaded.
    void setFaceDot(DotList dots) { faceDot_ = std::move(dots); }
    const DotList& faceDot() const { return faceDot_; }

    // Reshaping on: the dots show and presses and pinches on the hair are
    // the layer's. Off (the start): they go on to the canvas.
    void setIsDotVisible(bool visible);
    bool isDotVisible() const { return isDotVisible_; }

    // The hair colour panel's values, one per channel (HairTint: 1 leaves
    // the channel as drawn, 0 removes it, above 1 lifts it). Only the hair
    // is tinted, never the dots; the values stay across style changes.
    void setRedMultiplier(double value);
    void setGreenMultiplier(double value);
    void setBlueMultiplier(double value);
    double redMultiplier() const { return tintValues_[0]; }
    double greenMultiplier() const { return tintValues_[1]; }
    double blueMultiplier() const { return tintValues_[2]; }

    // After the canvas zoomed to `canvasScale` (photo pixel → device pixels):
    // every dot gets the radius one_cm / (canvasScale × 8) and the inverse of
    // the fit's scale, so that it keeps its size on screen whatever the zoom
    // and the fit.
    void adjustCirclePointSize(double canvasScale);

    // The fit: the map from the style's anchors p1, p2, p3 (hair image
    // pixels) onto face landmarks 0, 6 and 2 (parent space, photo pixels).
    // None without a style row or without those three dots.
    std::optional<platform::Matrix> getTransformMatrix() const;

    // Whether the images of the latest index are still on their way.
    bool isLoading() const { return loader_ != nullptr; }
    // Loaded, fitted and shown since the latest index.
    bool isFitted() const { return fitted_; }

    platform::Node& hair() const { return *hair_; }
    platform::Node& dotHolder() const { return *dotHolder_; }
    // The hair image with the mask as alpha; null before the first load.
    const platform::BitmapPtr& bitmap() const { return bmd_; }
    // The hit polygon (hair image pixels).
    const std::vector<QPointF>& vertexs() const { return vertexs_; }
    const DotList& controlDot() const { return controlDot_; }
    const Distort* distortion() const { return distort_.get(); }

  private:
    enum class Stage { Image, Mask };
    void startLoad();
    void completeImage(const platform::BitmapPtr& image);
    void completeMask(const platform::BitmapPtr& mask);
    void failLoad(const platform::ImageLoadEvent& event);
    void buildOutline(const platform::BitmapData& mask);
    void fit();
    void drawRestHair(QSize maskSize);
    void setTint(HairTint::Rgb channel, double value);

    void onPress(platform::PointerEvent& press);
    void onMove();
    void onRelease();
    void onZoom(platform::ZoomGestureEvent& zoom);

    HairData hairData_;
    unsigned index_ = 0;
    DotList faceDot_;
    bool isDotVisible_ = false;
    bool fitted_ = false;
    double tintValues_[3] = {1, 1, 1};

    std::shared_ptr<platform::Node> hair_;
    std::shared_ptr<platform::Node> dotHolder_;
    platform::BitmapPtr bmd_;
    std::vector<QPointF> vertexs_;
    DotList controlDot_;
    std::unique_ptr<Distort> distort_;
    bool draggingLayer_ = false;
    // The drawing is the mesh (since a dot was dragged), not the plain picture.
    bool meshDrawn_ = false;

    // One loader per chosen style, used for both images in turn; replacing
    // it drops whatever the previous style's loader still had on its way.
    std::unique_ptr<platform::ImageLoader> loader_;
    Stage stage_ = Stage::Image;
    // Display-wide pointer stream while a press that reshaping cares about
    // lasts; declared last, so they go before what their handlers use.
    platform::Subscription moves_;
    platform::Subscription release_;
};
