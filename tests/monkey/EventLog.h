#pragma once
// The last events played, for the report of a failure; read from the
// watchdog's thread too.
#include <QString>
#include <cstdio>
#include <deque>
#include <mutex>

namespace monkey {

class EventLog {
  public:
    static constexpr std::size_t kKept = 20;

    // Before an event is played: its index in the run and what it is.
    void record(long index, const QString& what) {
        std::lock_guard lock(mutex_);
        entries_.push_back({index, what});
        if (entries_.size() > kKept) entries_.pop_front();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    // The kept events, one a line, oldest first.
    QString text() const {
        std::lock_guard lock(mutex_);
        QString s;
        for (const Entry& e : entries_) s += QStringLiteral("  #%1 %2\n").arg(e.index).arg(e.what);
        return s;
    }

  private:
    struct Entry {
        long index;
        QString what;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

}  // namespace monkey
