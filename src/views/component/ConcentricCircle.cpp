#include "views/component/ConcentricCircle.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace {
// How much of a disabled circle shows through: faded as Qt fades a
// disabled control's text.
constexpr double kDisabledOpacity = 0.4;
}  // namespace

ConcentricCircle::ConcentricCircle(QWidget* parent) : DisplayHost(parent) {
    // Whatever lies behind shows around the circle: the frame is cleared to
    // transparent and drawn over the parent's background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::transparent);
    setPalette(pal);
    resize(20, 20);
}

void ConcentricCircle::setCircleSize(double diameter) {
    if (!std::isfinite(diameter) || diameter <= 0) {
        qCWarning(platform::lcVanelle) << "ConcentricCircle: circle size refused:" << diameter;
        return;
    }
    diameter_ = diameter;
}

double ConcentricCircle::circleSize() const {
    return diameter_ ? *diameter_ : std::min(width(), height());
}

void ConcentricCircle::creationComplete() {
    if (drawing_) return;
    const double d = circleSize();
    const double R = 0.5 * d;
    const double r = 0.4 * d;
    drawing_ = std::make_shared<ConcentricCircleCreater>(R, R, r, R, innerColor_);
    if (colorSet_) drawing_->setColor(innerColor_);
    if (idSet_) drawing_->setId_(circleId_);
    stage().addChild(drawing_);
    stage().setAlpha(isEnabled() ? 1.0 : kDisabledOpacity);
    placeDrawing();
}

void ConcentricCircle::placeDrawing() {
    if (!drawing_) return;
    // Widget space: the circle's centre at the widget's centre.
    const double R = drawing_->outerRadius();
    const double left = width() / 2.0 - R;
    const double top = height() / 2.0 - R;
    drawing_->setPosition(left, top);
    // The touch target is the whole widget, in the drawing's space.
    drawing_->setTouchArea(QRectF(-left, -top, width(), height()));
}

void ConcentricCircle::setInnerColor(uint32_t color) {
    innerColor_ = color;
    colorSet_ = true;
    if (drawing_) drawing_->setInnerColor(color);
}

void ConcentricCircle::setColor(uint32_t color) {
    innerColor_ = color;
    colorSet_ = true;
    if (drawing_) drawing_->setColor(color);
}

uint32_t ConcentricCircle::color() const {
    return drawing_ ? drawing_->color() : innerColor_;
}

void ConcentricCircle::setCircleId(int id) {
    circleId_ = id;
    idSet_ = true;
    if (drawing_) drawing_->setId_(id);
}

void ConcentricCircle::clear() {
    if (drawing_) drawing_->clear();
}

bool ConcentricCircle::isRinged() const {
    return drawing_ && drawing_->isRinged();
}

QSize ConcentricCircle::sizeHint() const {
    return size();
}

void ConcentricCircle::paintEvent(QPaintEvent* e) {
    // The frame is small: drawn whole each time, then laid over what the
    // parent painted beneath (DisplayHost copies its frame as opaque).
    const QImage frame = renderFrame();
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(QPointF(0, 0), frame);
}

void ConcentricCircle::resizeEvent(QResizeEvent* e) {
    DisplayHost::resizeEvent(e);
    placeDrawing();
}

void ConcentricCircle::changeEvent(QEvent* e) {
    DisplayHost::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        stage().setAlpha(isEnabled() ? 1.0 : kDisabledOpacity);
        update();
    }
}
