#include "views/TransformEyeShadow_ShaderClass.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// The eight-lane helpers take and give 32-byte vectors by value, whose calling
// convention GCC notes differs with and without AVX; they are always inlined
// into the row function, so no such call is ever made.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

using Shader = TransformEyeShadow_ShaderClass;

// Rec. 601 luma weights; colours here are 0 … 255, not premultiplied.
constexpr float kLumaR = 0.299f, kLumaG = 0.587f, kLumaB = 0.114f;
// Keeps reciprocals finite where a luminance or an alpha is 0 (those lanes'
// results are then multiplied by 0 or not selected).
constexpr float kTiny = 1.0f / 256;

// Every helper is folded into the row function, so that each instruction-set
// version of it (below) is compiled whole and no vector is ever passed
// between functions.
#define LANES static inline __attribute__((always_inline))

// N pixels at a time in the compilers' portable vector types (GCC and Clang):
// N = 4 fills an SSE2 or NEON register, N = 8 an AVX2 one. A plain loop does
// not vectorise here: under the default trapping-maths rules the compiler
// keeps float work that sits under a select in branches.
template <int N>
struct Vectors;  // spelt out per width: GCC ignores a vector size that depends on N

template <>
struct Vectors<4> {
    using F = float __attribute__((vector_size(16)));
    using I = int32_t __attribute__((vector_size(16)));
    using U = uint32_t __attribute__((vector_size(16)));
};

template <>
struct Vectors<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
    using U = uint32_t __attribute__((vector_size(32)));
};

template <int N>
struct Kernel {
    using F = typename Vectors<N>::F;
    using I = typename Vectors<N>::I;
    using U = typename Vectors<N>::U;

    struct Colour {
        F r, g, b;
    };

    LANES F splat(float v) { return F{} + v; }

    LANES F channel(U p, int shift) {
        return __builtin_convertvector(std::bit_cast<I>((p >> shift) & 0xFFu), F);
    }

    LANES F minimum(F a, F b) { return a < b ? a : b; }

    LANES F maximum(F a, F b) { return a > b ? a : b; }

    // 1 / x for x ≥ kTiny to within 10⁻⁵ relative: a first guess from the
    // float's bits and two Newton steps, no division.
    LANES F reciprocal(F x) {
        F y = std::bit_cast<F>(0x7EF311C7 - std::bit_cast<I>(x));
        y = y * (2.0f - x * y);
        y = y * (2.0f - x * y);
        return y;
    }

    // The bits set in any lane of v (an OR across the lanes).
    LANES uint32_t anyLane(U v) {
        uint64_t q[N / 2];
        std::memcpy(q, &v, sizeof q);
        uint64_t any = 0;
        for (uint64_t word : q) any |= word;
        return static_cast<uint32_t>(any | any >> 32);
    }

    LANES F luma(const Colour& c) { return kLumaR * c.r + kLumaG * c.g + kLumaB * c.b; }

    LANES U round(F v) { return std::bit_cast<U>(__builtin_convertvector(v + 0.5f, I)); }

    // The photo beneath, opaque in every lane: the usual case, worked out on
    // the premultiplied source directly. With a = αs, s = S / a:
    //   out = B + a·(r − B) = B·(1 + a·(skin − 1)) + tint·S + a·shift,
    // where r = skin·B + tint·s + shift is the full-coverage colour.
    LANES U overOpaque(U backdrop, U source) {
        const Colour b{channel(backdrop, 16), channel(backdrop, 8), channel(backdrop, 0)};
        const Colour sp{channel(source, 16), channel(source, 8), channel(source, 0)};
        const F sa = channel(source, 24);
        // ys = ysa / sa: the shade's luminance times its alpha (255 = opaque).
        const F yb = luma(b), ysa = 255 * kLumaR * sp.r + 255 * kLumaG * sp.g + 255 * kLumaB * sp.b;
        const F ayb = sa * yb;
        const I darker = ysa < ayb;
        // A darker shade needs ys / yb = ysa / (sa·yb), a lighter one
        // yt / ys = yt·sa / ysa; both need 1 / sa. One reciprocal serves.
        const F other = (darker ? ayb : ysa) + kTiny, alpha = sa + kTiny;
        const F both = reciprocal(alpha * other);
        const F invOther = alpha * both, ys = ysa * (other * both);
        const F darkGain = (1 - Shader::DARK_HIDING) + Shader::DARK_HIDING * ysa * invOther;
        const F lightGain = 1 + (Shader::LIGHT_LIFT / 255) * (ys - yb);
        const F gain = darker ? darkGain : lightGain;
        const F yt = yb * gain;
        const F a = sa * (1.0f / 255);
        const F keep = 1 + a * ((1 - Shader::TINT) * gain - 1);
        const F tint = darker ? splat(Shader::TINT) : Shader::TINT * yt * sa * invOther;
        const F offset = (darker ? (a * Shader::TINT) * (yt - ys) : splat(0)) + 0.5f;
        // Every term is ≥ 0 (keep > 0, and yt ≥ ys where darker): only the top needs a clamp.
        auto out = [&](F bc, F sc) {
            const F v = minimum(keep * bc + tint * sc + offset, splat(255.5f));
            return std::bit_cast<U>(__builtin_convertvector(v, I));
        };
        return (U{} + 0xFF000000u) | out(b.r, sp.r) << 16 | out(b.g, sp.g) << 8 | out(b.b, sp.b);
    }

    // Any backdrop: out = S·(1 − αb) + αs·αb·r + B·(1 − αs), the standard
    // separable-blend compositing (source-over where the backdrop is clear),
    // with r the full-coverage colour of the straight colours.
    LANES U overAny(U backdrop, U source) {
        const F ba = channel(backdrop, 24), sa = channel(source, 24);
        const Colour bp{channel(backdrop, 16), channel(backdrop, 8), channel(backdrop, 0)};
        const Colour sp{channel(source, 16), channel(source, 8), channel(source, 0)};
        const F unB = 255 * reciprocal(ba + kTiny), unS = 255 * reciprocal(sa + kTiny);
        const Colour b{bp.r * unB, bp.g * unB, bp.b * unB};
        const Colour s{sp.r * unS, sp.g * unS, sp.b * unS};
        const F yb = luma(b), ys = luma(s);
        const I darker = ys < yb;
        const F rd = reciprocal((darker ? yb : ys) + kTiny);
        const F gain = darker ? (1 - Shader::DARK_HIDING) + Shader::DARK_HIDING * ys * rd
                              : 1 + (Shader::LIGHT_LIFT / 255) * (ys - yb);
        const F yt = yb * gain;
        const F skin = (1 - Shader::TINT) * gain;
        const F tint = darker ? splat(Shader::TINT) : Shader::TINT * yt * rd;
        const F shift = darker ? Shader::TINT * (yt - ys) : splat(0);

        const F keepSource = 1 - ba * (1.0f / 255), keepBackdrop = 1 - sa * (1.0f / 255);
        const F overlap = sa * ba * (1.0f / (255 * 255));
        const F alpha = sa + ba - sa * ba * (1.0f / 255);
        // Rounding must not lift a channel above the alpha it ends up with.
        const F limit = __builtin_convertvector(__builtin_convertvector(alpha + 0.5f, I), F);
        auto mix = [&](F sc, F straightB, F straightS, F bc) {
            const F r = skin * straightB + tint * straightS + shift;
            const F v = sc * keepSource + overlap * r + bc * keepBackdrop;
            return round(minimum(maximum(v, splat(0)), limit));
        };
        return round(alpha) << 24 | mix(sp.r, b.r, s.r, bp.r) << 16 |
               mix(sp.g, b.g, s.g, bp.g) << 8 | mix(sp.b, b.b, s.b, bp.b);
    }

    LANES U block(U backdrop, U source) {
        // One look at the block: does any lane carry shadow (low byte), is any
        // backdrop lane not opaque (second byte)?
        const uint32_t seen = anyLane(source >> 24 | ((backdrop >> 24) ^ 0xFFu) << 8);
        if ((seen & 0xFFu) == 0) return backdrop;  // outside the shadow: the backdrop, bit for bit
        const auto clearShadow = (source >> 24) == 0;  // lanes of no shadow within the block
        const U blended = seen > 0xFFu ? overAny(backdrop, source) : overOpaque(backdrop, source);
        return clearShadow ? backdrop : blended;
    }

    LANES void rows(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int count) {
        int i = 0;
        for (; i + N <= count; i += N) {
            U b, s;
            std::memcpy(&b, backdrop + i, sizeof b);
            std::memcpy(&s, source + i, sizeof s);
            const U o = block(b, s);
            std::memcpy(out + i, &o, sizeof o);
        }
        if (i < count) {
            // The last pixel stands in for the missing lanes, so that a short
            // row takes the same path as a longer one of the same pixels.
            const int rest = count - i;
            U b, s;
            for (int k = 0; k < N; ++k) {
                b[k] = backdrop[i + std::min(k, rest - 1)];
                s[k] = source[i + std::min(k, rest - 1)];
            }
            const U o = block(b, s);
            std::memcpy(out + i, &o, static_cast<std::size_t>(rest) * sizeof(uint32_t));
        }
    }
};

#undef LANES

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
// One version per instruction set, chosen once when the program loads: eight
// lanes where the processor has AVX2, four (SSE2) otherwise.
__attribute__((target("avx2"))) void blendRows(const uint32_t* backdrop, const uint32_t* source,
                                               uint32_t* out, int count) {
    Kernel<8>::rows(backdrop, source, out, count);
}

__attribute__((target("default"))) void blendRows(const uint32_t* backdrop, const uint32_t* source,
                                                  uint32_t* out, int count) {
    Kernel<4>::rows(backdrop, source, out, count);
}
#else
void blendRows(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int count) {
    Kernel<4>::rows(backdrop, source, out, count);
}
#endif

}  // namespace

void TransformEyeShadow_ShaderClass::blendRow(const uint32_t* backdrop, const uint32_t* source,
                                              uint32_t* out, int count) {
    blendRows(backdrop, source, out, count);
}

void TransformEyeShadow_ShaderClass::blendRowPortable(const uint32_t* backdrop,
                                                      const uint32_t* source, uint32_t* out,
                                                      int count) {
    Kernel<4>::rows(backdrop, source, out, count);
}

uint32_t TransformEyeShadow_ShaderClass::blendPixel(uint32_t backdrop, uint32_t source) {
    uint32_t out = 0;
    blendRows(&backdrop, &source, &out, 1);
    return out;
}

platform::BlendProgram TransformEyeShadow_ShaderClass::program() {
    return platform::BlendProgram::fromRows(&TransformEyeShadow_ShaderClass::blendRow);
}
