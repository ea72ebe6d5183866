#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

using platform::Event;
using platform::EventDispatcher;

namespace {

// A dispatcher with an explicit parent, standing for a node or widget chain.
class Chained : public EventDispatcher {
  public:
    explicit Chained(EventDispatcher* parent = nullptr) : parent_(parent) {}
    EventDispatcher* parentDispatcher() const override { return parent_; }

  private:
    EventDispatcher* parent_;
};

}  // namespace

TEST(EventDispatcher, BubblesFromTargetUpTheChainAndStops) {
    Chained top, mid(&top), leaf(&mid);
    std::vector<std::string> seen;
    for (auto* d : {&leaf, &mid, &top}) {
        std::string name = d == &leaf ? "leaf" : d == &mid ? "mid" : "top";
        d->addEventListener("ping", [&seen, name](Event& e) {
            seen.push_back(name + (e.target() == e.currentTarget() ? "*" : ""));
        });
    }
    Event bubbling("ping", true);
    leaf.dispatchEvent(bubbling);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf*", "mid", "top"}));

    seen.clear();
    Event plain("ping", false);
    leaf.dispatchEvent(plain);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf*"}));

    seen.clear();
    mid.addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    Event stopped("ping", true);
    EXPECT_FALSE(leaf.dispatchEvent(stopped));
    // Both listeners of mid still run; top never sees it.
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf*", "mid"}));
}

TEST(EventDispatcher, ListenersRemovedOrAddedDuringDispatch) {
    EventDispatcher d;
    int first = 0, second = 0, added = 0;
    EventDispatcher::ListenerId secondId = 0;
    d.addEventListener("x", [&](Event&) {
        ++first;
        d.removeEventListener(secondId);
        d.addEventListener("x", [&](Event&) { ++added; });
    });
    secondId = d.addEventListener("x", [&](Event&) { ++second; });
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // removed before its turn
    EXPECT_EQ(added, 0);   // added during dispatch: runs from the next event
    d.dispatchEvent(e);
    EXPECT_EQ(added, 1);
}

TEST(EventDispatcher, ListenerRemovingItselfAndOtherTypesUntouched) {
    EventDispatcher d;
    int once = 0, other = 0;
    EventDispatcher::ListenerId self = 0;
    self = d.addEventListener("a", [&](Event&) {
        ++once;
        d.removeEventListener(self);
    });
    d.addEventListener("b", [&](Event&) { ++other; });
    Event a("a"), b("b");
    d.dispatchEvent(a);
    d.dispatchEvent(a);
    d.dispatchEvent(b);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(d.hasEventListener("a"));
    EXPECT_TRUE(d.hasEventListener("b"));
}

TEST(EventDispatcher, DispatcherDestroyedByAHandlerIsSkipped) {
    Chained top;
    auto* mid = new Chained(&top);
    Chained leaf(mid);
    int topSeen = 0;
    top.addEventListener("go", [&](Event&) { ++topSeen; });
    leaf.addEventListener("go", [&](Event&) { delete mid; });
    mid->addEventListener("go", [](Event&) { FAIL() << "destroyed dispatcher ran"; });
    Event e("go", true);
    leaf.dispatchEvent(e);
    EXPECT_EQ(topSeen, 1);
}
