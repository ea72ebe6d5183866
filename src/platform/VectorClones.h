#pragma once

// Marks a function whose loops the compiler should also vectorise for wider
// vector units, the clone being picked at load time on a processor that has
// them: the build targets plain x86-64, whose SSE2 has no 32-bit multiply
// and 16-byte vectors only. The AVX-512 clone may fuse multiplies and adds,
// so floating-point loops marked so must not depend on the last bit.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VANELLE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VANELLE_VECTOR_CLONES
#endif
