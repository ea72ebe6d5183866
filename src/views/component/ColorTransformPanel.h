#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/WidgetDispatcher.h"

class ValueSlider;

// The hair colour panel: one slider per colour channel, whose value is that
// channel's multiplier for the hair (1 leaves it as drawn; up to
// HairTint::MAX_VALUE, where values above 1 lighten). A move by the user
// dispatches a bubbling ColorTransformEvent ("red_multiplier", …) with the
// new value; reset() puts all three back to 1 and dispatches nothing.
class ColorTransformPanel : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit ColorTransformPanel(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void reset();
    // The sliders' touch height (widget pixels).
    void setTouchHeight(int touchHeight);

    ValueSlider* redSld() const { return redSld_; }
    ValueSlider* greenSld() const { return greenSld_; }
    ValueSlider* blueSld() const { return blueSld_; }
    QLabel* caption() const { return caption_; }

  private:
    ValueSlider* addSlider(const QString& caption, const char* eventType);

    QLabel* caption_;
    ValueSlider* redSld_;
    ValueSlider* greenSld_;
    ValueSlider* blueSld_;
};
