#include "data/vectorstate.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {
// vzeroupper is an AVX instruction: on a processor without AVX it would fault. Asked on first
// use, after every constructor has run, and the processor's features read explicitly first.
bool hasAvx() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}
} // namespace

void ClearUpperVectorState() {
    if (hasAvx()) __asm__ volatile("vzeroupper" ::: "memory");
}
#else
void ClearUpperVectorState() {}
#endif
