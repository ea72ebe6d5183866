#include "views/component/PickColorBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "events/SendIdEvent.h"
#include "vo/PublicData.h"

namespace {

// The drawn circle, and the touch target around it (a fingertip needs at
// least 7 mm), in centimetres on screen.
constexpr double kCircleCm = 0.5;
constexpr double kTouchTargetCm = 0.8;

void keepSpaceWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

PickColorBar::PickColorBar(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      txt_(new QLabel(QStringLiteral("颜色通道"), this)),
      red_(new ConcentricCircle(this)),
      green_(new ConcentricCircle(this)),
      blue_(new ConcentricCircle(this)) {
    txt_->setObjectName("pickColorCaption");
    red_->setObjectName("redCircle");
    green_->setObjectName("greenCircle");
    blue_->setObjectName("blueCircle");

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The touch targets meet: the gaps between the discs are their margins.
    row->setSpacing(0);
    for (ConcentricCircle* c : {red_, green_, blue_}) {
        c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(c);
    }
    row->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The circles' own margins already part the caption from the discs.
    column->setSpacing(0);
    column->addWidget(txt_);
    column->addLayout(row);
    column->addStretch(1);

    for (QWidget* w : std::initializer_list<QWidget*>{txt_, red_, green_, blue_}) {
        keepSpaceWhenHidden(w);
        w->hide();
    }
    resize(150, 62);
}

void PickColorBar::creationComplete() {
    if (created_) return;
    created_ = true;
    const double oneCm = PublicData::one_cm();
    const int target = static_cast<int>(std::ceil(kTouchTargetCm * oneCm));
    for (ConcentricCircle* c : {red_, green_, blue_}) {
        c->setFixedSize(target, target);
        c->setCircleSize(kCircleCm * oneCm);
        c->creationComplete();
    }
    // The caption starts where the first disc does, not at its touch margin
    // (the disc's radius is 0.4 of the circle size).
    const double discDiameter = 0.8 * kCircleCm * oneCm;
    txt_->setIndent(static_cast<int>(std::lround((target - discDiameter) / 2)));
    red_->setCircleId(RED);
    green_->setCircleId(GREEN);
    blue_->setCircleId(BLUE);
    listen<SendIdEvent>(SendIdEvent::CONCENTRICCIRCLE_CLICK,
                        [this](SendIdEvent& e) { eraseOtherRings(e.id()); });
    updateGeometry();
}

void PickColorBar::eraseOtherRings(int tapped) {
    switch (tapped) {
        case RED:
            green_->clear();
            blue_->clear();
            break;
        case GREEN:
            red_->clear();
            blue_->clear();
            break;
        case BLUE:
            green_->clear();
            red_->clear();
            break;
        default:
            break;
    }
}

void PickColorBar::setColorNumber(int number) {
    colorNumber_ = number;
    for (ConcentricCircle* c : {red_, green_, blue_}) c->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{txt_, red_, green_, blue_}) w->hide();
    if (number == 2) {
        txt_->show();
        red_->show();
        green_->show();
    } else if (number == 3) {
        txt_->show();
        red_->show();
        green_->show();
        blue_->show();
    }
}

QSize PickColorBar::sizeHint() const {
    if (!created_) return {150, 62};
    // The caption over a row of the three touch targets, whether shown or
    // not: the space is kept so that nothing moves when they appear.
    return {3 * red_->width(), txt_->sizeHint().height() + red_->height()};
}
