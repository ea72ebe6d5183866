/*
 * Drives a setter with interpolated doubles by wrapping a QVariantAnimation. The constructor wires
 * two signals: each changed value goes to the setter, and reaching the end goes to the stored
 * callback, which is looked up when the signal fires and so may be set later. Values advance after
 * start as long as the thread's event loop runs.
 */
#include "platform/Animation.h"

#include <QVariantAnimation>

namespace platform {

PropertyAnimation::PropertyAnimation(Setter setter, int durationMs, QEasingCurve easing)
    : setter_(std::move(setter)), animation_(std::make_unique<QVariantAnimation>()) {
    animation_->setDuration(durationMs);
    animation_->setEasingCurve(easing);
    // The lambdas capture this, so the object must keep its address while connected; the deleted
    // copy operations in the header rule out moves too.
    QObject::connect(animation_.get(), &QVariantAnimation::valueChanged, animation_.get(),
                     [this](const QVariant& value) {
                         if (setter_) setter_(value.toDouble());
                     });
    QObject::connect(animation_.get(), &QAbstractAnimation::finished, animation_.get(), [this] {
        if (onFinished_) onFinished_();
    });
}

PropertyAnimation::~PropertyAnimation() {
    // Stopping emits nothing, but disconnect first anyway: no callback may
    // run while this object is half destroyed.
    QObject::disconnect(animation_.get(), nullptr, nullptr, nullptr);
    animation_->stop();
}

void PropertyAnimation::setDuration(int durationMs) {
    animation_->setDuration(durationMs);
}

int PropertyAnimation::duration() const {
    return animation_->duration();
}

void PropertyAnimation::setEasing(const QEasingCurve& easing) {
    animation_->setEasingCurve(easing);
}

void PropertyAnimation::start(double from, double to) {
    // Stopping a running animation does not emit finished.
    animation_->stop();
    animation_->setStartValue(from);
    animation_->setEndValue(to);
    // The default deletion policy keeps the animation when it stops, so the unique_ptr stays its
    // owner and start can be called again.
    animation_->start();
}

void PropertyAnimation::stop() {
    animation_->stop();
}

bool PropertyAnimation::isRunning() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void PropertyAnimation::setOnFinished(std::function<void()> onFinished) {
    onFinished_ = std::move(onFinished);
}

}  // namespace platform
