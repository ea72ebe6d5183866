#pragma once

#include <cstdint>

#include "platform/Blend.h"

// The eye shadow's blend: how the coloured template reads as powder on the lid.
//
// A photo pixel is the light falling on the skin times the skin's own colour.
// Powder changes the colour and leaves the light alone, so the skin's light,
// shade and texture must survive under any shade. Normal blending loses them
// (paint); multiply keeps them but cannot lighten and turns a near-black
// shade into a black patch. So the blend treats luminance and colour apart.
// With b the skin and s the shade as straight (not premultiplied) colours,
// Y their Rec. 601 luma, all in 0 … 1:
//
//   Darker shade (Ys < Yb):  Yt = Yb + DARK_HIDING · (Ys − Yb)
//     the powder hides at most DARK_HIDING of the skin: even a near-black
//     shade passes (1 − DARK_HIDING) of every luminance step of the skin.
//   Lighter shade:           Yt = Yb · (1 + LIGHT_LIFT · (Ys − Yb))
//     a lift in proportion to the skin's own luminance, so pores and the
//     crease keep their contrast, a dark lid is lifted only a little (by at
//     most LIGHT_LIFT of itself), and the result never passes the shade.
//
//   gain = Yt / Yb, and the colour at full coverage
//   r = (1 − TINT) · gain · b + TINT · (s + (Yt − Ys))   for a darker shade,
//   r = (1 − TINT) · gain · b + TINT · s · Yt / Ys       for a lighter one:
//     the skin scaled to the new luminance (its own colour variation kept)
//     and the pigment brought to that luminance, both of luminance Yt. A
//     darker pigment keeps its chroma as it is; a lighter one is scaled with
//     the skin, so lashes and deep folds stay dark instead of turning the
//     shade's colour. The two forms meet where Ys = Yb.
//
// The source alpha (coverage: region opacities and the eye mask) composites r
// by the standard separable-blend rule, out = S·(1 − αb) + αs·αb·r + B·(1 − αs),
// each channel then clamped to [0, out alpha]. So alpha 0 gives the backdrop
// bit for bit, the result moves steadily with alpha, over a clear backdrop
// the shadow is plain source-over, and every result is a valid premultiplied
// pixel.
class TransformEyeShadow_ShaderClass {
  public:
    static constexpr float DARK_HIDING = 0.7f;
    static constexpr float LIGHT_LIFT = 0.5f;
    static constexpr float TINT = 0.6f;

    // The blend as the engine runs it: rows of premultiplied 0xAARRGGBB pixels (platform/Blend.h).
    static platform::BlendProgram program();
    // One pixel: backdrop (photo and lower layers) and the shadow's own pixel (already carrying
    // the region colours, their opacities and the eye mask), both premultiplied; returns the
    // pixel to show.
    static uint32_t blendPixel(uint32_t backdrop, uint32_t source);
    // The row function behind program(); `out` may be `backdrop` itself. It runs eight pixels
    // at a time where the processor has AVX2, else blendRowPortable.
    static void blendRow(const uint32_t* backdrop, const uint32_t* source, uint32_t* out,
                         int count);
    // The same blend four pixels at a time for any processor (SSE2, NEON); public so that it
    // is checked on machines that would never pick it.
    static void blendRowPortable(const uint32_t* backdrop, const uint32_t* source, uint32_t* out,
                                 int count);
};
