/*
 * Turns a per-pixel blend into a row program by moving the function into a closure that walks the
 * row.
 */
#include "platform/Blend.h"

namespace platform {

BlendProgram BlendProgram::fromPixels(BlendPixelFunction f) {
    return {[f = std::move(f)](const uint32_t* backdrop, const uint32_t* source, uint32_t* out,
                               int count) {
        for (int i = 0; i < count; ++i) {
            const uint32_t s = source[i];
            out[i] = (s >> 24) == 0 ? backdrop[i] : f(backdrop[i], s);
        }
    }};
}

}  // namespace platform
