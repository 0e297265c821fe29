// The coder's two hot loops are compiled twice: for baseline x86-64 and for
// x86-64-v3, whose one-instruction variable shifts (BMI2) suit the bit
// packing. Each loop is an always-inlined body with one wrapper per target;
// the caller picks the wrapper the processor can run and the options allow
// (RunsV3Code in codec_options.h). Elsewhere (other processors, other
// compilers, sanitizer builds) only the baseline exists.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define TRE_GIF_HAS_V3 1
#define TRE_GIF_TARGET_V3 __attribute__((target("arch=x86-64-v3")))
#else
#define TRE_GIF_HAS_V3 0
#define TRE_GIF_TARGET_V3
#endif

namespace gif {

// Whether this processor can run the x86-64-v3 copies (a fact of the
// machine, asked once).
inline bool ProcessorRunsV3Code()
{
#if TRE_GIF_HAS_V3
    static const bool v3 = __builtin_cpu_supports("x86-64-v3");
    return v3;
#else
    return false;
#endif
}

} // namespace gif
