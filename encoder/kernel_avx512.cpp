// The AVX-512 VBMI kernel: 48 input bytes to 64 characters per step, with byte permutes
// throughout. Built with -mavx512vbmi -mavx512bw on this file only; it runs only where
// ChooseKernel found the instructions and the OS keeps the zmm registers.
#include "encoder/kernels.h"

#if defined(__AVX512VBMI__) && defined(__AVX512BW__)
// GCC 12's headers start the result of the unmasked permutes from a self-initialised
// "undefined" vector, which -Wmaybe-uninitialized then reports at every use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <array>

namespace encoder {
namespace {

// One 64-byte vector constant, as bytes.
struct alignas(64) Row {
  std::array<std::uint8_t, 64> b;
};

// Group g (bytes 3g, 3g + 1, 3g + 2 of the step's 48) spread over the 4 bytes of dword g as
// (3g + 1, 3g, 3g + 2, 3g + 1): read as a little-endian dword, its four 6-bit fields then sit
// at bits 10, 4, 22 and 16, which is where Fields picks them from.
constexpr Row MakeSpread() {
  Row r{};
  constexpr std::size_t kOrder[4] = {1, 0, 2, 1};
  for (std::size_t i = 0; i < 64; ++i) {
    r.b[i] = static_cast<std::uint8_t>(3 * (i / 4) + kOrder[i % 4]);
  }
  return r;
}

// For each output byte of a qword, the bit of the qword its 8 bits start at: the fields of
// the low dword's group, then those of the high dword's (32 bits on). The two bits above each
// field are left over; the alphabet's permute ignores them.
constexpr Row MakeFields() {
  Row r{};
  constexpr std::uint8_t kShift[8] = {10, 4, 22, 16, 42, 36, 54, 48};
  for (std::size_t i = 0; i < 64; ++i) r.b[i] = kShift[i % 8];
  return r;
}

constexpr Row MakeAlphabet() {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Row r{};
  for (std::size_t i = 0; i < 64; ++i) r.b[i] = static_cast<std::uint8_t>(kAlphabet[i]);
  return r;
}

constexpr Row kSpread = MakeSpread();
constexpr Row kFields = MakeFields();
constexpr Row kAlphabet = MakeAlphabet();

inline __m512i Load(const Row& r) {
  return _mm512_load_si512(r.b.data());
}

struct Constants {
  __m512i spread, fields, alphabet;
};

// The 64 characters of the 48 bytes at the start of v.
inline __m512i Step(__m512i v, const Constants& c) {
  const __m512i spread = _mm512_permutexvar_epi8(c.spread, v);
  const __m512i fields = _mm512_multishift_epi64_epi8(c.fields, spread);
  return _mm512_permutexvar_epi8(fields, c.alphabet);
}

// The mask of the first n of 64 bytes (n < 64).
inline __mmask64 First(std::size_t n) {
  return (std::uint64_t{1} << n) - 1;
}

}  // namespace

void EncodeAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const Constants c{Load(kSpread), Load(kFields), Load(kAlphabet)};
  // A full load reads 64 bytes and uses 48, so these steps stop while 64 are still there; two
  // per round give the permutes of one step the other's to overlap with.
  for (; n >= 112; n -= 96, in += 96, out += 128) {
    const __m512i a = Step(_mm512_loadu_si512(in), c);
    const __m512i b = Step(_mm512_loadu_si512(in + 48), c);
    _mm512_storeu_si512(out, a);
    _mm512_storeu_si512(out + 64, b);
  }
  for (; n >= 64; n -= 48, in += 48, out += 64) {
    _mm512_storeu_si512(out, Step(_mm512_loadu_si512(in), c));
  }
  // The last 63 bytes at most, through masks that neither read past the input nor write past
  // the output: one whole step, and then what is left of one.
  if (n >= 48) {
    _mm512_storeu_si512(out, Step(_mm512_maskz_loadu_epi8(First(48), in), c));
    n -= 48;
    in += 48;
    out += 64;
  }
  if (n > 0) {
    const __m512i v = _mm512_maskz_loadu_epi8(First(n), in);
    _mm512_mask_storeu_epi8(out, First(n / 3 * 4), Step(v, c));
  }
}

}  // namespace encoder
#endif
