// The design canvas's make-up operations: building each kind's layers from
// the make-up record with layers from the pool, recolouring them, clearing.
#include <QString>

#include "events/ColorTransformEvent.h"
#include "platform/Log.h"
#include "utilities/pool/SpritePool.h"
#include "views/DesignCanvas.h"
#include "views/DistortHair.h"
#include "views/ShapeMouth.h"
#include "views/TransformEyeLash.h"
#include "views/TransformEyeLiner.h"
#include "views/TransformEyeShadow.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"

namespace LL = LandmarkLayout;

namespace {

// The record's row of a style list, or none (with a warning) when the row is
// not in the list.
template <typename Row>
const Row* rowAt(const std::vector<Row>& list, long long index, const char* what) {
    // The index is signed and wide, so a negative one is caught here before the cast below could
    // turn it into a huge position. A list of 5 rows accepts 0 to 4, and an empty list accepts
    // nothing.
    if (index < 0 || index >= static_cast<long long>(list.size())) {
        qCWarning(platform::lcVanelle) << what << "row" << index << "is not in the catalogue";
        return nullptr;
    }
    // The pointer leads into the caller's list, so it holds only as long as that list is not
    // changed.
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

// eyeSlice() reports a short list by throwing. The exception is turned into an empty list here, so
// the callers go on and build the layer without dots instead of failing halfway.
DotList DesignCanvas::eyeDotsOf(EyeSide side) const {
    try {
        return LL::eyeSlice(eyeDot_, side);
    } catch (const std::out_of_range&) {
        qCWarning(platform::lcVanelle)
            << "the eye list has" << eyeDot_.size() << "dots, too few to fit eye make-up to";
        return {};
    }
}

// The entry point for a choice made in the drawer. The applied mark set here is what
// rebuildApplied() later goes by. That rebuild calls the add functions directly, so it passes by
// the button changes and the tint reset below.
void DesignCanvas::addShape() {
    setApplied(tab_, true);
    switch (tab_) {
        case LayerKind::EyeShadow:
            addEyeShadow();
            break;
        case LayerKind::EyeLiner:
            addEyeLiner();
            break;
        case LayerKind::EyeLash:
            addEyeLash();
            break;
        case LayerKind::Mouth:
            addMouth();
            break;
        case LayerKind::Hair:
            addHair();
            // A hairstyle chosen in the drawer starts untinted: the hair
            // colour panel puts its sliders back to 1 with every choice, and
            // the hair shows what the sliders say. A rebuild keeps the tint.
            if (hair_) {
                hair_->setRedMultiplier(1);
                hair_->setGreenMultiplier(1);
                hair_->setBlueMultiplier(1);
            }
            // Disabled since construction, because there is nothing to reshape until a hair has
            // been chosen.
            hairBtn_->setEnabled(true);
            break;
    }
    contrastBtn_->setEnabled(true);
    clearBtn_->setEnabled(true);
}

// The holder is emptied before anything is checked, so a missing record or an unknown style leaves
// no eye shadow on screen rather than the previous one. Both eyes use the same source picture, and
// the mirror flag turns it round for the right eye.
void DesignCanvas::addEyeShadow() {
    holder(LayerKind::EyeShadow).removeChildren();
    if (!fillData_) return;
    const FillItem& f = *fillData_;
    const auto* row = rowAt(eyeData_.eyeShadowStyle, f.eyeShadowIndex, "eye shadow style");
    if (!row) return;
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        auto layer = SpritePool::getTransformEyeShadow();
        if (!layer) return;
        // Remembered so that setColor(), setTransparency() and the blend change during a drag can
        // reach the layer without building it again.
        eyeShadow_[sideIndex(side)] = layer;
        layer->setEyeDot(eyeDotsOf(side));
        // The shape and its mask get separate lists, but the dots in them are shared, so a moved
        // dot is moved for both.
        layer->setEyeMaskDot(eyeDotsOf(side));
        layer->setIsMirror(side == EyeSide::Right);
        layer->setSource(row->source);
        layer->setColorRed(f.eyeShadowColorRed);
        layer->setColorGreen(f.eyeShadowColorGreen);
        layer->setColorBlue(f.eyeShadowColorBlue);
        layer->setTransparencyRed(f.eyeShadowTransparencyRed);
        layer->setTransparencyGreen(f.eyeShadowTransparencyGreen);
        layer->setTransparencyBlue(f.eyeShadowTransparencyBlue);
        holder(LayerKind::EyeShadow).addChild(layer);
    }
}

// Built like the eye shadow, one layer per eye from one source, but with a single colour and
// opacity and a blur.
void DesignCanvas::addEyeLiner() {
    holder(LayerKind::EyeLiner).removeChildren();
    if (!fillData_) return;
    const FillItem& f = *fillData_;
    const auto* row = rowAt(eyeData_.eyeLinerStyle, f.eyeLinerIndex, "eye liner style");
    if (!row) return;
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        auto layer = SpritePool::getTransformEyeLiner();
        if (!layer) return;
        eyeLiner_[sideIndex(side)] = layer;
        layer->setIsMirror(side == EyeSide::Right);
        layer->setEyeDot(eyeDotsOf(side));
        layer->setSource(row->source);
        layer->setColor(f.eyeLinerColor);
        layer->setTransparency(f.eyeLinerTransparency);
        layer->setBlur(f.eyeLinerBlur);
        holder(LayerKind::EyeLiner).addChild(layer);
    }
}

// The two halves are looked up independently, and a failed lookup does not end the build as it
// does for the other eye kinds. With upper index 2 and lower index -1, each eye gets the upper
// picture of row 2 and no lower one.
void DesignCanvas::addEyeLash() {
    holder(LayerKind::EyeLash).removeChildren();
    if (!fillData_) return;
    const FillItem& f = *fillData_;
    // -1: that half has no style chosen and gets no picture.
    std::optional<QString> upper, lower;
    // -1 is a valid choice here, so it is sorted out before rowAt(), which would log a warning for
    // it.
    if (f.eyeLashIndex != -1) {
        if (const auto* row = rowAt(eyeData_.eyeLashStyle, f.eyeLashIndex, "upper lash style"))
            upper = row->source;
    }
    if (f.lowerEyeLashIndex != -1) {
        if (const auto* row =
                rowAt(eyeData_.lowerEyeLashStyle, f.lowerEyeLashIndex, "lower lash style"))
            lower = row->source;
    }
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        auto layer = SpritePool::getTransformEyeLash();
        if (!layer) return;
        eyeLash_[sideIndex(side)] = layer;
        // Both halves are passed on even when empty, so that choosing no style reaches the layer
        // too.
        layer->setUpperSource(upper);
        layer->setLowerSource(lower);
        layer->setEyeDot(eyeDotsOf(side));
        layer->setIsMirror(side == EyeSide::Right);
        layer->setColor(f.eyeLashColor);
        layer->setTransparency(f.eyeLashTransparency);
        holder(LayerKind::EyeLash).addChild(layer);
    }
}

// There is no style row to look up: the shape comes from the mouth dots alone, and the record
// gives only colour and opacity.
void DesignCanvas::addMouth() {
    holder(LayerKind::Mouth).removeChildren();
    if (!fillData_) return;
    auto layer = SpritePool::getMouth();
    if (!layer) return;
    mouth_ = layer;
    // The dots first: every colour and opacity redraws the shape from them.
    layer->setMouthDot(mouthDot_);
    layer->setColor(fillData_->mouthColor);
    layer->setTransparency(fillData_->mouthTransparency);
    // At the holder's origin the layer's coordinates coincide with the holder's, which are photo
    // pixels.
    layer->setPosition(0, 0);
    holder(LayerKind::Mouth).addChild(layer);
}

void DesignCanvas::addHair() {
    holder(LayerKind::Hair).removeChildren();
    if (!fillData_) return;
    // Only the check matters here, since the layer takes the index and not the row. It must come
    // before the cast to unsigned below, which would turn -1 into 4294967295.
    if (!rowAt(hairData_.hairStyle, fillData_->hairIndex, "hair style")) return;
    auto layer = SpritePool::getHair();
    if (!layer) return;
    // The same layer keeps the subscription it has, so this comparison must come before hair_ is
    // overwritten. Subscribing before setIndex() starts the load means that the fitted event
    // cannot be missed.
    if (layer != hair_) {
        // Once fitted, the dots take their size for the present zoom.
        hairFitted_ = layer->subscribe(DistortHair::HAIR_FITTED,
                                       [this](platform::Event&) { fitHairDotsToZoom(); });
    }
    hair_ = layer;
    // The hair ends at the photo's edges, as in the snapshot; its dots do
    // not, so that one dragged off the photo can be brought back.
    layer->hair().setMask(photoClip_);
    // The mask has to be in the canvas to share its coordinates. It is added once, and later
    // builds find it already there.
    if (photoClip_->parent() != &stage_->movingCanvas())
        stage_->movingCanvas().addChild(photoClip_);
    // The index starts the load; the face dots are read when it completes.
    // The tint and the reshaping mode stay as they were.
    layer->setIndex(static_cast<unsigned>(fillData_->hairIndex));
    layer->setFaceDot(faceDot_);
    holder(LayerKind::Hair).addChild(layer);
}

// The button's label is the only record of the mode: the "头发变形" label means reshaping is off, so a
// press shows the dots and changes the label to "确定调整". Any other code that sets the label would
// change what the next press does.
void DesignCanvas::toggleHairReshaping() {
    const bool turnOn = hairBtn_->label() == QString::fromUtf8(HAIR_BUTTON_LABEL);
    if (hair_) hair_->setIsDotVisible(turnOn);
    hairBtn_->setLabel(QString::fromUtf8(turnOn ? HAIR_CONFIRM_LABEL : HAIR_BUTTON_LABEL));
}

// Runs when a hair has been fitted and on each zoom while hair is applied. The canvas scale is
// read afresh, so neither caller has to pass it.
void DesignCanvas::fitHairDotsToZoom() {
    if (hair_) hair_->adjustCirclePointSize(stage_->movingCanvas().scaleX());
}

namespace {

// One handler per layer type, for visitCurrentLayers.
template <typename... Handlers>
struct ForEachType : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

// Each branch passes the visitor a layer of its concrete type, and all branches are compiled
// whichever kind is asked for. A visitor must therefore accept all four make-up types, but needs
// no handler for the hair.
template <typename Visitor>
void DesignCanvas::visitCurrentLayers(LayerKind kind, Visitor&& visit) {
    const auto each = [&](auto& layers) {
        // An entry is null until that eye's layer has first been built.
        for (const auto& layer : layers)
            if (layer) visit(*layer);
    };
    switch (kind) {
        case LayerKind::EyeShadow:
            each(eyeShadow_);
            break;
        case LayerKind::EyeLiner:
            each(eyeLiner_);
            break;
        case LayerKind::EyeLash:
            each(eyeLash_);
            break;
        case LayerKind::Mouth:
            if (mouth_) visit(*mouth_);
            break;
        case LayerKind::Hair:
            break;  // the hair is tinted by its multipliers
    }
}

// Changes the existing layers in place, with no new layer from the pool and no source set again.
// The selected tab picks the kind, and the layer's type then picks the handler below.
void DesignCanvas::setColor() {
    if (!fillData_) return;
    const FillItem& f = *fillData_;
    visitCurrentLayers(tab_, ForEachType{
                                 [&](TransformEyeShadow& l) {
                                     l.setColorRed(f.eyeShadowColorRed);
                                     l.setColorGreen(f.eyeShadowColorGreen);
                                     l.setColorBlue(f.eyeShadowColorBlue);
                                 },
                                 [&](TransformEyeLiner& l) { l.setColor(f.eyeLinerColor); },
                                 [&](TransformEyeLash& l) { l.setColor(f.eyeLashColor); },
                                 [&](ShapeMouth& l) { l.setColor(f.mouthColor); },
                             });
}

// The opacity counterpart of setColor(). The eye shadow has three separate opacities where the
// other kinds have one.
void DesignCanvas::setTransparency() {
    if (!fillData_) return;
    const FillItem& f = *fillData_;
    visitCurrentLayers(tab_,
                       ForEachType{
                           [&](TransformEyeShadow& l) {
                               l.setTransparencyRed(f.eyeShadowTransparencyRed);
                               l.setTransparencyGreen(f.eyeShadowTransparencyGreen);
                               l.setTransparencyBlue(f.eyeShadowTransparencyBlue);
                           },
                           [&](TransformEyeLiner& l) { l.setTransparency(f.eyeLinerTransparency); },
                           [&](TransformEyeLash& l) { l.setTransparency(f.eyeLashTransparency); },
                           [&](ShapeMouth& l) { l.setTransparency(f.mouthTransparency); },
                       });
}

// The channel names are compared by content, not by address. An unknown name changes nothing and
// is logged with its explicit length, because a string_view need not end in a null character.
void DesignCanvas::setColorTransform(std::string_view type, double value) {
    if (!hair_) return;  // no hair added on this canvas yet
    if (type == ColorTransformEvent::RED_MULTIPLIER)
        hair_->setRedMultiplier(value);
    else if (type == ColorTransformEvent::GREEN_MULTIPLIER)
        hair_->setGreenMultiplier(value);
    else if (type == ColorTransformEvent::BLUE_MULTIPLIER)
        hair_->setBlueMultiplier(value);
    else
        qCWarning(platform::lcVanelle)
            << "unknown hair colour channel"
            << QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
}

// Takes the layers off the screen but keeps the pointers to them and the record's values. The
// marks must be cleared as well, or rebuildApplied() would bring the make-up back the next time a
// view is added.
void DesignCanvas::clearAll() {
    for (const auto& h : holders_) h->removeChildren();
    applied_.fill(false);
    contrastBtn_->setEnabled(false);
    clearBtn_->setEnabled(false);
}

// Only layers now in their holder count, so cleared or replaced ones cannot hold up the answer,
// and a canvas without layers is settled. The mouth is not asked, because it is drawn from its
// dots.
bool DesignCanvas::layersSettled() const {
    const auto inHolder = [this](LayerKind kind, const platform::Node* layer) {
        return layer && layer->parent() == &holder(kind);
    };
    for (const auto& l : eyeShadow_)
        if (inHolder(LayerKind::EyeShadow, l.get()) &&
            (!l->visible() || l->eyeShadowOrigin().isLoading()))
            return false;
    for (const auto& l : eyeLiner_)
        if (inHolder(LayerKind::EyeLiner, l.get()) &&
            (!l->visible() || l->eyeLinerOrigin().isLoading()))
            return false;
    // One lash layer has two pictures, and both must have finished loading.
    for (const auto& l : eyeLash_)
        if (inHolder(LayerKind::EyeLash, l.get()) &&
            (!l->visible() || l->upperEyeLashOrigin().isLoading() ||
             l->lowerEyeLashOrigin().isLoading()))
            return false;
    if (inHolder(LayerKind::Hair, hair_.get()) && (!hair_->visible() || hair_->isLoading()))
        return false;
    return true;
}

// The order of these calls does not affect what covers what, because each kind has its own holder
// and the holders' order is fixed. Kinds not applied are skipped, so a fresh canvas does nothing
// here.
void DesignCanvas::rebuildApplied() {
    if (isApplied(LayerKind::EyeShadow)) addEyeShadow();
    if (isApplied(LayerKind::EyeLiner)) addEyeLiner();
    if (isApplied(LayerKind::EyeLash)) addEyeLash();
    if (isApplied(LayerKind::Mouth)) addMouth();
    if (isApplied(LayerKind::Hair)) addHair();
}

// Called with Multiply on press and Custom on release, for both eyes. Without an applied eye
// shadow there is nothing to switch.
void DesignCanvas::setEyeShadowBlend(platform::BlendMode mode) {
    if (!isApplied(LayerKind::EyeShadow)) return;
    for (const auto& layer : eyeShadow_)
        if (layer) layer->setBlendMode(mode);
}
