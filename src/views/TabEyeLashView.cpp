/*
 * Connects two lash lists, the colour wheel and the opacity slider to the lash fields of the
 * shared record. Use runs in steps: a style enables the wheel, a colour enables the slider, and
 * the first colour sends the event that asks for the lashes. From then on a new style, colour or
 * opacity is written to the record and sent at once. The upper and lower lists write separate
 * indices but share one colour and one opacity.
 */
#include "views/TabEyeLashView.h"

#include <algorithm>

#include "events/ColorEvent.h"
#include "events/FillEvent.h"
#include "events/ListImageEvent.h"
#include "platform/SpinnerList.h"
#include "views/component/SpinListLowerEyeLash.h"
#include "views/component/SpinListUpperEyeLash.h"
#include "views/component/ValueSlider.h"

TabEyeLashView::TabEyeLashView(QWidget* parent)
    : PaletteTabView(QStringLiteral("睫毛"), ProductData().eyeLash, SLIDER_START, parent),
      upperCaption_(makeCaption(QStringLiteral("上睫毛"))),
      upperlist_(new SpinListUpperEyeLash(this)),
      lowerCaption_(makeCaption(QStringLiteral("下睫毛"))),
      lowerlist_(new SpinListLowerEyeLash(this)) {
    // Both groups start closed: styleChosen() opens the wheel and takeColor() opens the slider.
    labelCircle()->setEnabled(false);
    labelSlider()->setEnabled(false);
    connect(slider(), &ValueSlider::valueChangedByUser, this, [this](double v) {
        fillData().eyeLashTransparency = v;
        dispatchFill(FillEvent::TRANSPARENCY_CHANGED);
    });
}

// The lists are completed before a row is selected in them. A negative index means that no style
// was chosen for that lid, and its list is left as it is. The listeners come last, after the old
// choices are restored.
void TabEyeLashView::creationComplete() {
    upperlist_->creationComplete();
    lowerlist_->creationComplete();
    // A tab made again shows the styles last chosen, without choosing them again.
    if (fillData().eyeLashIndex >= 0)
        upperlist_->spinList()->setSelectedIndex(fillData().eyeLashIndex);
    if (fillData().lowerEyeLashIndex >= 0)
        lowerlist_->spinList()->setSelectedIndex(fillData().lowerEyeLashIndex);
    PaletteTabView::creationComplete();
    listen<ColorEvent>(ColorEvent::COLOR_CLICK, [this](ColorEvent& e) { colorChosen(e.color()); });
    listen<ListImageEvent>(ListImageEvent::UPPEREYELASH_CLICK, [this](ListImageEvent& e) {
        styleChosen(&FillItem::eyeLashIndex, eyeData_.mascaraRowOf(e.source().value_or(QString())));
    });
    listen<ListImageEvent>(ListImageEvent::LOWEREYELASH_CLICK, [this](ListImageEvent& e) {
        styleChosen(&FillItem::lowerEyeLashIndex,
                    eyeData_.lowerMascaraRowOf(e.source().value_or(QString())));
    });
}

void TabEyeLashView::layoutControls() {
    // Tab space: the two lists one above the other down the left (1.6 and
    // 1.7 list widths high, less where the height does not allow it), the
    // wheel and the slider on the right.
    const int m = margin();
    const int listWidth = int(0.2 * width());
    const int captionHeight = upperCaption_->sizeHint().height();
    const int room = height() - 2 * m - 2 * captionHeight - m;
    // The lists want 1.6 + 1.7 = 3.3 list widths together. With a list width of 80 that is 264
    // pixels; if only 132 are free, fit is 0.5 and the heights become 64 and 68 in place of 128
    // and 136. With no room left fit falls to 0 or below, and each height is held at 1.
    const double fit = std::min(1.0, room / (3.3 * listWidth));
    const int upperHeight = std::max(1, int(1.6 * listWidth * fit));
    const int lowerHeight = std::max(1, int(1.7 * listWidth * fit));
    upperCaption_->setGeometry(m, m, listWidth, captionHeight);
    upperlist_->setGeometry(m, m + captionHeight, listWidth, upperHeight);
    const int lowerTop = m + captionHeight + upperHeight + m;
    lowerCaption_->setGeometry(m, lowerTop, listWidth, captionHeight);
    lowerlist_->setGeometry(m, lowerTop + captionHeight, listWidth, lowerHeight);
    const int right = m + listWidth + m;
    layoutWheelAndSlider(QRect(right, m, width() - right - m, height() - 2 * m));
}

QString TabEyeLashView::hintText() const {
    if (!labelCircle()->isEnabled()) return QStringLiteral("先在左侧\n选一款睫毛");
    if (!isColorChoosed()) return QStringLiteral("点选色块\n上色");
    return {};
}

// The member pointer selects which index is written, so both lists share this code. Until a colour
// is chosen, currentColor() is still 0 and nothing is dispatched; colorChosen() overwrites that 0
// before the first event goes out.
void TabEyeLashView::styleChosen(int32_t FillItem::*index, int row) {
    FillItem& record = fillData();
    labelCircle()->setEnabled(true);
    record.*index = row;
    record.eyeLashColor = currentColor();
    record.eyeLashTransparency = slider()->value();
    // Must follow the enabling of the wheel, which hintText() checks first.
    updateHint();
    if (isColorChoosed()) dispatchFill(FillEvent::EYELASH_IMAGE_CLICK);
}

void TabEyeLashView::colorChosen(uint32_t color) {
    FillItem& record = fillData();
    // takeColor() runs before dispatchFill(), as the hint refreshed there disappears only once a
    // colour counts as chosen.
    const bool first = takeColor(color);
    record.eyeLashColor = color;
    record.eyeLashTransparency = slider()->value();
    // The first colour sends the same event as a style change, because no earlier style choice in
    // this tab was dispatched; later colours only ask for a recolour.
    dispatchFill(first ? FillEvent::EYELASH_IMAGE_CLICK : FillEvent::COLOR_CHANGED);
}
