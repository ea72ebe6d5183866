#pragma once

#include "platform/Filter.h"

// The two effects of a product colour wheel: a soft light on the ring's
// upper-left edges and a shadow that lifts the ring off the panel. Each call
// makes a new effect, so a caller may change its copy freely.
class Filters {
  public:
    // Lit from the top left in white only: the shadow side is fully clear, so
    // the colours themselves are never darkened.
    static platform::BevelFilter innerBevel();
    // Falls to the bottom right, outside the shape, the shape still drawn.
    static platform::DropShadowFilter dropShadow();
};
