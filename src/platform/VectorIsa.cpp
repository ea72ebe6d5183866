#include "platform/VectorIsa.h"

#include <cstdlib>
#include <cstring>

namespace platform {

VectorIsa vectorIsa() {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    static const VectorIsa isa = [] {
        __builtin_cpu_init();
        // A narrower set on request (never a wider one), so that the tests
        // can run every compiled form on one machine.
        const char* cap = std::getenv("VANELLE_VECTOR_ISA");
        if (cap && std::strcmp(cap, "baseline") == 0) return VectorIsa::Baseline;
        if (cap && std::strcmp(cap, "avx2") == 0 && __builtin_cpu_supports("avx2"))
            return VectorIsa::Avx2;
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx2") &&
            __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2"))
            return VectorIsa::Avx512;
        if (__builtin_cpu_supports("avx2")) return VectorIsa::Avx2;
        return VectorIsa::Baseline;
    }();
    return isa;
#else
    return VectorIsa::Baseline;
#endif
}

}  // namespace platform
