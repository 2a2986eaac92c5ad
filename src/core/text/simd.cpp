#include "core/text/simd.h"

namespace lexorin::core::simd::detail {

bool processorHasSsse3() noexcept {
#if defined(LEXORIN_SIMD_SSSE3)
    // May run before the library's own initialisation of the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

} // namespace lexorin::core::simd::detail
