/*
 * Connects the liner style list, the colour wheel and the opacity slider to the liner fields of
 * the shared record. A style opens the wheel and is only recorded at first; the first colour opens
 * the slider and sends the style event. After that each change of style, colour or opacity is
 * dispatched as it happens.
 */
#include "views/TabEyeLinerView.h"

#include <algorithm>

#include "events/ColorEvent.h"
#include "events/FillEvent.h"
#include "events/ListImageEvent.h"
#include "platform/SpinnerList.h"
#include "views/component/SpinListEyeLiner.h"
#include "views/component/ValueSlider.h"

TabEyeLinerView::TabEyeLinerView(QWidget* parent)
    : PaletteTabView(QStringLiteral("眼线"), ProductData().eyeLiner, SLIDER_START, parent),
      caption_(makeCaption(QStringLiteral("样式"))),
      splist_(new SpinListEyeLiner(this)) {
    // Closed until used in order: styleChosen() opens the wheel, takeColor() the slider.
    labelCircle()->setEnabled(false);
    labelSlider()->setEnabled(false);
    connect(slider(), &ValueSlider::valueChangedByUser, this, [this](double v) {
        fillData().eyeLinerTransparency = v;
        dispatchFill(FillEvent::TRANSPARENCY_CHANGED);
    });
}

void TabEyeLinerView::creationComplete() {
    splist_->creationComplete();
    // A tab made again shows the style last chosen, without choosing it again.
    splist_->spinList()->setSelectedIndex(int(fillData().eyeLinerIndex));
    PaletteTabView::creationComplete();
    listen<ColorEvent>(ColorEvent::COLOR_CLICK, [this](ColorEvent& e) { colorChosen(e.color()); });
    listen<ListImageEvent>(ListImageEvent::EYELINER_CLICK, [this](ListImageEvent& e) {
        styleChosen(e.source().value_or(QString()));
    });
}

void TabEyeLinerView::layoutControls() {
    // Tab space: the style list down the left, the wheel and the slider on the right.
    const int m = margin();
    // The column's return value is the x where the free room starts, so the wheel's area runs from
    // there to one margin before the right edge.
    const int right = layoutStyleColumn(caption_, splist_);
    layoutWheelAndSlider(QRect(right, m, width() - right - m, height() - 2 * m));
}

QString TabEyeLinerView::hintText() const {
    if (!labelCircle()->isEnabled()) return QStringLiteral("先在左侧\n选一款眼线");
    if (!isColorChoosed()) return QStringLiteral("点选色块\n上色");
    return {};
}

// The row found for the source is both the stored index and the place the blur is read from, so
// the two always belong together. Before any colour is chosen the record holds colour 0, but no
// event is sent with it.
void TabEyeLinerView::styleChosen(const QString& source) {
    FillItem& record = fillData();
    labelCircle()->setEnabled(true);
    const int i = eyeData_.eyeLinerRowOf(source);
    record.eyeLinerIndex = static_cast<uint32_t>(i);
    record.eyeLinerColor = currentColor();
    record.eyeLinerTransparency = slider()->value();
    record.eyeLinerBlur = eyeData_.eyeLiner[static_cast<size_t>(i)].blur;
    updateHint();
    if (isColorChoosed()) dispatchFill(FillEvent::EYELINER_IMAGE_CLICK);
}

void TabEyeLinerView::colorChosen(uint32_t color) {
    FillItem& record = fillData();
    const bool first = takeColor(color);
    record.eyeLinerColor = color;
    record.eyeLinerTransparency = slider()->value();
    // The first colour delivers the style that styleChosen() held back; later ones change the
    // colour alone.
    dispatchFill(first ? FillEvent::EYELINER_IMAGE_CLICK : FillEvent::COLOR_CHANGED);
}
