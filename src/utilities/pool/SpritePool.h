#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class OriginalEyeShadow;
class OriginalEyeLiner;
class OriginalEyeLash;
class TransformEyeShadow;
class TransformEyeLiner;
class TransformEyeLash;
class ShapeMouth;
class DistortHair;

// Every make-up layer of a design canvas, made once when the canvas is
// created and handed out again for every later choice, so that choosing a
// style or a colour never builds a layer: it reconfigures a pooled one.
//
// One pool for the process: one set of lists and one counter shared by the
// six list getters. A getter takes from its list by the counter: at 0 the
// counter jumps to the list's size, then it counts down and the element at
// the new counter is handed out. So a list is handed out from its last
// element to its first and round again, and a caller that takes a kind in
// whole sets starting at 0 (the canvas takes two layers per choice, left eye
// first) always gets the same elements in the same order: the left eye gets
// element 1, the right eye element 0.
class SpritePool {
  public:
    static constexpr std::size_t MAX_VALUE = 2;

    // (Re)builds the whole pool with new instances; those of the previous
    // pool stay with whoever holds them. Ends with the counter at 0. Returns
    // the new pool's number, for release().
    static std::uint64_t initialize();
    // Empties the pool when it is still the one initialize() numbered `pool`:
    // its canvas is gone, and the layers must not keep that canvas's dots
    // and pictures alive until the next canvas. A newer pool is left alone.
    static void release(std::uint64_t pool);

    static std::shared_ptr<OriginalEyeShadow> getOriginalEyeShadow();
    static std::shared_ptr<OriginalEyeLiner> getOriginalEyeLiner();
    static std::shared_ptr<OriginalEyeLash> getOriginalEyeLash();
    static std::shared_ptr<TransformEyeShadow> getTransformEyeShadow();
    static std::shared_ptr<TransformEyeLiner> getTransformEyeLiner();
    static std::shared_ptr<TransformEyeLash> getTransformEyeLash();
    static std::shared_ptr<ShapeMouth> getMouth();
    static std::shared_ptr<DistortHair> getHair();

    static std::size_t counter();
};
