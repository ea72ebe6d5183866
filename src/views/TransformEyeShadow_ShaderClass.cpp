#include "views/TransformEyeShadow_ShaderClass.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The eight-lane helpers take and give 32-byte vectors by value, whose calling
// convention GCC notes differs with and without AVX; they are always inlined
// (below), so no such call is ever made.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

using Shader = TransformEyeShadow_ShaderClass;

// Eight pixels at a time in the compilers' portable vector types (GCC and
// Clang: two SSE2 or NEON registers, one AVX2 register). A plain loop does
// not vectorise here: under the default trapping-maths rules the compiler
// keeps float work that sits under a select in branches.
constexpr int kLanes = 8;
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
using U8 = uint32_t __attribute__((vector_size(32)));
// Every helper is folded into the row function, so that each of its clones
// (below) is compiled whole for its instruction set and no 32-byte vector is
// ever passed between functions.
#define LANES inline __attribute__((always_inline))

// Rec. 601 luma weights; colours here are 0 … 255, not premultiplied.
constexpr float kLumaR = 0.299f, kLumaG = 0.587f, kLumaB = 0.114f;
// Keeps reciprocals finite where a luminance or an alpha is 0 (those lanes'
// results are then multiplied by 0 or not selected).
constexpr float kTiny = 1.0f / 256;

LANES F8 splat(float v) {
    return F8{v, v, v, v, v, v, v, v};
}

LANES F8 channel(U8 p, int shift) {
    return __builtin_convertvector(std::bit_cast<I8>((p >> shift) & 0xFFu), F8);
}

LANES F8 minimum(F8 a, F8 b) {
    return a < b ? a : b;
}

LANES F8 maximum(F8 a, F8 b) {
    return a > b ? a : b;
}

// 1 / x for x ≥ kTiny to about 3·10⁻⁴ relative: a first guess from the float's
// bits and two Newton steps, no division.
LANES F8 reciprocal(F8 x) {
#ifdef USE_DIV
    return 1.0f / x;
#endif
    F8 y = std::bit_cast<F8>(0x7EF311C7 - std::bit_cast<I8>(x));
    y = y * (2.0f - x * y);
    y = y * (2.0f - x * y);
    return y;
}

LANES bool anyLane(U8 v) {
    uint64_t q[4];
    std::memcpy(q, &v, sizeof q);
    return (q[0] | q[1] | q[2] | q[3]) != 0;
}

struct Colour {
    F8 r, g, b;
};

LANES F8 luma(const Colour& c) {
    return kLumaR * c.r + kLumaG * c.g + kLumaB * c.b;
}

LANES F8 clampTo(F8 v, F8 high) {
    return minimum(maximum(v, splat(0)), high);
}

LANES U8 pack(F8 alpha, F8 r, F8 g, F8 b) {
    auto round = [](F8 v) { return std::bit_cast<U8>(__builtin_convertvector(v + 0.5f, I8)); };
    return round(alpha) << 24 | round(r) << 16 | round(g) << 8 | round(b);
}

// The photo beneath, opaque in every lane: the usual case, worked out on the
// premultiplied source directly. With a = αs, s = S / a:
//   out = B + a·(r − B) = B·(1 + a·(skin − 1)) + tint·S + a·shift,
// where r = skin·B + tint·s + shift is the full-coverage colour.
LANES U8 blendOverOpaque(U8 backdrop, U8 source) {
    const Colour b{channel(backdrop, 16), channel(backdrop, 8), channel(backdrop, 0)};
    const Colour sp{channel(source, 16), channel(source, 8), channel(source, 0)};
    const F8 sa = channel(source, 24);
    const F8 yb = luma(b), ysp = luma(sp);  // ys = 255·ysp / sa
    const I8 darker = 255 * ysp < sa * yb;
    // A darker shade needs ys / yb = 255·ysp / (sa·yb), a lighter one
    // yt / ys = yt·sa / (255·ysp); both need 1 / sa. One reciprocal serves.
    const F8 other = (darker ? sa * yb : ysp) + kTiny, alpha = sa + kTiny;
    const F8 both = reciprocal(alpha * other);
    const F8 invOther = alpha * both, ys = 255 * ysp * (other * both);
    const F8 darkGain = (1 - Shader::DARK_HIDING) + (255 * Shader::DARK_HIDING) * ysp * invOther;
    const F8 lightGain = 1 + (Shader::LIGHT_LIFT / 255) * (ys - yb);
    const F8 gain = darker ? darkGain : lightGain;
    const F8 yt = yb * gain;
    const F8 a = sa * (1.0f / 255);
    const F8 keep = 1 + a * ((1 - Shader::TINT) * gain - 1);
    const F8 tint = darker ? splat(Shader::TINT) : (Shader::TINT / 255) * yt * sa * invOther;
    const F8 offset = (darker ? (a * Shader::TINT) * (yt - ys) : splat(0)) + 0.5f;
    // Every term is ≥ 0 (keep > 0, and yt ≥ ys where darker), so only the top needs a clamp.
    auto out = [&](F8 bc, F8 sc) {
        const F8 v = minimum(keep * bc + tint * sc + offset, splat(255.5f));
        return std::bit_cast<U8>(__builtin_convertvector(v, I8));
    };
    return (U8{} + 0xFF000000u) | out(b.r, sp.r) << 16 | out(b.g, sp.g) << 8 | out(b.b, sp.b);
}

// Any backdrop: out = S·(1 − αb) + αs·αb·r + B·(1 − αs), the standard
// separable-blend compositing (source-over where the backdrop is clear),
// with r the full-coverage colour of the straight colours.
LANES U8 blendOverAny(U8 backdrop, U8 source) {
    const F8 ba = channel(backdrop, 24), sa = channel(source, 24);
    const Colour bp{channel(backdrop, 16), channel(backdrop, 8), channel(backdrop, 0)};
    const Colour sp{channel(source, 16), channel(source, 8), channel(source, 0)};
    const F8 unB = 255 * reciprocal(ba + kTiny), unS = 255 * reciprocal(sa + kTiny);
    const Colour b{bp.r * unB, bp.g * unB, bp.b * unB}, s{sp.r * unS, sp.g * unS, sp.b * unS};
    const F8 yb = luma(b), ys = luma(s);
    const I8 darker = ys < yb;
    const F8 rd = reciprocal((darker ? yb : ys) + kTiny);
    const F8 gain = darker ? (1 - Shader::DARK_HIDING) + Shader::DARK_HIDING * ys * rd
                           : 1 + (Shader::LIGHT_LIFT / 255) * (ys - yb);
    const F8 yt = yb * gain;
    const F8 skin = (1 - Shader::TINT) * gain;
    const F8 tint = darker ? splat(Shader::TINT) : Shader::TINT * yt * rd;
    const F8 shift = darker ? Shader::TINT * (yt - ys) : splat(0);

    const F8 keepSource = 1 - ba * (1.0f / 255), keepBackdrop = 1 - sa * (1.0f / 255);
    const F8 overlap = sa * ba * (1.0f / (255 * 255));
    const F8 alpha = sa + ba - sa * ba * (1.0f / 255);
    // Rounding must not lift a channel above the alpha it ends up with.
    const F8 limit = __builtin_convertvector(__builtin_convertvector(alpha + 0.5f, I8), F8);
    auto mix = [&](F8 sc, F8 straightB, F8 straightS, F8 bc) {
        const F8 r = skin * straightB + tint * straightS + shift;
        return clampTo(sc * keepSource + overlap * r + bc * keepBackdrop, limit);
    };
    return pack(alpha, mix(sp.r, b.r, s.r, bp.r), mix(sp.g, b.g, s.g, bp.g),
                mix(sp.b, b.b, s.b, bp.b));
}

LANES U8 blendBlock(U8 backdrop, U8 source) {
    if (!anyLane(source >> 24)) return backdrop;   // outside the shadow: the backdrop, bit for bit
    const auto clearShadow = (source >> 24) == 0;  // lanes of no shadow within the block
    const U8 blended = anyLane((backdrop >> 24) ^ 0xFFu) ? blendOverAny(backdrop, source)
                                                         : blendOverOpaque(backdrop, source);
    return clearShadow ? backdrop : blended;
}

#if defined(__x86_64__) && defined(__linux__)
// AVX2 where the processor has it (one register for eight lanes), SSE2 otherwise.
__attribute__((target_clones("avx2", "default")))
#endif
__attribute__((flatten)) void
blendRows(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int count) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        U8 b, s;
        std::memcpy(&b, backdrop + i, sizeof b);
        std::memcpy(&s, source + i, sizeof s);
        const U8 o = blendBlock(b, s);
        std::memcpy(out + i, &o, sizeof o);
    }
    if (i < count) {
        // The last pixel stands in for the missing lanes, so that a short
        // row takes the same path as a longer one of the same pixels.
        const int rest = count - i;
        U8 b, s;
        for (int k = 0; k < kLanes; ++k) {
            b[k] = backdrop[i + std::min(k, rest - 1)];
            s[k] = source[i + std::min(k, rest - 1)];
        }
        const U8 o = blendBlock(b, s);
        std::memcpy(out + i, &o, static_cast<std::size_t>(rest) * sizeof(uint32_t));
    }
}

#undef LANES

}  // namespace

void TransformEyeShadow_ShaderClass::blendRow(const uint32_t* backdrop, const uint32_t* source,
                                              uint32_t* out, int count) {
    blendRows(backdrop, source, out, count);
}

uint32_t TransformEyeShadow_ShaderClass::blendPixel(uint32_t backdrop, uint32_t source) {
    uint32_t out = 0;
    blendRows(&backdrop, &source, &out, 1);
    return out;
}

platform::BlendProgram TransformEyeShadow_ShaderClass::program() {
    return platform::BlendProgram::fromRows(&TransformEyeShadow_ShaderClass::blendRow);
}
