/*
 * Checks the path an event takes up a chain of dispatchers, and what happens when handlers alter
 * the listeners or the chain while the event is under way. Further tests send different payload
 * classes under one type name, then cover the handle that subscribe returns, which ties a listener
 * to its owner's lifetime. Handlers run inside dispatchEvent, so each test reads its counters
 * straight after the call. They capture locals by reference, so those locals must outlive every
 * dispatch that can reach them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/Subscription.h"
#include "support/WarningCapture.h"

using platform::Event;
using platform::EventDispatcher;

namespace {

// A dispatcher with an explicit parent, standing for a node or widget chain.
class Chained : public EventDispatcher {
  public:
    explicit Chained(EventDispatcher* parent = nullptr) : parent_(parent) {}
    EventDispatcher* parentDispatcher() const override { return parent_; }

  private:
    // Not owned, and not cleared when the parent is destroyed, so a child must not dispatch again
    // after its parent is deleted.
    EventDispatcher* parent_;
};

}  // namespace

TEST(EventDispatcher, BubblesFromTargetUpTheChainAndStops) {
    Chained top, mid(&top), leaf(&mid);
    std::vector<std::string> seen;
    for (auto* d : {&leaf, &mid, &top}) {
        std::string name = d == &leaf ? "leaf" : d == &mid ? "mid" : "top";
        d->addEventListener("ping", [&seen, name](Event& e) {
            // The star marks the dispatcher the event was sent to: target stays leaf during the
            // climb while currentTarget changes, so mid and top get none.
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
    // The false result reports that a handler stopped the event.
    EXPECT_FALSE(leaf.dispatchEvent(stopped));
    // Both listeners of mid still run; top never sees it.
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf*", "mid"}));
}

TEST(EventDispatcher, ListenersRemovedOrAddedDuringDispatch) {
    EventDispatcher d;
    int first = 0, second = 0, added = 0;
    // Declared before the first listener because that handler captures it by reference; the real
    // id is filled in below, before anything is dispatched.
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
    // The first handler runs again and registers another counter, but only the one left from the
    // previous dispatch counts, so added is 1 and not 2. It also removes secondId a second time,
    // which must do no harm.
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
    // On the heap so that leaf's handler can delete it in the middle of the climb. Top must still
    // hear the event, so the way up to it cannot be read from mid after that handler has run.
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

namespace {
// Two payload classes sharing one event type name.
struct Carrot : Event {
    explicit Carrot(int n) : Event("food"), size(n) {}
    int size;
};
struct Stone : Event {
    Stone() : Event("food") {}
};
}  // namespace

TEST(EventDispatcher, TypedListenersGetTheirClassAndRefuseAnotherWithAWarning) {
    for (bool owned : {false, true}) {
        EventDispatcher d;
        std::vector<int> sizes;
        // Lives until the end of the loop pass; a subscription dropped right after subscribe would
        // take its listener with it before the first dispatch.
        platform::Subscription sub;
        const auto handler = [&](Carrot& c) { sizes.push_back(c.size); };
        if (owned)
            sub = d.subscribe<Carrot>("food", handler);
        else
            d.listen<Carrot>("food", handler);
        WarningCapture warnings;
        Carrot carrot(7);
        d.dispatchEvent(carrot);
        EXPECT_EQ(sizes, std::vector<int>{7});
        EXPECT_TRUE(warnings.messages().isEmpty());
        Stone stone;
        d.dispatchEvent(stone);
        // The base class carries the right type name but is no Carrot, so a matching name alone
        // must not let it through.
        Event plain("food");
        d.dispatchEvent(plain);
        EXPECT_EQ(sizes, std::vector<int>{7}) << "a wrong payload never reaches the handler";
        EXPECT_EQ(warnings.count({"food", "Stone", "Carrot"}), 1)
            << warnings.messages().join('\n').toStdString();
        EXPECT_EQ(warnings.count({"food", "platform::Event", "Carrot"}), 1);
    }
}

TEST(Subscription, RemovesItsListenerWhenDestroyedOrResetAndMovesWithItsOwner) {
    EventDispatcher d;
    int heard = 0;
    Event e("x");
    {
        platform::Subscription sub = d.subscribe("x", [&](Event&) { ++heard; });
        EXPECT_TRUE(sub.active());
        d.dispatchEvent(e);
        platform::Subscription moved = std::move(sub);
        EXPECT_FALSE(sub.active());  // NOLINT(bugprone-use-after-move): the moved-from one is empty
        sub.reset();                 // and resetting it leaves the moved listener in place
        d.dispatchEvent(e);
        EXPECT_EQ(heard, 2);
        EXPECT_TRUE(moved.active());
    }
    d.dispatchEvent(e);
    EXPECT_EQ(heard, 2) << "gone with its owner";
    EXPECT_FALSE(d.hasEventListener("x"));

    platform::Subscription again = d.subscribe("x", [&](Event&) { ++heard; });
    again = d.subscribe("x", [&](Event&) { heard += 10; });  // the first is dropped
    d.dispatchEvent(e);
    // 2 from before plus 10 from the new handler; 13 would mean the replaced listener had still
    // run.
    EXPECT_EQ(heard, 12);
    again.reset();
    EXPECT_FALSE(again.active());
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(Subscription, OutlivingItsDispatcherIsHarmless) {
    platform::Subscription sub;
    {
        EventDispatcher d;
        sub = d.subscribe("x", [](Event&) {});
        EXPECT_TRUE(sub.active());
    }
    // The subscription was neither reset nor moved, so active() has to reflect the dispatcher's
    // end as well as the handle's own state.
    EXPECT_FALSE(sub.active());
    sub.reset();  // nothing to remove; the sanitizer build watches the memory
    platform::Subscription moved = std::move(sub);
    EXPECT_FALSE(moved.active());
}

TEST(Subscription, DestroyedInsideAHandlerDuringDispatch) {
    EventDispatcher d;
    int own = 0, later = 0, after = 0;
    // Held by pointer so that the handler can destroy the Subscription objects themselves, not
    // merely empty them.
    auto ownSub = std::make_unique<platform::Subscription>();
    auto laterSub = std::make_unique<platform::Subscription>();
    *ownSub = d.subscribe("x", [&](Event& e) {
        ++own;
        ownSub.reset();    // the subscription of this very handler
        // Reached through this closure's captures, so the callable must stay alive until it
        // returns, although its listener has just been removed.
        laterSub.reset();  // and of one that has not run yet
        EXPECT_EQ(e.type(), "x") << "the handler's own state survives";
    });
    *laterSub = d.subscribe("x", [&](Event&) { ++later; });
    d.addEventListener("x", [&](Event&) { ++after; });
    Event e("x");
    d.dispatchEvent(e);
    // Only the plain listener is left by now, so own stays at 1 while after reaches 2.
    d.dispatchEvent(e);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(after, 2) << "the other listeners still run";
}
