#pragma once
// One random input of the monkey and the seeded generator that makes them.
// Every position is in window coordinates (the application window's own
// logical pixels, origin top-left).
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <random>
#include <vector>

namespace monkey {

struct MonkeyEvent {
    enum class Kind {
        Tap,        // mouse press and release at path[0]
        MouseDrag,  // mouse press at path.front(), moves along path, release at path.back()
        TouchDrag,  // one finger along path
        Pinch,      // two fingers about `centre`, from `spreadFrom` to `spreadTo` apart
        Wheel,      // `notches` plain wheel notches at path[0]
        CtrlWheel,  // the same with Ctrl held (the mouse zoom)
        Resize,     // the window resized to `size`
        Key,        // `key` pressed and released on the focused widget
        Idle,       // `ms` of running the event loop: animations and timers go on
        Dialog,     // the open photo dialog: cancelled, or the test photo chosen
    };
    Kind kind = Kind::Tap;
    std::vector<QPointF> path;
    QPointF centre;
    double spreadFrom = 0, spreadTo = 0;
    int notches = 0;
    QSize size;
    int key = 0;
    int ms = 0;
    bool choosePhoto = false;
    // What a biased position aimed at ("" when uniformly random).
    QString aim;

    QString describe() const;
};

// A control or dot that positions are biased towards, window coordinates.
struct Target {
    QRectF rect;
    QString name;
};

// Makes events from one seeded random stream: the same seed and the same
// sequence of screens give the same events.
class EventGenerator {
  public:
    explicit EventGenerator(unsigned long long seed) : rng_(seed) {}

    MonkeyEvent next(const std::vector<Target>& targets, QSize window, bool dialogOpen);
    // A window size to start an episode with: phones and tablets, upright and wide.
    QSize startSize();
    std::mt19937_64& rng() { return rng_; }

  private:
    double uniform(double lo, double hi);
    int between(int lo, int hi);
    bool chance(double p);
    // A point biased towards a control part of the time, anywhere otherwise.
    QPointF point(const std::vector<Target>& targets, QSize window, QString* aim);
    QSize randomSize();

    std::mt19937_64 rng_;
};

}  // namespace monkey
