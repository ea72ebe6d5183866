/*
 * Holds the layout, hint and colour bookkeeping common to the palette tabs. Nothing is built in
 * the constructor beyond the bare widgets: the first resize to a usable size runs
 * layoutControls(), then creationComplete(), then layoutControls() again. After that, a subclass
 * passes each colour to takeColor(), writes the shared record that fillData() returns and calls
 * dispatchFill(), which refreshes the hint and sends the event. The hint text comes from the
 * subclass and depends on which groups are enabled, so those states must be changed before the
 * hint is refreshed.
 */
#include "views/PaletteTabView.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "events/FillEvent.h"
#include "views/component/SectorCircle.h"
#include "views/component/ValueSlider.h"
#include "vo/PublicData.h"

namespace {
// One layer over the grid of widget pixels, so that everything placed on a
// margin lands on a whole pixel.
int px(double v) {
    return int(std::lround(v));
}
}  // namespace

PaletteTabView::PaletteTabView(QString title, std::vector<ProductRecord> products,
                               double sliderStart, QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      title_(std::move(title)),
      products_(std::move(products)),
      circle_(nullptr),
      labelCircle_(new QWidget(this)),
      slider_(new ValueSlider(QStringLiteral("透明度"), 0, 1, 0.01, ValueSlider::Shown::Percent,
                              ValueSlider::Arrangement::Stacked)),
      labelSlider_(new QWidget(this)),
      hint_(new QLabel(this)) {
    // Created here and not in the initialiser list, because circle_ is declared before
    // labelCircle_ and its parent would not exist yet.
    circle_ = new SectorCircle(labelCircle_);
    labelCircle_->setObjectName("label_circle");
    labelSlider_->setObjectName("label_slider");
    auto* sliderBox = new QVBoxLayout(labelSlider_);
    sliderBox->setContentsMargins(0, 0, 0, 0);
    // The slider was made without a parent; adding it to this layout makes labelSlider_ its owner,
    // so disabling the group disables the slider too.
    sliderBox->addWidget(slider_);
    slider_->setValue(sliderStart);
    hint_->setObjectName("paletteHint");
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    // The hint lies above the wheel, so without this it would catch the clicks meant for what is
    // under it.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

FillItem& PaletteTabView::fillData() const {
    return PublicData::fillData();
}

// Never less than 2 pixels: a one_cm of 38 gives 4, while a one_cm of 10 would give 1 and is
// raised to 2.
int PaletteTabView::margin() const {
    return std::max(2, px(0.1 * PublicData::one_cm()));
}

int PaletteTabView::touchHeight() const {
    return px(0.75 * PublicData::one_cm());
}

void PaletteTabView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An empty size leaves created_ false, so building waits for a later resize.
    if (size().isEmpty()) return;
    if (!created_) {
        created_ = true;
        slider_->setTouchHeight(touchHeight());
        // The controls need their geometry before creationComplete() builds them; the pass after
        // it places them again with the size hints they have once built.
        layoutControls();
        creationComplete();
    }
    layoutControls();
}

void PaletteTabView::creationComplete() {
    // The wheel is built once, at the size it was just given; later resizes
    // scale it.
    circle_->setList(products_);
    circle_->creationComplete();
    updateHint();
}

// For a tab 400 wide, an area of 300 × 500, a row 60 high and m = 4, the side is min(260, 300,
// 436) = 260 and the wheel starts 20 pixels into the area. A row taller than the area would make
// the side negative, hence the floor of 1.
void PaletteTabView::layoutWheelAndSlider(QRect area, QWidget* besideSlider) {
    const int m = margin();
    const int rowHeight = std::max(slider_->sizeHint().height(),
                                   besideSlider ? besideSlider->sizeHint().height() : 0);
    const int side = std::max(1, std::min({px(WHEEL_WIDTH_SHARE * width()), area.width(),
                                           area.height() - rowHeight - m}));
    const int wheelX = area.x() + (area.width() - side) / 2;
    labelCircle_->setGeometry(wheelX, area.y(), side, side);
    circle_->setGeometry(0, 0, side, side);
    // The hint sits in the ring's hole, which is 0.4 of the wheel across.
    const int hole = px(0.34 * side);
    hint_->setGeometry(wheelX + (side - hole) / 2, area.y() + (side - hole) / 2, hole, hole);
    hint_->raise();

    const int rowY = area.y() + side + m;
    // The row is as wide as the wheel when that leaves the slider room, and
    // as wide as the area otherwise.
    int rowX = wheelX, rowWidth = side;
    const int besideWidth = besideSlider ? besideSlider->sizeHint().width() : 0;
    // With a touch height of 28 the slider needs 84 pixels. A wheel of 260 beside a 100 wide
    // widget leaves 156, so the row keeps the wheel's width; a wheel of 180 leaves 76, so the row
    // takes the whole area.
    if (besideSlider && side - besideWidth - m < 3 * touchHeight()) {
        rowX = area.x();
        rowWidth = area.width();
    }
    if (besideSlider) {
        besideSlider->setGeometry(rowX, rowY, besideWidth, rowHeight);
        rowX += besideWidth + m;
        rowWidth -= besideWidth + m;
    }
    labelSlider_->setGeometry(rowX, rowY + (rowHeight - slider_->sizeHint().height()) / 2,
                              std::max(1, rowWidth), slider_->sizeHint().height());
}

// A tab 400 wide with m = 4 gets a list 80 wide and at most 240 high, and the result is 88. The
// caption needs its text first, as its size hint sets where the list starts.
int PaletteTabView::layoutStyleColumn(QLabel* caption, QWidget* list) {
    const int m = margin();
    const int listWidth = int(0.2 * width());
    const int captionHeight = caption->sizeHint().height();
    caption->setGeometry(m, m, listWidth, captionHeight);
    list->setGeometry(m, m + captionHeight, listWidth,
                      std::max(1, std::min(3 * listWidth, height() - 2 * m - captionHeight)));
    return m + listWidth + m;
}

QLabel* PaletteTabView::makeCaption(const QString& text) {
    auto* caption = new QLabel(text, this);
    caption->setObjectName("paletteCaption");
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return caption;
}

// The count starts at 0 with each new tab, so the first colour after a tab is made again also
// returns true.
bool PaletteTabView::takeColor(uint32_t color) {
    labelSlider_->setEnabled(true);
    isColorChoosed_ = true;
    currentColor_ = color;
    ++count_;
    return count_ == 1;
}

// The caller must have written its values to the record before this call, since listeners run from
// here.
void PaletteTabView::dispatchFill(const char* type) {
    updateHint();
    FillEvent event(type, fillData());
    dispatchEvent(event);
}

// Calls the pure virtual hintText(), so it must not be reached from this class's constructor.
void PaletteTabView::updateHint() {
    const QString text = hintText();
    hint_->setText(text);
    hint_->setVisible(!text.isEmpty());
}
