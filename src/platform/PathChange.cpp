#include "platform/PathChange.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace platform {

bool sameStructure(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
    for (int i = 0; i < a.elementCount(); ++i)
        if (a.elementAt(i).type != b.elementAt(i).type) return false;
    return true;
}

namespace {

// Gathers the areas of runs of changed segments, cutting a run once it
// grows beyond `chunk`.
class ChangedRuns {
  public:
    ChangedRuns(double pad, double chunk, std::vector<QRectF>& out)
        : pad_(pad), chunk_(chunk), out_(out) {}
    void add(const QRectF& r) {
        if (!run_) {
            run_ = r;
        } else {
            run_->setLeft(std::min(run_->left(), r.left()));
            run_->setTop(std::min(run_->top(), r.top()));
            run_->setRight(std::max(run_->right(), r.right()));
            run_->setBottom(std::max(run_->bottom(), r.bottom()));
        }
        if (run_->width() + run_->height() > chunk_) flush();
    }
    void flush() {
        if (run_) out_.push_back(run_->adjusted(-pad_, -pad_, pad_, pad_));
        run_.reset();
    }

  private:
    double pad_, chunk_;
    std::vector<QRectF>& out_;
    // The run's box; segments can be points or lines, which QRectF's own
    // union would drop.
    std::optional<QRectF> run_;
};

}  // namespace

// Snaps the points of `now` that moved by at most `snap` back onto `was`;
// returns which points still differ.
std::vector<char> snapUnmoved(QPainterPath& now, const QPainterPath& was, double snap) {
    std::vector<char> moved(static_cast<size_t>(now.elementCount()), 0);
    for (int i = 0; i < now.elementCount(); ++i) {
        const QPainterPath::Element e = now.elementAt(i), o = was.elementAt(i);
        if (e.x == o.x && e.y == o.y) continue;
        if (std::abs(e.x - o.x) <= snap && std::abs(e.y - o.y) <= snap)
            now.setElementPositionAt(i, o.x, o.y);
        else
            moved[static_cast<size_t>(i)] = 1;
    }
    return moved;
}

void changedSegmentAreas(const QPainterPath& now, const QPainterPath& was,
                         const std::vector<char>& moved, bool closes, double pad, double chunk,
                         std::vector<QRectF>& areas) {
    ChangedRuns runs(pad, chunk, areas);
    const int n = now.elementCount();
    int start = 0;  // the current subpath's first point
    auto segment = [&](std::initializer_list<int> points) {
        bool changed = false;
        for (int i : points) changed = changed || moved[static_cast<size_t>(i)];
        if (!changed) return runs.flush();
        // The box of the segment where it lay and where it lies (points
        // make null rectangles, which QRectF's union would drop).
        QPointF lo(now.elementAt(*points.begin())), hi = lo;
        for (int i : points)
            for (const QPointF p : {QPointF(now.elementAt(i)), QPointF(was.elementAt(i))}) {
                lo = QPointF(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()));
                hi = QPointF(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()));
            }
        runs.add(QRectF(lo, hi));
    };
    for (int i = 0; i < n;) {
        const QPainterPath::Element e = now.elementAt(i);
        if (e.isMoveTo()) {
            if (closes && i > start + 1) segment({i - 1, start});
            runs.flush();
            start = i++;
        } else if (e.isLineTo()) {
            segment({i - 1, i});
            ++i;
        } else {  // a curve: its two control points and its end
            segment({i - 1, i, std::min(i + 1, n - 1), std::min(i + 2, n - 1)});
            i += 3;
        }
    }
    if (closes && n > start + 1) segment({n - 1, start});
    runs.flush();
}

}  // namespace platform
