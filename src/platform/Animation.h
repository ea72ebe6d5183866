#pragma once

#include <QEasingCurve>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace platform {

// Animates one real-valued property of any object (a node's y, an opacity)
// through a setter, on the user-interface thread's event loop. A thin wrapper
// over QVariantAnimation: the setter receives each interpolated value, the last
// one being exactly the end value.
//
// The animation belongs to whoever holds it, usually the object whose property
// it animates: destroying it stops it, and the setter is never called again.
class PropertyAnimation {
  public:
    using Setter = std::function<void(double)>;

    // Qt's default easing is linear.
    explicit PropertyAnimation(Setter setter, int durationMs = 250,
                               QEasingCurve easing = QEasingCurve::Linear);
    ~PropertyAnimation();
    PropertyAnimation(const PropertyAnimation&) = delete;
    PropertyAnimation& operator=(const PropertyAnimation&) = delete;

    void setDuration(int durationMs);
    int duration() const;
    void setEasing(const QEasingCurve& easing);

    // Runs from `from` to `to` over the duration. A running animation is
    // restarted from `from`; it does not report finishing.
    void start(double from, double to);
    // Stops where it is; the setter keeps the last value it was given.
    void stop();
    bool isRunning() const;

    // Called once each time the animation reaches its end value (not on stop).
    void setOnFinished(std::function<void()> onFinished);

  private:
    Setter setter_;
    std::function<void()> onFinished_;
    std::unique_ptr<QVariantAnimation> animation_;
};

}  // namespace platform
