/*
 * Keeps one process-wide set of ready-made layers and hands them out as shared pointers. Building
 * runs in two stages: the template lists are filled first, because the layer factories then draw
 * on them through the public getters. Those getters and the later callers move the same counter,
 * so each stage has to take whole sets and leave it at 0 for the next. Releasing empties the set
 * but keeps its number.
 */
#include "utilities/pool/SpritePool.h"

#include "platform/Log.h"
#include "views/DistortHair.h"
#include "views/OriginalEyeLash.h"
#include "views/OriginalEyeLiner.h"
#include "views/OriginalEyeShadow.h"
#include "views/ShapeMouth.h"
#include "views/TransformEyeLash.h"
#include "views/TransformEyeLiner.h"
#include "views/TransformEyeShadow.h"

namespace {

struct Pool {
    std::uint64_t number = 0;
    std::size_t counter = 0;
    std::vector<std::shared_ptr<OriginalEyeShadow>> eyeShadowTemplates;
    std::vector<std::shared_ptr<OriginalEyeLiner>> eyeLinerTemplates;
    std::vector<std::shared_ptr<OriginalEyeLash>> eyeLashTemplates;
    std::vector<std::shared_ptr<TransformEyeShadow>> eyeShadowLayers;
    std::vector<std::shared_ptr<TransformEyeLiner>> eyeLinerLayers;
    std::vector<std::shared_ptr<TransformEyeLash>> eyeLashLayers;
    std::shared_ptr<ShapeMouth> mouth;
    std::shared_ptr<DistortHair> hair;
};

Pool& pool() {
    static Pool p;
    return p;
}

// An empty list gives null and leaves the counter alone, so a request before the pool is built
// does not disturb the order of later ones.
template <typename T>
std::shared_ptr<T> take(std::vector<std::shared_ptr<T>>& list, const char* kind) {
    Pool& p = pool();
    if (list.empty()) {
        qCWarning(platform::lcVanelle) << "layer pool asked for" << kind << "before initialize";
        return nullptr;
    }
    if (p.counter == 0) p.counter = list.size();
    // A caller that broke off another kind's set part-way leaves the counter
    // beyond this list: start this list afresh from its last element.
    if (p.counter > list.size()) {
        qCWarning(platform::lcVanelle)
            << "layer pool: a set was left unfinished before taking" << kind;
        // For example, one lash template taken from its four leaves the counter at 3; a list of
        // two then restarts at 2 and hands out element 1.
        p.counter = list.size();
    }
    --p.counter;
    return list[p.counter];
}

// Fills a list of `size` new elements from its last index down to 0.
template <typename T, typename Make>
void fillDownwards(std::vector<std::shared_ptr<T>>& list, std::size_t size, Make make) {
    list.assign(size, nullptr);
    // The test compares before it decrements, so the unsigned index stops after 0. Going downwards
    // matches the order of the getters: layer 1 is built from template 1, layer 0 from template 0.
    for (std::size_t i = size; i-- > 0;) list[i] = make();
}

}  // namespace

std::uint64_t SpritePool::initialize() {
    Pool& p = pool();
    ++p.number;
    // Drops any position left over from the previous pool. With a leftover 1, layer 1 would be
    // built from template 0.
    p.counter = MAX_VALUE;
    fillDownwards(p.eyeShadowTemplates, MAX_VALUE,
                  [] { return std::make_shared<OriginalEyeShadow>(); });
    fillDownwards(p.eyeLinerTemplates, MAX_VALUE,
                  [] { return std::make_shared<OriginalEyeLiner>(); });
    // Twice as many as the layers, since each lash layer uses an upper and a lower template.
    fillDownwards(p.eyeLashTemplates, 2 * MAX_VALUE,
                  [] { return std::make_shared<OriginalEyeLash>(); });
    // Each layer takes its templates from the lists above while it is made.
    fillDownwards(p.eyeShadowLayers, MAX_VALUE,
                  [] { return std::make_shared<TransformEyeShadow>(getOriginalEyeShadow()); });
    fillDownwards(p.eyeLinerLayers, MAX_VALUE,
                  [] { return std::make_shared<TransformEyeLiner>(getOriginalEyeLiner()); });
    // Two separate statements fix the order, which function arguments would not: layer 1 gets
    // template 3 as upper and 2 as lower, layer 0 gets 1 and 0.
    fillDownwards(p.eyeLashLayers, MAX_VALUE, [] {
        auto upper = getOriginalEyeLash();
        auto lower = getOriginalEyeLash();
        return std::make_shared<TransformEyeLash>(std::move(upper), std::move(lower));
    });
    p.mouth = std::make_shared<ShapeMouth>();
    p.hair = std::make_shared<DistortHair>();
    return p.number;
}

void SpritePool::release(std::uint64_t number) {
    Pool& p = pool();
    if (number != p.number) return;
    const std::uint64_t kept = p.number;
    // This also zeroes the number, hence the copy: the next pool must not get a number that was
    // already given out.
    p = Pool{};
    p.number = kept;
}

std::shared_ptr<OriginalEyeShadow> SpritePool::getOriginalEyeShadow() {
    return take(pool().eyeShadowTemplates, "an eye shadow template");
}
std::shared_ptr<OriginalEyeLiner> SpritePool::getOriginalEyeLiner() {
    return take(pool().eyeLinerTemplates, "an eye liner template");
}
std::shared_ptr<OriginalEyeLash> SpritePool::getOriginalEyeLash() {
    return take(pool().eyeLashTemplates, "an eye lash template");
}
std::shared_ptr<TransformEyeShadow> SpritePool::getTransformEyeShadow() {
    return take(pool().eyeShadowLayers, "an eye shadow layer");
}
std::shared_ptr<TransformEyeLiner> SpritePool::getTransformEyeLiner() {
    return take(pool().eyeLinerLayers, "an eye liner layer");
}
std::shared_ptr<TransformEyeLash> SpritePool::getTransformEyeLash() {
    return take(pool().eyeLashLayers, "an eye lash layer");
}
// A single shared instance, outside the counter; null until the pool is built and again after its
// release.
std::shared_ptr<ShapeMouth> SpritePool::getMouth() {
    if (!pool().mouth)
        qCWarning(platform::lcVanelle) << "layer pool asked for the lip layer before initialize";
    return pool().mouth;
}

std::shared_ptr<DistortHair> SpritePool::getHair() {
    if (!pool().hair)
        qCWarning(platform::lcVanelle) << "layer pool asked for the hair layer before initialize";
    return pool().hair;
}

std::size_t SpritePool::counter() {
    return pool().counter;
}
