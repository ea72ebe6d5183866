#pragma once

#include <QLabel>
#include <QSlider>
#include <QString>
#include <QWidget>

// A horizontal slider for a real value (an opacity from 0 to 1, a hair colour
// multiplier from 0 to 3): a caption on the left, the slider, and the value
// on the right. The slider moves in whole steps of `step`; a press anywhere
// on its track takes the handle there, so a finger need not hit the handle.
// Only the user's moves are reported: setValue() is silent, as a tab setting
// a style's preset must not count as the user's choice.
class ValueSlider : public QWidget {
    Q_OBJECT
  public:
    enum class Shown { Percent, Multiplier };
    // Inline: caption, track and value in one row. Stacked: caption and value
    // in a row above a track as wide as the control, for narrow places.
    enum class Arrangement { Inline, Stacked };

    ValueSlider(const QString& caption, double minimum, double maximum, double step,
                Shown shown = Shown::Percent, Arrangement arrangement = Arrangement::Inline,
                QWidget* parent = nullptr);

    double value() const;
    // Clamped to the range and rounded to a step; emits nothing.
    void setValue(double value);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double step() const { return step_; }

    QSlider* slider() const { return slider_; }
    QLabel* caption() const { return caption_; }
    QLabel* valueLabel() const { return valueLabel_; }

    // Makes the track at least `touchHeight` pixels high, a comfortable
    // touch target (the tabs give 0.75 cm); sizeHint() then includes it.
    void setTouchHeight(int touchHeight);

  signals:
    // After each change the user made (drag, press on the track, wheel, keys).
    void valueChangedByUser(double value);

  private:
    class Track;
    int stepsOf(double value) const;
    void showValue();

    double minimum_, maximum_, step_;
    Shown shown_;
    QLabel* caption_;
    QSlider* slider_;
    QLabel* valueLabel_;
    bool settingValue_ = false;
};
