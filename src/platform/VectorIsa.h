#pragma once

// Which vector instructions the processor running us has, for the pixel
// loops that are compiled once per instruction set and picked at run time:
// the build targets plain x86-64, whose SSE2 has no gathers, no 32-bit
// multiply and 16-byte vectors only.
namespace platform {

enum class VectorIsa { Baseline, Avx2, Avx512 };

VectorIsa vectorIsa();

}  // namespace platform

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VANELLE_TARGET_AVX2 __attribute__((target("avx2")))
#define VANELLE_TARGET_AVX512 __attribute__((target("arch=x86-64-v4")))
#else
#define VANELLE_TARGET_AVX2
#define VANELLE_TARGET_AVX512
#endif
