#include "Monkey.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "platform/Node.h"
#include "support/WaitUntil.h"
#include "vanelle.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

// The monkey whose run is in progress, for the crash report.
const Monkey* g_running = nullptr;
QString (*g_report)(const Monkey&) = nullptr;

void printCrashReport() {
    if (g_running && g_report) std::fprintf(stderr, "\n%s\n", qPrintable(g_report(*g_running)));
    std::fflush(stderr);
}

extern "C" void onFatalSignal(int signal) {
    printCrashReport();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A crash names the seed and the event too: the sanitizers' report, or a
// fatal signal's, is followed by the monkey's.
void installCrashReport() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(printCrashReport);
#endif
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, onFatalSignal);
}

}  // namespace

long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return -1;
    return fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKiB() {
    // AddressSanitizer's allocator replaces the C library's, whose statistics
    // then stay at zero.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

void useSystemMemoryForLargeBlocks() {
#if defined(__GLIBC__)
    // A fixed threshold also stops glibc raising it after each large free,
    // which would move later photos into the heap, never to leave it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

Monkey::Monkey(vanelle& app, const QString& photoPath, std::chrono::milliseconds hangLimit)
    : app_(app),
      walker_(app, photoPath),
      player_(app, photoPath),
      watchdog_(hangLimit, [this, hangLimit](long index) {
          std::fprintf(stderr,
                       "\nmonkey: HANG: event #%ld kept the UI thread for more than %lld ms\n%s\n",
                       index, static_cast<long long>(hangLimit.count()),
                       qPrintable(g_report ? g_report(*this) : QString()));
          std::fflush(stderr);
      }) {
    installCrashReport();
    g_report = [](const Monkey& m) {
        return QStringLiteral("monkey: seed %1, event #%2 of %3; the last events:\n%4%5")
            .arg(m.seed_)
            .arg(m.index_)
            .arg(m.events_)
            .arg(m.log_.text(),
                 replayHint(m.seed_, m.eventsSetting_ ? m.eventsSetting_ : m.events_));
    };
}

Monkey::~Monkey() {
    if (g_running == this) g_running = nullptr;
}

QString Monkey::replayHint(unsigned long long seed, long events) {
#if defined(__SANITIZE_ADDRESS__)
    const QString binary = QStringLiteral("./build/asan/test_monkey");
#else
    const QString binary = QStringLiteral("./build/release/test_monkey");
#endif
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = test ? QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name())
                                : QStringLiteral("MonkeyTest.*");
    // A test of a fixed seed runs it whatever the environment says.
    if (test && test->value_param())
        return QStringLiteral("replay: %1 --gtest_filter='%2'").arg(binary, filter);
    return QStringLiteral(
               "replay: VANELLE_MONKEY_SEED=%1 VANELLE_MONKEY_EVENTS=%2 %3 --gtest_filter='%4'")
        .arg(seed)
        .arg(events)
        .arg(binary, filter);
}

void Monkey::countVisits() {
    for (const QString& name : walker_.showing()) ++visits_[name];
}

QString Monkey::visitTable() const {
    QString s;
    for (const auto& [name, count] : visits_)
        s += QStringLiteral("  %1: %2\n").arg(name).arg(count);
    return s;
}

void Monkey::fail(const QString& what) {
    ADD_FAILURE() << "monkey: " << what.toStdString() << "\n" << g_report(*this).toStdString();
}

bool Monkey::run(unsigned long long seed, long events, RunFigures* figures) {
    g_running = this;
    seed_ = seed;
    events_ = events;
    index_ = -1;
    log_.clear();
    *figures = RunFigures{};
    figures->seed = seed;
    EventGenerator generator(seed);

    // Episodes visit the start points in a seeded order, each as often as
    // the run allows and every one at least once when it has room for them.
    std::vector<StartPoint> starts = StartPoint::all();
    std::shuffle(starts.begin(), starts.end(), generator.rng());
    const long perEpisode = std::clamp(events / long(2 * starts.size()), 4L, 250L);

    for (index_ = 0; index_ < events;) {
        const StartPoint start = starts[std::size_t(figures->episodes) % starts.size()];
        ++figures->episodes;
        app_.resize(generator.startSize());
        settle();
        QString failure;
        log_.record(index_, QStringLiteral("episode %1 from %2 at %3x%4")
                                .arg(figures->episodes)
                                .arg(start.describe())
                                .arg(app_.width())
                                .arg(app_.height()));
        const auto walk = std::chrono::steady_clock::now();
        const bool reached = walker_.reach(start, &failure);
        figures->scriptedMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - walk)
                .count();
        if (!reached) {
            fail(QStringLiteral("could not reach %1: %2").arg(start.describe(), failure));
            return false;
        }
        countVisits();
        const long length = std::uniform_int_distribution<long>(
            perEpisode / 2, perEpisode * 3 / 2)(generator.rng());
        for (long k = 0; k < length && index_ < events; ++k, ++index_) {
            const MonkeyEvent e =
                generator.next(walker_.targets(), app_.size(), openPhotoDialog() != nullptr);
            log_.record(index_, e.describe());
            const auto idle =
                std::chrono::milliseconds(e.kind == MonkeyEvent::Kind::Idle ? e.ms : 0);
            const auto began = std::chrono::steady_clock::now();
            watchdog_.arm(index_, idle);
            player_.play(e);
            watchdog_.disarm();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - began - idle)
                                  .count();
            figures->eventsMs += ms;
            if (ms > figures->slowestMs) {
                figures->slowestMs = ms;
                figures->slowestEvent = QStringLiteral("#%1 %2").arg(index_).arg(e.describe());
            }
            countVisits();
            if (const QString broken = walker_.brokenInvariant(); !broken.isEmpty()) {
                fail(broken);
                return false;
            }
        }
    }
    figures->events = index_;
    measure(figures);
    g_running = nullptr;
    return true;
}

void Monkey::measure(RunFigures* figures) {
    app_.resize(360, 640);
    walker_.goHome();
    // Image loads still running deliver into screens that are gone; let them land.
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 3; ++i) {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    figures->liveNodes = platform::Node::liveCount();
#if defined(__GLIBC__)
    // Memory freed but kept by the allocator for reuse is given back first:
    // what stays resident then is what the process holds.
    malloc_trim(0);
#endif
    figures->rssKiB = residentKiB();
    figures->heapKiB = heapInUseKiB();
}

}  // namespace monkey
