/*
 * Keeps typed listener lists and delivers events to them, first on the target and then, for
 * bubbling events, up the parent chain. Dispatch fixes its chain before any handler runs and pairs
 * each dispatcher with its life flag, which the destructor clears. Handlers can therefore remove
 * listeners or destroy dispatchers midway. The id counter and the root pointer are shared by all
 * dispatchers.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/TypeName.h"

namespace platform {

namespace {
EventDispatcher* g_root = nullptr;
// One counter serves every dispatcher and ids are not reused, so a stale id, or one from another
// dispatcher, matches nothing here.
EventDispatcher::ListenerId g_nextId = 1;
}  // namespace

EventDispatcher::EventDispatcher() : alive_(std::make_shared<bool>(true)) {}

EventDispatcher::~EventDispatcher() {
    *alive_ = false;
    if (g_root == this) g_root = nullptr;
}

EventDispatcher* EventDispatcher::root() {
    return g_root;
}
void EventDispatcher::setRoot(EventDispatcher* root) {
    g_root = root;
}

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type,
                                                              Listener listener) {
    const ListenerId id = g_nextId++;
    // The callable is held by shared_ptr so that a running listener survives its entry being
    // erased or the vector reallocating.
    listeners_.push_back({id, type, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(listeners_, [&type](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&type](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::hasListener(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [id](const Entry& e) { return e.id == id; });
}

Subscription EventDispatcher::subscribe(const std::string& type, Listener listener) {
    return Subscription(*this, addEventListener(type, std::move(listener)));
}

void EventDispatcher::warnWrongPayload(const std::string& type, const std::type_info& expected,
                                       const Event& got) {
    qCWarning(lcVanelle).noquote()
        << "event" << QString::fromStdString(type) << "carries" << typeName(typeid(got))
        << "where a listener expects" << typeName(expected) << "- not handled";
}

void EventDispatcher::runListeners(Event& event) {
    // Snapshot the ids so that handlers may change the list; each listener is
    // looked up again before it runs, so removed ones are skipped.
    std::vector<ListenerId> ids;
    // With listeners 1, 2 and 3 of this type, if 1 removes 2 and adds 4, this event runs 1 and 3;
    // 4 is not in the snapshot.
    for (const Entry& e : listeners_)
        if (e.type == event.type()) ids.push_back(e.id);
    std::shared_ptr<bool> alive = alive_;
    for (ListenerId id : ids) {
        // Must come before listeners_ is touched: a handler may have destroyed this object, and
        // only the local copy of the flag is still valid then.
        if (!*alive) return;
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) continue;
        std::shared_ptr<Listener> fn = it->fn;  // keeps the callable alive while it runs
        event.currentTarget_ = this;
        (*fn)(event);
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Cleared so that an event stopped in an earlier dispatch can be sent again.
    event.propagationStopped_ = false;

    std::vector<std::pair<EventDispatcher*, std::weak_ptr<bool>>> chain;
    chain.emplace_back(this, alive_);
    if (event.bubbles()) {
        for (EventDispatcher* d = parentDispatcher(); d; d = d->parentDispatcher())
            chain.emplace_back(d, d->alive_);
    }
    for (auto& [d, alive] : chain) {
        auto a = alive.lock();
        // An expired flag means the dispatcher is gone; a false one means it is gone while a
        // running dispatch still holds the flag.
        if (!a || !*a) continue;
        d->runListeners(event);
        if (event.propagationStopped()) break;
    }
    event.currentTarget_ = nullptr;
    return !event.propagationStopped();
}

}  // namespace platform
