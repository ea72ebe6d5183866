#pragma once
// The monkey: episode after episode, a start screen reached by its scripted
// path, then random input on whatever shows, every event timed, watched and
// checked. A run is a number of events from one seed; the same seed replays
// the same run.
#include <QString>
#include <chrono>
#include <map>

#include "EventLog.h"
#include "EventPlayer.h"
#include "ScreenWalker.h"
#include "Watchdog.h"

class vanelle;

namespace monkey {

// What a run ends with, measured on the home screen once every discarded
// screen is gone.
struct RunFigures {
    unsigned long long seed = 0;
    long events = 0;
    int episodes = 0;
    long liveNodes = 0;
    long rssKiB = 0;
    // What the allocator has handed out and not had back, KiB (-1: unknown).
    long heapKiB = -1;
    // Time spent on the scripted ways to the start screens and on the events.
    double scriptedMs = 0;
    double eventsMs = 0;
    double slowestMs = 0;
    QString slowestEvent;
};

class Monkey {
  public:
    // `hangLimit`: the longest one event may keep the UI thread.
    Monkey(vanelle& app, const QString& photoPath, std::chrono::milliseconds hangLimit);
    ~Monkey();

    // Plays `events` events from `seed`; false, after reporting the failure
    // as a test failure with the seed, the event and how to replay, when
    // something broke.
    bool run(unsigned long long seed, long events, RunFigures* figures);
    // How often each screen was showing, at the start of an episode and after
    // each event, over every run so far (ScreenWalker::showing's names).
    const std::map<QString, long>& visits() const { return visits_; }
    QString visitTable() const;

    // How to run this seed again; `events`: the VANELLE_MONKEY_EVENTS the
    // test reads.
    static QString replayHint(unsigned long long seed, long events);
    // The VANELLE_MONKEY_EVENTS a failure's replay hint names, when the test
    // runs other lengths than that (0: the length of the failing run).
    void setEventsSetting(long events) { eventsSetting_ = events; }

  private:
    void countVisits();
    void fail(const QString& what);
    // Back home, deferred deletions and image loads finished, then measured.
    void measure(RunFigures* figures);

    vanelle& app_;
    ScreenWalker walker_;
    EventPlayer player_;
    EventLog log_;
    Watchdog watchdog_;
    std::map<QString, long> visits_;
    unsigned long long seed_ = 0;
    long events_ = 0;
    long index_ = -1;
    long eventsSetting_ = 0;
};

// Resident memory of this process, KiB.
long residentKiB();
// The heap memory in use, KiB, or -1 where the C library does not tell.
long heapInUseKiB();
// Has the allocator serve large blocks (decoded photos, frames) straight from
// the system and give them back when freed, so that resident memory follows
// what is alive rather than how the heap happens to be cut up. Call once, early.
void useSystemMemoryForLargeBlocks();

}  // namespace monkey
