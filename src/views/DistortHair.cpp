#include "views/DistortHair.h"

#include <algorithm>
#include <cmath>

#include "platform/DisplayHost.h"
#include "platform/Log.h"
#include "platform/PointerEvent.h"
#include "platform/ZoomGestureEvent.h"
#include "utilities/contourFollowing/ContourFollowing.h"
#include "utilities/transform/TransformBasis.h"
#include "utilities/triangulate/EarCutting.h"
#include "views/bspline/CirclePoint.h"
#include "vo/PublicData.h"

using platform::BitmapData;
using platform::BitmapPtr;
using platform::ImageLoader;
using platform::ImageLoadEvent;
using platform::PointerEvent;
using platform::ZoomGestureEvent;
namespace LL = LandmarkLayout;

DistortHair::DistortHair()
    : hair_(std::make_shared<platform::Node>()), dotHolder_(std::make_shared<platform::Node>()) {
    addChild(hair_);
    addChild(dotHolder_);
    dotHolder_->setVisible(false);
    // The dots follow the finger and keep their size through a zoom: drawn
    // every frame over the photo the design stage keeps, not kept with it.
    dotHolder_->setKeptApart(true);
    listen<PointerEvent>(PointerEvent::PRESS, [this](PointerEvent& e) { onPress(e); });
    if (platform::DisplayHost::supportsZoomGesture())
        listen<ZoomGestureEvent>(ZoomGestureEvent::GESTURE_ZOOM,
                                 [this](ZoomGestureEvent& e) { onZoom(e); });
}

DistortHair::~DistortHair() = default;

// --- loading ---------------------------------------------------------------

void DistortHair::setIndex(unsigned index) {
    index_ = index;
    fitted_ = false;
    setVisible(false);
    startLoad();
}

void DistortHair::startLoad() {
    if (index_ >= hairData_.hairStyle.size()) {
        qCWarning(platform::lcVanelle) << "hair style row" << index_ << "is not in the catalogue";
        loader_.reset();
        return;
    }
    // A new loader per style: the previous one, and any image it still had
    // on its way (first or second stage), goes with it.
    loader_ = std::make_unique<ImageLoader>();
    stage_ = Stage::Image;
    loader_->listen<ImageLoadEvent>(ImageLoader::COMPLETE, [this](ImageLoadEvent& e) {
        if (stage_ == Stage::Image)
            completeImage(e.bitmap());
        else
            completeMask(e.bitmap());
    });
    loader_->listen<ImageLoadEvent>(ImageLoader::IO_ERROR,
                                    [this](ImageLoadEvent& e) { failLoad(e); });
    loader_->load(hairData_.hairStyle[index_].source);
}

void DistortHair::completeImage(const BitmapPtr& image) {
    if (!image || image->isEmpty()) {
        qCWarning(platform::lcVanelle) << "hair image loaded without pixels; the hair stays hidden";
        loader_.reset();
        return;
    }
    // Opaque white under the image, so that the mask alone decides coverage.
    bmd_.reset();
    bmd_ = std::make_shared<BitmapData>(image->width(), image->height(), true, 0xFFFFFFFF);
    bmd_->draw(*image);
    stage_ = Stage::Mask;
    loader_->load(hairData_.hairStyle[index_].mask);
    // Last: a listener may choose another style at once.
    platform::Event imageLoaded(HAIR_IMAGE_LOADED, false);
    dispatchEvent(imageLoaded);
}

void DistortHair::completeMask(const BitmapPtr& loadedMask) {
    // The loader's work is done; it goes at the end of this step.
    const std::unique_ptr<ImageLoader> finished = std::move(loader_);
    if (!loadedMask || loadedMask->isEmpty() || !bmd_) {
        qCWarning(platform::lcVanelle) << "hair mask loaded without pixels; the hair stays hidden";
        return;
    }
    BitmapData mask(loadedMask->width(), loadedMask->height(), false, 0xFF000000);
    mask.draw(*loadedMask);
    if (mask.width() != bmd_->width() || mask.height() != bmd_->height())
        qCWarning(platform::lcVanelle)
            << "hair mask" << mask.width() << "x" << mask.height() << "does not match its image"
            << bmd_->width() << "x" << bmd_->height() << "; only their overlap is drawn";
    bmd_->copyChannel(mask, mask.rect(), {0, 0}, platform::Channel::Red, platform::Channel::Alpha);
    drawRestHair(mask.rect().size());
    buildOutline(mask);
    fit();
    fitted_ = true;
    setVisible(true);
    platform::Event fitted(HAIR_FITTED, false);
    dispatchEvent(fitted);
}

void DistortHair::failLoad(const ImageLoadEvent& event) {
    const std::unique_ptr<ImageLoader> failed = std::move(loader_);
    qCWarning(platform::lcVanelle)
        << "hair style not loaded, the hair stays hidden:" << event.source();
}

void DistortHair::drawRestHair(QSize maskSize) {
    auto& g = hair_->graphics();
    g.clear();
    // The drawn rectangle is the mask's: where there is no mask, nothing of
    // the image shows (and the fill draws nothing beyond the image).
    g.beginBitmapFill(bmd_, platform::Matrix{}, false, true);
    g.drawRect(0, 0, maskSize.width(), maskSize.height());
    g.endFill();
    meshDrawn_ = false;
}

void DistortHair::buildOutline(const BitmapData& mask) {
    vertexs_.clear();
    DotList dots;
    if (const auto outline = ContourFollowing::followBmdContour(mask)) {
        vertexs_ = ContourFollowing::simplify(*outline, POLYGON_STEP);
        for (const QPointF& p : ContourFollowing::simplify(*outline, DOT_STEP))
            dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    } else {
        qCWarning(platform::lcVanelle) << "hair mask has no hair; the style has no control dots";
    }
    controlDot_ = dots;
    dotHolder_->removeChildren();
    for (const auto& dot : controlDot_) dotHolder_->addChild(dot);
    distort_ = std::make_unique<Distort>(bmd_, controlDot_);
}

std::optional<platform::Matrix> DistortHair::getTransformMatrix() const {
    if (index_ >= hairData_.hairStyle.size()) return std::nullopt;
    DotList targets;
    try {
        targets = LL::pick(faceDot_, LL::HAIR_TARGET);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    for (const auto& dot : targets)
        if (!dot) return std::nullopt;
    const HairStyleRow& row = hairData_.hairStyle[index_];
    const TriPoints source{QPointF(row.p1), QPointF(row.p2), QPointF(row.p3)};
    const TriPoints dest{QPointF(targets[0]->x(), targets[0]->y()),
                         QPointF(targets[1]->x(), targets[1]->y()),
                         QPointF(targets[2]->x(), targets[2]->y())};
    return TransformBasis::calculateMatrix(source, dest);
}

void DistortHair::fit() {
    if (const auto m = getTransformMatrix()) {
        setMatrix(*m);
    } else {
        qCWarning(platform::lcVanelle)
            << "the face list has" << faceDot_.size() << "dots, too few to fit the hair to";
        setMatrix(platform::Matrix{});
    }
}

// --- reshaping ---------------------------------------------------------------

void DistortHair::setIsDotVisible(bool visible) {
    // A press already in progress goes on as it started; the mode decides
    // what the next press does.
    isDotVisible_ = visible;
    dotHolder_->setVisible(visible);
}

void DistortHair::adjustCirclePointSize(double canvasScale) {
    if (!(canvasScale > 0) || !std::isfinite(canvasScale)) return;
    const double radius = PublicData::one_cm() / (canvasScale * 8);
    double sx = 1, sy = 1;
    if (const auto m = getTransformMatrix()) {
        if (m->a != 0) sx = 1 / m->a;
        if (m->d != 0) sy = 1 / m->d;
    }
    for (const auto& dot : controlDot_) {
        if (!dot) continue;
        dot->setRadius(radius);
        // setScale keeps the position: x and y are the matrix's translation.
        dot->setScale(sx, sy);
    }
}

void DistortHair::onPress(PointerEvent& press) {
    if (!isDotVisible_) return;  // the canvas pans
    auto* host = displayHost();
    if (!host) return;
    release_ = host->pointerEvents().subscribe<PointerEvent>(
        PointerEvent::RELEASE, [this](PointerEvent&) { onRelease(); });

    const bool onDot = std::any_of(controlDot_.begin(), controlDot_.end(), [&](const auto& dot) {
        return dot.get() == press.targetNode();
    });
    if (onDot) {
        // The dot drags itself; every move bends the hair after it.
        moves_ = host->pointerEvents().subscribe<PointerEvent>(PointerEvent::MOVE,
                                                               [this](PointerEvent&) { onMove(); });
        press.stopPropagation();
        return;
    }
    if (EarCutting::isInPolygon(vertexs_, press.localPointIn(*this))) {
        draggingLayer_ = true;
        // While the whole hair moves over the still photo and make-up, it is
        // drawn over what the canvas keeps rather than into it: each step
        // then copies the kept pixels beneath instead of drawing the photo
        // and every make-up layer again where the hair was and now is.
        setKeptApart(true);
        startDrag();
        press.stopPropagation();
    }
}

void DistortHair::onMove() {
    if (!distort_) return;
    if (!meshDrawn_) {
        // From the plain picture to the mesh: everything is drawn anew.
        distort_->distortBmd(hair_->graphics());
        meshDrawn_ = true;
        return;
    }
    // Far from the dragged dot the mesh moves by tiny fractions of a pixel;
    // only the triangles that moved visibly are drawn again.
    const std::vector<QRectF> areas = distort_->calculateNewPointsBeyond(REDRAW_TOLERANCE);
    if (areas.empty()) return;
    hair_->redrawWithin([this](platform::Graphics& g) { distort_->render(g); }, areas);
}

void DistortHair::onRelease() {
    if (draggingLayer_) {
        draggingLayer_ = false;
        stopDrag();
        setKeptApart(false);
    }
    moves_.reset();
    // Last: the subscription being run is this one.
    release_.reset();
}

void DistortHair::onZoom(ZoomGestureEvent& zoom) {
    if (!isDotVisible_) return;  // the canvas zooms the photo
    const double sx = zoom.scaleX(), sy = zoom.scaleY();
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    // Scale the layer along its own axes, keeping skew and turn, about the
    // point between the fingers, which stays where it is.
    const QPointF focal = zoom.localPointIn(*this);  // hair image pixels
    const platform::Matrix scaleAboutFocal{
        sx, 0, 0, sy, focal.x() * (1 - sx), focal.y() * (1 - sy)};
    setMatrix(scaleAboutFocal.concat(matrix()));
    zoom.stopPropagation();
}

// --- tint ------------------------------------------------------------------

void DistortHair::setRedMultiplier(double value) {
    setTint(HairTint::Rgb::Red, value);
}
void DistortHair::setGreenMultiplier(double value) {
    setTint(HairTint::Rgb::Green, value);
}
void DistortHair::setBlueMultiplier(double value) {
    setTint(HairTint::Rgb::Blue, value);
}

void DistortHair::setTint(HairTint::Rgb channel, double value) {
    tintValues_[static_cast<int>(channel)] = value;
    hair_->setColorTransform(HairTint::withChannel(hair_->colorTransform(), channel, value));
}
