#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/DisplayHost.h"
#include "views/component/ConcentricCircleCreater.h"

// One channel circle of the colour picker, as a square control: a
// ConcentricCircleCreater drawn centred in the widget on a transparent
// background. The whole widget is the touch target, so that a circle
// smaller than a fingertip stays easy to hit; a disabled circle ignores
// taps and is drawn faded. Lengths are widget (= stage) pixels.
//
// The drawing is made by creationComplete(). Colours and the channel number
// set before then are kept and given to the drawing when it is made.
class ConcentricCircle : public platform::DisplayHost {
    Q_OBJECT
  public:
    static constexpr uint32_t DEFAULT_INNER_COLOR = 0xCCCCCC;

    explicit ConcentricCircle(QWidget* parent = nullptr);

    // The diameter of the drawn ring (R = 0.5 · d, r = 0.4 · d), read at
    // creationComplete(). Unset, the widget's shorter side is taken.
    void setCircleSize(double diameter);
    double circleSize() const;

    // Makes the drawing (once; later calls do nothing).
    void creationComplete();

    void setInnerColor(uint32_t color);
    void setColor(uint32_t color);
    uint32_t color() const;
    void setCircleId(int id);
    int circleId() const { return circleId_; }
    // Erases the ring.
    void clear();
    bool isRinged() const;

    // Null before creationComplete().
    ConcentricCircleCreater* drawing() const { return drawing_.get(); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void placeDrawing();

    std::optional<double> diameter_;
    uint32_t innerColor_ = DEFAULT_INNER_COLOR;
    bool colorSet_ = false;
    int circleId_ = 0;
    bool idSet_ = false;
    std::shared_ptr<ConcentricCircleCreater> drawing_;
};
