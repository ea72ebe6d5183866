// Random input over every screen of the real application, headless: taps,
// drags, pinches, wheel zooms, key presses and window resizes, from a seed
// (VANELLE_MONKEY_SEED) so that a failure replays. Nothing may crash, hang
// or leave screens' nodes and memory behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "Monkey.h"
#include "app/WizardFixture.h"
#include "vanelle.h"

using namespace monkey;

namespace {

// Events in one measured run; the seeded test warms up with half a run and
// then runs twice. The sanitizers make every event several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kEventsPerRun = 1000;
constexpr long kFixedSeedEvents = 400;
constexpr bool kSanitized = true;
#else
constexpr long kEventsPerRun = 4000;
constexpr long kFixedSeedEvents = 1000;
constexpr bool kSanitized = false;
#endif
constexpr unsigned long long kDefaultSeed = 20261224;
// Longer than any event takes (a few hundred ms at most in Release, on a
// 1600 × 2560 window); the sanitizers' slower events get three times as long,
// so that a loaded machine does not pass for a hang.
constexpr auto kHangLimit = std::chrono::milliseconds(kSanitized ? 3000 : 1000);

unsigned long long seedFromEnvironment() {
    bool ok = false;
    const unsigned long long seed = qEnvironmentVariable("VANELLE_MONKEY_SEED").toULongLong(&ok);
    return ok ? seed : kDefaultSeed;
}

long eventsFromEnvironment(long fallback) {
    bool ok = false;
    const long events = qEnvironmentVariable("VANELLE_MONKEY_EVENTS").toLong(&ok);
    return ok && events > 0 ? events : fallback;
}

// What every run must have shown at least once.
const QStringList kScreens = {
    "vanelleHomeView",  "SelectModelView", "MainBodyView",   "drawer",
    "TabEyeShadowView", "TabEyeLinerView", "TabEyeLashView", "TabMouthView",
    "TabHairView",      "ContrastView",    "AdjustDotView",  "QFileDialog",
    "CutoutView",       "LocateFaceView",  "AdjustEyeView",  "AdjustMouthView",
};

QString unvisited(const std::map<QString, long>& visits) {
    QStringList missing;
    for (const QString& s : kScreens)
        if (!visits.count(s)) missing << s;
    return missing.join(", ");
}

void print(const char* label, const RunFigures& f) {
    std::printf(
        "monkey %s: seed %llu, %ld events in %d episodes, %ld live nodes, RSS %ld KiB, heap %ld "
        "KiB, "
        "slowest event %.1f ms (%s); %.1f s on events, %.1f s on the ways to the start screens\n",
        label, f.seed, f.events, f.episodes, f.liveNodes, f.rssKiB, f.heapKiB, f.slowestMs,
        qPrintable(f.slowestEvent), f.eventsMs / 1000, f.scriptedMs / 1000);
    std::fflush(stdout);
}

struct MonkeyTest : ::testing::Test {
    void SetUp() override {
        useSystemMemoryForLargeBlocks();
        ASSERT_TRUE(dir.isValid());
        photo = dir.filePath("portrait.png");
        // A face on a plain ground, as the own-photo road's tests use.
        ASSERT_TRUE(wizard::ellipsePhoto({300, 400}, {150, 210}, 95, 125).save(photo));
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        QApplication::processEvents();
        monkey = std::make_unique<Monkey>(*app, photo, kHangLimit);
    }
    void TearDown() override {
        monkey.reset();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    QString photo;
    std::unique_ptr<vanelle> app;
    std::unique_ptr<Monkey> monkey;
};

}  // namespace

// The same seeded run twice, the second from where the first left off: both
// end on the home screen with the same nodes alive and about the same memory.
// Half a run of the same seed comes first: it fills what fills once (fonts,
// decoded pictures, the allocator's arenas), so that the two measured runs
// compare like with like.
TEST_F(MonkeyTest, SeededRunTwiceVisitsEveryScreenAndLeavesNothingBehind) {
    const unsigned long long seed = seedFromEnvironment();
    const long events = eventsFromEnvironment(kEventsPerRun);
    monkey->setEventsSetting(events);
    RunFigures warmUp, first, second;
    ASSERT_TRUE(monkey->run(seed, events / 2, &warmUp));
    print("warm-up", warmUp);
    ASSERT_TRUE(monkey->run(seed, events, &first));
    print("run 1", first);
    ASSERT_TRUE(monkey->run(seed, events, &second));
    print("run 2", second);
    std::printf("monkey visits:\n%s", qPrintable(monkey->visitTable()));

    EXPECT_EQ(unvisited(monkey->visits()), QString())
        << Monkey::replayHint(seed, events).toStdString();
    EXPECT_LE(second.liveNodes, first.liveNodes + first.liveNodes / 50)
        << "nodes left behind; " << Monkey::replayHint(seed, events).toStdString();
    // AddressSanitizer keeps freed memory in quarantine (256 MB by default)
    // and gives it back lazily, so resident memory says nothing there.
    if (!kSanitized) {
        const long allowance = std::max(first.rssKiB / 20, 8L * 1024);
        EXPECT_LE(second.rssKiB, first.rssKiB + allowance)
            << "memory grew; " << Monkey::replayHint(seed, events).toStdString();
    }
}

// A couple of seeds always run, whatever the environment asks for.
class MonkeyFixedSeed : public MonkeyTest,
                        public ::testing::WithParamInterface<unsigned long long> {};

TEST_P(MonkeyFixedSeed, VisitsEveryScreenWithoutBreaking) {
    const long events = kFixedSeedEvents;
    RunFigures figures;
    ASSERT_TRUE(monkey->run(GetParam(), events, &figures));
    print("fixed seed", figures);
    EXPECT_EQ(unvisited(monkey->visits()), QString())
        << Monkey::replayHint(GetParam(), events).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyFixedSeed, ::testing::Values(1ull, 977ull));
