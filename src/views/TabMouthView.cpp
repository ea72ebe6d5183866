/*
 * Connects a colour palette and an opacity slider to the lip fields of the fill record. Each
 * colour choice or slider move writes the record first and then dispatches a FillEvent whose type
 * tells what changed.
 */
#include "views/TabMouthView.h"

#include "events/ColorEvent.h"
#include "events/FillEvent.h"
#include "views/component/ValueSlider.h"

TabMouthView::TabMouthView(QWidget* parent)
    : PaletteTabView(QStringLiteral("嘴唇"), ProductData().mouth, SLIDER_START, parent) {
    labelSlider()->setEnabled(false);
    connect(slider(), &ValueSlider::valueChangedByUser, this, [this](double v) {
        fillData().mouthTransparency = v;
        dispatchFill(FillEvent::TRANSPARENCY_CHANGED);
    });
}

void TabMouthView::creationComplete() {
    PaletteTabView::creationComplete();
    // Registered after the base class has finished its own creation.
    listen<ColorEvent>(ColorEvent::COLOR_CLICK, [this](ColorEvent& e) { colorChosen(e.color()); });
}

void TabMouthView::layoutControls() {
    // Tab space: the wheel centred at the top, the slider as wide as the wheel under it.
    const int m = margin();
    layoutWheelAndSlider(QRect(m, m, width() - 2 * m, height() - 2 * m));
}

QString TabMouthView::hintText() const {
    // The hint is shown only until a colour has been chosen; after that it is empty.
    return isColorChoosed() ? QString() : QStringLiteral("点选色块\n上色");
}

void TabMouthView::colorChosen(uint32_t color) {
    FillItem& record = fillData();
    const bool first = takeColor(color);
    record.mouthColor = color;
    // Opacity is stored with every colour, so the record holds a valid pair even if the slider was
    // never moved.
    record.mouthTransparency = slider()->value();
    // The first colour announces the lips themselves, later ones only a change of colour.
    dispatchFill(first ? FillEvent::MOUTH_CLICK : FillEvent::COLOR_CHANGED);
}
