/*
 * Builds a caption and three sliders in a column, and turns each slider's user signal into an
 * event dispatched from the panel itself, so listeners attach here.
 */
#include "views/component/ColorTransformPanel.h"

#include <QVBoxLayout>

#include "events/ColorTransformEvent.h"
#include "views/HairTint.h"
#include "views/component/ValueSlider.h"

ColorTransformPanel::ColorTransformPanel(QWidget* parent)
    : QWidget(parent), WidgetDispatcher(this), caption_(new QLabel(QStringLiteral("发色"), this)) {
    resize(300, 150);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(caption_);
    redSld_ = addSlider(QStringLiteral("红"), ColorTransformEvent::RED_MULTIPLIER);
    greenSld_ = addSlider(QStringLiteral("绿"), ColorTransformEvent::GREEN_MULTIPLIER);
    blueSld_ = addSlider(QStringLiteral("蓝"), ColorTransformEvent::BLUE_MULTIPLIER);
    column->addWidget(redSld_);
    column->addWidget(greenSld_);
    column->addWidget(blueSld_);
    // Must follow the three addSlider() calls: reset() dereferences the slider pointers, which are
    // unset until then.
    reset();
}

// The lambda keeps eventType as a bare pointer, so the string must outlive the slider.
ValueSlider* ColorTransformPanel::addSlider(const QString& caption, const char* eventType) {
    auto* slider =
        new ValueSlider(caption, 0, HairTint::MAX_VALUE, 0.01, ValueSlider::Shown::Multiplier,
                        ValueSlider::Arrangement::Inline, this);
    connect(slider, &ValueSlider::valueChangedByUser, this, [this, eventType](double value) {
        ColorTransformEvent event(eventType, value);
        dispatchEvent(event);
    });
    return slider;
}

QSize ColorTransformPanel::sizeHint() const {
    return layout()->sizeHint();
}

// Stays silent because only valueChangedByUser is wired to dispatchEvent().
void ColorTransformPanel::reset() {
    for (ValueSlider* s : {redSld_, greenSld_, blueSld_}) s->setValue(1);
}

void ColorTransformPanel::setTouchHeight(int touchHeight) {
    for (ValueSlider* s : {redSld_, greenSld_, blueSld_}) s->setTouchHeight(touchHeight);
    // sizeHint() comes from the layout, so parent layouts must be told to ask again.
    updateGeometry();
}
