// Picks the kernel once, from the CPU's features and the overrides.
#include <cstdlib>

#include "encoder/kernels.h"

namespace encoder {
namespace {

#if defined(__i386__) || defined(__x86_64__)
#define VELLUMIX_X86 1
#endif

// glibc's loader has already read the CPU's features, and says which the OS lets run: asking it
// spares the start of every run the dozen CPUID instructions (slow in a virtual machine) that
// __builtin_cpu_supports's own probe runs.
#if defined(VELLUMIX_X86) && defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// Its declarations spell bool as C's _Bool, which clang's C++ does not know (GCC's does).
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define VELLUMIX_CPU(feature, name) CPU_FEATURE_ACTIVE(feature)
#elif defined(VELLUMIX_X86)
#define VELLUMIX_CPU(feature, name) __builtin_cpu_supports(name)
#endif

// True on every CPU.
bool Always() {
  return true;
}
#ifdef VELLUMIX_X86
// True when the CPU has SSSE3.
bool HasSsse3() {
  return VELLUMIX_CPU(SSSE3, "ssse3");
}
// True when the CPU and the OS both support AVX2 (the library checks XGETBV).
bool HasAvx2() {
  return VELLUMIX_CPU(AVX2, "avx2");
}
// True when the CPU has AVX-512 VBMI and BW and the OS keeps the mask and zmm registers (the
// library sets the AVX-512 features only when XCR0 has the opmask, ZMM_Hi256 and Hi16_ZMM
// states on).
bool HasAvx512() {
  return VELLUMIX_CPU(AVX512_VBMI, "avx512vbmi") && VELLUMIX_CPU(AVX512BW, "avx512bw");
}
#endif

constexpr Kernel kKernels[] = {
    {"plain", EncodePlain, DecodePlain, Always},
#ifdef VELLUMIX_X86
    {"ssse3", EncodeSsse3, DecodeSsse3, HasSsse3},
    {"avx2", EncodeAvx2, DecodeAvx2, HasAvx2},
    {"avx512", EncodeAvx512, DecodeAvx512, HasAvx512},
#endif
};

#ifndef VELLUMIX_FORCE_KERNEL
#define VELLUMIX_FORCE_KERNEL ""
#endif

}  // namespace

std::span<const Kernel> Kernels() {
  return kKernels;
}

const Kernel& ChooseKernel(std::string_view forced) {
  if (!forced.empty()) {
    for (const Kernel& k : kKernels) {
      if (forced == k.name && k.supported()) return k;
    }
  }
  const Kernel* best = &kKernels[0];
  for (const Kernel& k : kKernels) {
    if (k.supported()) best = &k;
  }
  return *best;
}

const Kernel& ActiveKernel() {
  static const Kernel& active = []() -> const Kernel& {
    const char* env = std::getenv("VELLUMIX_KERNEL");
    return ChooseKernel(env != nullptr && *env != '\0' ? env : VELLUMIX_FORCE_KERNEL);
  }();
  return active;
}

}  // namespace encoder
