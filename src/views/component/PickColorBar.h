#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/WidgetDispatcher.h"
#include "views/component/ConcentricCircle.h"

// The eye shadow tab's channel picker: a caption above a row of three
// numbered circles, one per colour channel of the chosen style (1 red,
// 2 green, 3 blue). A tap on a circle rings it, erases the other rings and
// lets the circle's SendIdEvent::CONCENTRICCIRCLE_CLICK go on up to the tab.
// Until setColorNumber() is called nothing is shown; the space stays
// reserved so that the drawer's row does not jump when the circles appear.
class PickColorBar : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    static constexpr int RED = 1;
    static constexpr int GREEN = 2;
    static constexpr int BLUE = 3;

    explicit PickColorBar(QWidget* parent = nullptr);

    // Sizes the circles for the screen's density (PublicData::one_cm()),
    // makes their drawings and numbers them, and starts listening to their
    // taps. Once; later calls do nothing.
    void creationComplete();

    // Erases every ring and shows as many circles as the style has channels:
    // 2 → the caption with red and green, 3 → the caption with all three;
    // 1 (a one-channel style is coloured through red alone) or anything
    // else → nothing.
    void setColorNumber(int number);
    int colorNumber() const { return colorNumber_; }

    QLabel* txt() const { return txt_; }
    ConcentricCircle* redCircle() const { return red_; }
    ConcentricCircle* greenCircle() const { return green_; }
    ConcentricCircle* blueCircle() const { return blue_; }

    QSize sizeHint() const override;

  private:
    void eraseOtherRings(int tapped);

    QLabel* txt_;
    ConcentricCircle* red_;
    ConcentricCircle* green_;
    ConcentricCircle* blue_;
    int colorNumber_ = 0;
    bool created_ = false;
};
