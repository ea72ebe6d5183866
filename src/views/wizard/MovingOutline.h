#pragma once

#include <memory>

namespace platform {
class Node;
}

// An outline overlay that stays on the stage while the dots it runs through
// are dragged. Each new drawing of it (a fresh shape from BSplineSurface)
// takes the place of the last one; when it is the last one with points
// moved, only the parts that moved are repainted, so a drag repaints a band
// along the outline near the finger instead of the whole face.
class MovingOutline {
  public:
    // The outline is shown as a child of `holder` (stage space: photo pixels).
    explicit MovingOutline(std::shared_ptr<platform::Node> holder);

    // Shows `fresh` in place of the outline shown; null hides it.
    void show(const std::shared_ptr<platform::Node>& fresh);
    void clear() { show(nullptr); }
    const platform::Node* shown() const { return shown_.get(); }

  private:
    std::shared_ptr<platform::Node> holder_;
    std::shared_ptr<platform::Node> shown_;
};
