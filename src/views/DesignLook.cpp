/*
 * Turns a look into the same steps a user's taps would cause: fill the shared record, select the
 * tab, dispatch an event from the navigator. The pane's listeners then hand the record to the
 * canvas and run the matching operation. Those listeners are registered in
 * DesignPane::creationComplete, so a look applied earlier reaches none of them.
 */
#include "views/DesignLook.h"

#include "events/ColorTransformEvent.h"
#include "events/FillEvent.h"
#include "platform/Log.h"
#include "platform/TabbedNavigator.h"
#include "views/DesignPane.h"
#include "vo/EyeData.h"

namespace DesignLookDriver {

void selectTab(DesignPane& pane, LayerKind kind) {
    // Tabs are added in the order of kLayerKinds, so a kind's index is also its tab's index.
    pane.moveNavigator()->setSelectedIndex(static_cast<int>(indexOf(kind)));
}

void send(DesignPane& pane, FillItem& record, LayerKind kind, const char* type) {
    // The tab must come first: a build event doesn't say which kind to build, and the canvas goes
    // by the selected tab.
    selectTab(pane, kind);
    FillEvent event(type, record);
    pane.moveNavigator()->dispatchEvent(event);
}

void sendHairTint(DesignPane& pane, const char* type, double value) {
    selectTab(pane, LayerKind::Hair);
    ColorTransformEvent event(type, value);
    pane.moveNavigator()->dispatchEvent(event);
}

void apply(DesignPane& pane, FillItem& record, const DesignLook& look) {
    if (const auto& s = look.eyeShadow) {
        record.eyeShadowIndex = s->style;
        record.eyeShadowColorRed = s->colors[0];
        record.eyeShadowColorGreen = s->colors[1];
        record.eyeShadowColorBlue = s->colors[2];
        record.eyeShadowTransparencyRed = s->opacities[0];
        record.eyeShadowTransparencyGreen = s->opacities[1];
        record.eyeShadowTransparencyBlue = s->opacities[2];
        send(pane, record, LayerKind::EyeShadow, FillEvent::EYESHADOW_IMAGE_CLICK);
    }
    if (const auto& l = look.eyeLiner) {
        const EyeData eyes;
        record.eyeLinerIndex = l->style;
        record.eyeLinerColor = l->color;
        record.eyeLinerTransparency = l->opacity;
        // For a style outside the catalogue the blur keeps its previous value in the record, and
        // the event is still sent.
        if (l->style < eyes.eyeLiner.size()) {
            record.eyeLinerBlur = eyes.eyeLiner[l->style].blur;
        } else {
            qCWarning(platform::lcVanelle)
                << "look names eye liner style" << l->style << "which is not in the catalogue";
        }
        send(pane, record, LayerKind::EyeLiner, FillEvent::EYELINER_IMAGE_CLICK);
    }
    if (const auto& l = look.eyeLash) {
        // Once chosen, a lash index stays a valid style for the process.
        if (l->upper != -1) record.eyeLashIndex = l->upper;
        if (l->lower != -1) record.lowerEyeLashIndex = l->lower;
        record.eyeLashColor = l->color;
        record.eyeLashTransparency = l->opacity;
        send(pane, record, LayerKind::EyeLash, FillEvent::EYELASH_IMAGE_CLICK);
    }
    if (const auto& m = look.lips) {
        record.mouthColor = m->color;
        record.mouthTransparency = m->opacity;
        send(pane, record, LayerKind::Mouth, FillEvent::MOUTH_CLICK);
    }
    if (const auto& h = look.hair) {
        record.hairIndex = h->style;
        send(pane, record, LayerKind::Hair, FillEvent::HAIR_IMAGE_CLICK);
        // The hair layer keeps its multipliers across style changes, so even an untinted 1, 1, 1
        // is sent, replacing an earlier look's tint.
        sendHairTint(pane, ColorTransformEvent::RED_MULTIPLIER, h->tint[0]);
        sendHairTint(pane, ColorTransformEvent::GREEN_MULTIPLIER, h->tint[1]);
        sendHairTint(pane, ColorTransformEvent::BLUE_MULTIPLIER, h->tint[2]);
    }
}

}  // namespace DesignLookDriver
