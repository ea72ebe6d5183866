/*
 * Maps a real range onto an integer QSlider and shows the current value as text. The slider holds
 * the only copy of the value, as a count of steps above the minimum; stepsOf() converts to it and
 * value() converts back. Every change of that count refreshes the label through one connection,
 * which also reports the change unless setValue() has raised settingValue_.
 */
#include "views/component/ValueSlider.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// A slider whose track answers a press by taking the handle to it at once
// (Qt's own would only page towards it), then follows the drag.
class ValueSlider::Track : public QSlider {
  public:
    explicit Track(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // Centre the handle under the press, then let the press grab it.
            const int span = width() - handle.width();
            // Position of the handle's left edge, which runs from 0 to the track width less the
            // handle. On a 200 wide track with a 20 wide handle, a press at 100 gives 90 of 180,
            // the middle of the range.
            const int x = int(std::lround(event->position().x())) - handle.width() / 2;
            setSliderPosition(QStyle::sliderValueFromPosition(
                minimum(), maximum(), x, std::max(1, span), option.upsideDown));
            // Makes the slider position the value before the base class handles the press, so the
            // handle is already under the pointer when the drag begins.
            triggerAction(SliderMove);
        }
        QSlider::mousePressEvent(event);
    }
};

// A maximum below the minimum collapses the range to the minimum, and a step that is not positive
// becomes 0.01, so stepsOf() never divides by zero.
ValueSlider::ValueSlider(const QString& caption, double minimum, double maximum, double step,
                         Shown shown, Arrangement arrangement, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      step_(step > 0 ? step : 0.01),
      shown_(shown),
      caption_(new QLabel(caption, this)),
      slider_(new Track(this)),
      valueLabel_(new QLabel(this)) {
    if (arrangement == Arrangement::Inline) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(caption_);
        row->addWidget(slider_, 1);
        row->addWidget(valueLabel_);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* labels = new QHBoxLayout;
        labels->addWidget(caption_);
        labels->addStretch(1);
        labels->addWidget(valueLabel_);
        column->addLayout(labels);
        column->addWidget(slider_);
    }
    // A range from 0 to 1 with a step of 0.01 becomes 0 to 100.
    slider_->setRange(0, stepsOf(maximum_));
    slider_->setSingleStep(1);
    // A page is a tenth of the range, at least one step: 30 steps for 0 to 3 by 0.01.
    slider_->setPageStep(std::max(1, stepsOf(minimum_ + (maximum_ - minimum_) / 10)));
    slider_->setCursor(Qt::PointingHandCursor);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the longest value, so the slider does not jump as it changes.
    valueLabel_->setMinimumWidth(
        valueLabel_->fontMetrics().horizontalAdvance(shown_ == Shown::Percent ? "100%" : "3.00"));
    // The label is updated first, so a listener that reads it finds the new text.
    connect(slider_, &QSlider::valueChanged, this, [this] {
        showValue();
        if (!settingValue_) emit valueChangedByUser(value());
    });
    showValue();
}

// Clamping comes before rounding, so the result stays within the slider's range. From 0 to 1 by
// 0.05, a value of 0.33 gives 7 steps, which value() reads back as 0.35.
int ValueSlider::stepsOf(double value) const {
    return int(std::lround((std::clamp(value, minimum_, maximum_) - minimum_) / step_));
}

// The cap matters when the range is not a whole number of steps: 0 to 1 by 0.6 rounds to 2 steps,
// which would read 1.2.
double ValueSlider::value() const {
    return std::min(maximum_, minimum_ + slider_->value() * step_);
}

// NaN and infinities leave the value as it was. The flag works because the slider emits
// valueChanged inside its own setValue() call, before the flag is lowered.
void ValueSlider::setValue(double value) {
    if (!std::isfinite(value)) return;
    settingValue_ = true;
    slider_->setValue(stepsOf(value));
    settingValue_ = false;
    showValue();
}

void ValueSlider::setTouchHeight(int touchHeight) {
    slider_->setMinimumHeight(touchHeight);
    updateGeometry();
}

void ValueSlider::showValue() {
    const double v = value();
    valueLabel_->setText(shown_ == Shown::Percent ? QStringLiteral("%1%").arg(std::lround(v * 100))
                                                  : QString::number(v, 'f', 2));
}
