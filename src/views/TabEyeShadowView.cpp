/*
 * Connects the shadow style list, the channel picker, the colour wheel and the slider to the
 * shadow fields of the shared record. The three click flags in the record decide which channels a
 * colour or an opacity is written to. A style with one colour region sets the red flag itself,
 * while other styles close the wheel until the picker sends a channel. The first colour sends the
 * style event, and from then on style, colour and opacity changes are dispatched at once.
 */
#include "views/TabEyeShadowView.h"

#include <algorithm>

#include "events/ColorEvent.h"
#include "events/FillEvent.h"
#include "events/ListImageEvent.h"
#include "events/SendIdEvent.h"
#include "platform/SpinnerList.h"
#include "views/component/ConcentricCircle.h"
#include "views/component/PickColorBar.h"
#include "views/component/SectorCircle.h"
#include "views/component/SpinListEyeShadow.h"
#include "views/component/ValueSlider.h"

TabEyeShadowView::TabEyeShadowView(QWidget* parent)
    : PaletteTabView(QStringLiteral("眼影"), ProductData().eyeShadow, SLIDER_START, parent),
      caption_(makeCaption(QStringLiteral("样式"))),
      splist_(new SpinListEyeShadow(this)),
      pick_(new PickColorBar(this)) {
    // The wheel is opened by a one-region style or by a channel pick, the slider by takeColor().
    labelCircle()->setEnabled(false);
    labelSlider()->setEnabled(false);
    connect(slider(), &ValueSlider::valueChangedByUser, this, [this](double v) { sliderMoved(v); });
}

void TabEyeShadowView::creationComplete() {
    splist_->creationComplete();
    // A tab made again shows the style last chosen, without choosing it again.
    splist_->spinList()->setSelectedIndex(int(fillData().eyeShadowIndex));
    pick_->creationComplete();
    PaletteTabView::creationComplete();
    listen<ColorEvent>(ColorEvent::COLOR_CLICK, [this](ColorEvent& e) { colorChosen(e.color()); });
    listen<ListImageEvent>(ListImageEvent::EYESHADOW_CLICK, [this](ListImageEvent& e) {
        styleChosen(e.source().value_or(QString()));
    });
    listen<SendIdEvent>(SendIdEvent::CONCENTRICCIRCLE_CLICK,
                        [this](SendIdEvent& e) { channelChosen(e.id()); });
}

void TabEyeShadowView::layoutControls() {
    // Tab space: the style list down the left, the wheel on the right with
    // the picker and the slider in a row under it.
    const int m = margin();
    const int right = layoutStyleColumn(caption_, splist_);
    layoutWheelAndSlider(QRect(right, m, width() - right - m, height() - 2 * m), pick_);
}

// The checks follow the order of the steps, and the first unfinished one decides the text. After a
// colour has been chosen, a style with several regions closes the wheel again, so the hint returns
// to the channel step.
QString TabEyeShadowView::hintText() const {
    if (!styleChosen_) return QStringLiteral("先在左侧\n选一款眼影");
    if (!labelCircle()->isEnabled()) return QStringLiteral("点选下方的\n颜色通道");
    if (!isColorChoosed()) return QStringLiteral("点选色块\n上色");
    return {};
}

// With three regions the record takes the row's three colours and opacities and the wheel closes.
// Picking channel 2 then opens the wheel and shows green's opacity, and the next colour changes
// green alone.
void TabEyeShadowView::styleChosen(const QString& source) {
    FillItem& record = fillData();
    const int i = eyeData_.eyeShadowRowOf(source);
    const EyeShadowRow& row = eyeData_.eyeShadow[static_cast<size_t>(i)];
    styleChosen_ = true;
    pick_->setColorNumber(row.eyeShadowColorNumber);
    pick_->redCircle()->setColor(row.colorRed);
    pick_->greenCircle()->setColor(row.colorGreen);
    pick_->blueCircle()->setColor(row.colorBlue);
    // One region leaves nothing to pick, so red is selected here and keeps the user's current
    // colour in place of the preset. That colour is 0 before the first choice, but colorChosen()
    // replaces it before anything is dispatched.
    if (row.eyeShadowColorNumber == 1) {
        labelCircle()->setEnabled(true);
        record.isEyeShadowRedClick = true;
        record.isEyeShadowGreenClick = false;
        record.isEyeShadowBlueClick = false;
        record.eyeShadowColorRed = currentColor();
    } else {
        labelCircle()->setEnabled(false);
        labelSlider()->setEnabled(false);
        record.eyeShadowColorRed = row.colorRed;
        record.eyeShadowColorGreen = row.colorGreen;
        record.eyeShadowColorBlue = row.colorBlue;
    }
    // The slider has one value for three channels; it shows red's until channelChosen() switches
    // it.
    slider()->setValue(row.transparencyRed);
    record.eyeShadowIndex = static_cast<uint32_t>(i);
    record.eyeShadowTransparencyRed = row.transparencyRed;
    record.eyeShadowTransparencyGreen = row.transparencyGreen;
    record.eyeShadowTransparencyBlue = row.transparencyBlue;
    updateHint();
    // Before the first colour even a style with presets is only recorded; colorChosen() sends it
    // later.
    if (isColorChoosed()) dispatchFill(FillEvent::EYESHADOW_IMAGE_CLICK);
}

// The three constants differ, so at most one flag is set: id 2 selects green and clears the other
// two, and an id outside 1 to 3 clears all of them. The slider takes the picked channel's stored
// opacity, so that it shows what it is about to change. Only the wheel opens here; the slider
// waits for a colour.
void TabEyeShadowView::channelChosen(int channel) {
    FillItem& record = fillData();
    labelCircle()->setEnabled(true);
    record.isEyeShadowRedClick = channel == RED;
    record.isEyeShadowGreenClick = channel == GREEN;
    record.isEyeShadowBlueClick = channel == BLUE;
    if (channel == RED) slider()->setValue(record.eyeShadowTransparencyRed);
    if (channel == GREEN) slider()->setValue(record.eyeShadowTransparencyGreen);
    if (channel == BLUE) slider()->setValue(record.eyeShadowTransparencyBlue);
    updateHint();
}

// The colour goes to the record and to the matching picker circle together, so the picker keeps
// showing what the record holds. Channels without a flag keep their colours.
void TabEyeShadowView::colorChosen(uint32_t color) {
    FillItem& record = fillData();
    const bool first = takeColor(color);
    if (record.isEyeShadowRedClick) {
        record.eyeShadowColorRed = color;
        pick_->redCircle()->setColor(color);
    }
    if (record.isEyeShadowGreenClick) {
        record.eyeShadowColorGreen = color;
        pick_->greenCircle()->setColor(color);
    }
    if (record.isEyeShadowBlueClick) {
        record.eyeShadowColorBlue = color;
        pick_->blueCircle()->setColor(color);
    }
    // Sent after the channels are written, since listeners work from the record. The first colour
    // asks for the style, later ones for a recolour.
    dispatchFill(first ? FillEvent::EYESHADOW_IMAGE_CLICK : FillEvent::COLOR_CHANGED);
}

// Only the flagged channel's opacity changes. With green picked, moving to 0.3 sets
// eyeShadowTransparencyGreen to 0.3 and leaves red and blue as they were.
void TabEyeShadowView::sliderMoved(double value) {
    FillItem& record = fillData();
    if (record.isEyeShadowRedClick) record.eyeShadowTransparencyRed = value;
    if (record.isEyeShadowGreenClick) record.eyeShadowTransparencyGreen = value;
    if (record.isEyeShadowBlueClick) record.eyeShadowTransparencyBlue = value;
    dispatchFill(FillEvent::TRANSPARENCY_CHANGED);
}
