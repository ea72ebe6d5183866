#include "platform/VectorIsa.h"

namespace platform {

VectorIsa vectorIsa() {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    static const VectorIsa isa = [] {
        __builtin_cpu_init();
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
