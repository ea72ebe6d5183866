#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/WidgetDispatcher.h"
#include "vo/FillItem.h"
#include "vo/ProductData.h"

class SectorCircle;
class ValueSlider;

// What the make-up tabs of the drawer share: a colour wheel in its group
// (`label_circle`), an opacity slider in its group (`label_slider`), the count
// of colours chosen and the last of them, and a hint in the wheel's hole that
// says what to do next while the wheel or the slider is still closed.
//
// A tab is made each time it is selected and builds its controls once it has
// its size (the drawer's content area, widget pixels); "the screen width" the
// controls are measured on is the tab's width, which is the drawer's, so that
// a wide screen's narrower drawer keeps the proportions of a phone's.
class PaletteTabView : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    // The share of the tab's width the wheel takes when the height allows.
    static constexpr double WHEEL_WIDTH_SHARE = 0.65;

    const QString& title() const { return title_; }
    FillItem& fillData() const;
    bool isCreated() const { return created_; }

    bool isColorChoosed() const { return isColorChoosed_; }
    uint32_t currentColor() const { return currentColor_; }
    unsigned count() const { return count_; }

    SectorCircle* circle() const { return circle_; }
    QWidget* labelCircle() const { return labelCircle_; }
    ValueSlider* slider() const { return slider_; }
    QWidget* labelSlider() const { return labelSlider_; }
    // The hint over the wheel's hole; hidden once there is nothing to explain.
    QLabel* hint() const { return hint_; }

  protected:
    // `products`: the wheel's colours; `sliderStart`: the opacity the slider
    // shows (and so the first layer's) until a style sets or the user moves it.
    PaletteTabView(QString title, std::vector<ProductRecord> products, double sliderStart,
                   QWidget* parent);

    // Builds the controls for the tab's size; called once, on the first
    // resize to a size that is not empty. Subclasses size their lists, then
    // call the base, which builds the wheel.
    virtual void creationComplete();
    // Places every control for the tab's current size (tab space).
    virtual void layoutControls() = 0;
    // What the hint says now; empty hides it.
    virtual QString hintText() const = 0;

    void resizeEvent(QResizeEvent* event) override;

    // m: 0.1 × one_cm, the tab's margins and gaps.
    int margin() const;
    // The slider's touch height, 0.75 × one_cm.
    int touchHeight() const;
    // Lays the wheel group out in `area` (tab space), as a square centred at
    // its top, and under it a row of `besideSlider` (when given, on the
    // left) and the slider group. The wheel takes WHEEL_WIDTH_SHARE of the
    // tab's width, or less where the height does not allow it.
    void layoutWheelAndSlider(QRect area, QWidget* besideSlider = nullptr);
    // A caption over a list.
    QLabel* makeCaption(const QString& text);
    // Lays a style list out down the left edge under its caption, 0.2 × the
    // tab's width wide and three times that high, or less where the height
    // does not allow it; returns where the room on its right begins (tab x).
    int layoutStyleColumn(QLabel* caption, QWidget* list);

    // The colour the wheel sent: sets isColorChoosed and currentColor, opens
    // the slider, counts it and tells whether it is the first (the tab then
    // asks for the layers to be built, otherwise to be recoloured).
    bool takeColor(uint32_t color);
    // Dispatches a design event carrying the shared record, from the tab.
    void dispatchFill(const char* type);
    void updateHint();

  private:
    QString title_;
    std::vector<ProductRecord> products_;
    SectorCircle* circle_;
    QWidget* labelCircle_;
    ValueSlider* slider_;
    QWidget* labelSlider_;
    QLabel* hint_;
    bool isColorChoosed_ = false;
    uint32_t currentColor_ = 0;
    unsigned count_ = 0;
    bool created_ = false;
};
