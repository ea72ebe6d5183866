/*
 * Turns one seeded random stream into monkey events and words them for the event log. next() rolls
 * for a kind, then draws the fields that kind needs; positions come from point(), which leans
 * towards the targets it is handed. Monkey::run shuffles its start points and draws episode
 * lengths from the same rng_, so adding, dropping or reordering a single draw changes what follows
 * for a given seed.
 */
#include "MonkeyEvent.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace monkey {

namespace {

QString pt(QPointF p) {
    return QStringLiteral("(%1,%2)").arg(p.x(), 0, 'f', 0).arg(p.y(), 0, 'f', 0);
}

// Sizes people run the app at, and the extremes it must survive.
constexpr std::array<QSize, 10> kSizes = {{{360, 640},
                                           {320, 480},
                                           {411, 731},
                                           {768, 1024},
                                           {1024, 768},
                                           {640, 360},
                                           {800, 1280},
                                           {1600, 2560},
                                           {497, 313},
                                           {1080, 1920}}};

// A finger stays on the screen: the nearest point of the window.
QPointF inside(QPointF p, QSize window) {
    // The last pixel is width - 1, so x = 400 in a 360 wide window becomes 359. std::clamp needs
    // its low bound no greater than its high one, so the window must be at least 1 x 1.
    return {std::clamp(p.x(), 0.0, window.width() - 1.0),
            std::clamp(p.y(), 0.0, window.height() - 1.0)};
}

}  // namespace

// Tap, drag and wheel events read path.front(), so their path must not be empty; next() fills it
// for those kinds.
QString MonkeyEvent::describe() const {
    QString s;
    switch (kind) {
        case Kind::Tap:
            s = QStringLiteral("tap ") + pt(path.front());
            break;
        case Kind::MouseDrag:
        case Kind::TouchDrag:
            // The path holds the press point as well as the moves, hence size() - 1: five points
            // are four moves.
            s = QStringLiteral("%1 drag %2 -> %3 in %4 moves")
                    .arg(kind == Kind::MouseDrag ? "mouse" : "touch")
                    .arg(pt(path.front()), pt(path.back()))
                    .arg(path.size() - 1);
            break;
        case Kind::Pinch:
            s = QStringLiteral("pinch at %1 spread %2 -> %3")
                    .arg(pt(centre))
                    .arg(spreadFrom, 0, 'f', 0)
                    .arg(spreadTo, 0, 'f', 0);
            break;
        case Kind::Wheel:
        case Kind::CtrlWheel:
            s = QStringLiteral("%1wheel %2 notches at %3")
                    .arg(kind == Kind::CtrlWheel ? "ctrl+" : "")
                    .arg(notches)
                    .arg(pt(path.front()));
            break;
        case Kind::Resize:
            s = QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
            break;
        case Kind::Key:
            s = QStringLiteral("key 0x%1").arg(key, 0, 16);
            break;
        case Kind::Idle:
            s = QStringLiteral("idle %1 ms").arg(ms);
            break;
        case Kind::Dialog:
            s = choosePhoto ? QStringLiteral("dialog: choose the test photo")
                            : QStringLiteral("dialog: cancel (Escape)");
            break;
    }
    if (!aim.isEmpty()) s += QStringLiteral(" [on ") + aim + QStringLiteral("]");
    return s;
}

// The standard fixes the engine's numbers but not how the distributions use them, so a seed
// replays with the same standard library. The upper bound is excluded here and included in
// between().
double EventGenerator::uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
}

int EventGenerator::between(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

bool EventGenerator::chance(double p) {
    return uniform(0, 1) < p;
}

QPointF EventGenerator::point(const std::vector<Target>& targets, QSize window, QString* aim) {
    // With no targets the chance is not even drawn, and between() is spared an empty range.
    if (!targets.empty() && chance(0.65)) {
        const Target& t = targets[std::size_t(between(0, int(targets.size()) - 1))];
        *aim = t.name;
        // Near the centre, as a finger meant for the control lands.
        const QPointF c = t.rect.center();
        // Keeps to the middle 60% of each side: a control 100 wide whose centre is at x = 50 is
        // hit between 20 and 80.
        return {c.x() + uniform(-0.3, 0.3) * t.rect.width(),
                c.y() + uniform(-0.3, 0.3) * t.rect.height()};
    }
    aim->clear();
    return {uniform(0, window.width() - 1), uniform(0, window.height() - 1)};
}

QSize EventGenerator::randomSize() {
    if (chance(0.7)) return kSizes[std::size_t(between(0, int(kSizes.size()) - 1))];
    return {between(320, 1600), between(480, 2560)};
}

QSize EventGenerator::startSize() {
    // Mostly phones: the big sizes are met through resizes.
    return chance(0.6) ? QSize(360, 640) : kSizes[std::size_t(between(0, 6))];
}

MonkeyEvent EventGenerator::next(const std::vector<Target>& targets, QSize window,
                                 bool dialogOpen) {
    MonkeyEvent e;
    // An open dialog takes the whole turn, so no tap or resize is made until it has been answered.
    if (dialogOpen) {
        e.kind = MonkeyEvent::Kind::Dialog;
        e.choosePhoto = chance(0.5);
        return e;
    }
    // The bounds below are cumulative: 42% taps, 22% drags, 8% pinches, 7% wheel, 3% resizes, 4%
    // keys and the remaining 14% idling.
    const int roll = between(0, 99);
    if (roll < 42) {
        e.kind = MonkeyEvent::Kind::Tap;
        e.path = {point(targets, window, &e.aim)};
    } else if (roll < 64) {
        e.kind = chance(0.7) ? MonkeyEvent::Kind::MouseDrag : MonkeyEvent::Kind::TouchDrag;
        const QPointF from = point(targets, window, &e.aim);
        const double angle = uniform(0, 2 * std::numbers::pi);
        // The reach follows the longer side: up to 384 pixels in a 360 x 640 window. The end may
        // lie outside the window; inside() pulls the points back below.
        const double length = uniform(4, 0.6 * std::max(window.width(), window.height()));
        const QPointF to = from + QPointF(std::cos(angle), std::sin(angle)) * length;
        const int moves = between(2, 8);
        e.path.push_back(from);
        // Steps evenly towards the end, which gets no jitter. From x = 300 to 500 in 4 moves, the
        // steps fall at 350, 400, 450 and 500; a 360 wide window turns the last three into 359.
        for (int i = 1; i <= moves; ++i) {
            // A finger wavers a little on its way.
            const QPointF jitter(uniform(-3, 3), uniform(-3, 3));
            e.path.push_back(
                inside(from + (to - from) * (double(i) / moves) + (i < moves ? jitter : QPointF()),
                       window));
        }
    } else if (roll < 72) {
        e.kind = MonkeyEvent::Kind::Pinch;
        e.centre = point(targets, window, &e.aim);
        e.spreadFrom = uniform(20, 200);
        // A ratio rather than a second distance, so fingers 100 apart end between 30 and 300
        // apart.
        e.spreadTo = e.spreadFrom * uniform(0.3, 3.0);
    } else if (roll < 79) {
        e.kind = chance(0.5) ? MonkeyEvent::Kind::CtrlWheel : MonkeyEvent::Kind::Wheel;
        e.path = {point(targets, window, &e.aim)};
        // The direction is drawn apart from the count, so zero notches cannot come up.
        e.notches = between(0, 1) ? between(1, 5) : -between(1, 5);
    } else if (roll < 82) {
        e.kind = MonkeyEvent::Kind::Resize;
        e.size = randomSize();
    } else if (roll < 86) {
        e.kind = MonkeyEvent::Kind::Key;
        constexpr std::array<int, 4> keys = {Qt::Key_Back, Qt::Key_Escape, Qt::Key_Return,
                                             Qt::Key_Space};
        e.key = keys[std::size_t(between(0, int(keys.size()) - 1))];
    } else {
        e.kind = MonkeyEvent::Kind::Idle;
        e.ms = between(2, 30);
    }
    return e;
}

}  // namespace monkey
