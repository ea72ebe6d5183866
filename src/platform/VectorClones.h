#pragma once

// Marks a function whose loops the compiler should also vectorise for AVX2,
// the clone being picked at load time on a processor that has it: the build
// targets plain x86-64, whose SSE2 has no gathers and no 32-bit multiply.
// FMA stays off, so floating-point results are those of the plain build.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VANELLE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANELLE_VECTOR_CLONES
#endif
