// The AVX2 decoder: 32 characters to 24 bytes per step, two steps at a time. Built with -mavx2
// on this file only; it runs only where ChooseKernel found the instructions. The method is the
// SSSE3 decoder's, in both 16-byte lanes at once.
#include "encoder/kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace encoder {
namespace {

inline __m256i Lanes(__m128i v) {
  return _mm256_broadcastsi128_si256(v);
}

// The step's constants, made once before the loop.
struct Constants {
  __m256i nibble, lo_classes, hi_classes, adds, slash, pairs, words, order, lanes;
};

inline Constants MakeConstants() {
  return {
      _mm256_set1_epi8(0x0f),
      Lanes(_mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                          0x1B, 0x1B, 0x1B, 0x1A)),
      Lanes(_mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                          0x10, 0x10, 0x10, 0x10)),
      Lanes(_mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0)),
      _mm256_set1_epi8('/'),
      _mm256_set1_epi32(0x01400140),
      _mm256_set1_epi32(0x00011000),
      Lanes(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)),
      _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7),
  };
}

// Nonzero where a character of in is outside the alphabet (see decode_ssse3.cpp).
inline __m256i Shared(__m256i in, __m256i hi, const Constants& c) {
  const __m256i lo = _mm256_and_si256(in, c.nibble);
  return _mm256_and_si256(_mm256_shuffle_epi8(c.lo_classes, lo),
                          _mm256_shuffle_epi8(c.hi_classes, hi));
}

inline __m256i High(__m256i in, const Constants& c) {
  return _mm256_and_si256(_mm256_srli_epi32(in, 4), c.nibble);
}

// The 24 bytes of 32 characters known to be in the alphabet, at bytes 0..23.
inline __m256i Bytes(__m256i in, __m256i hi, const Constants& c) {
  const __m256i add =
      _mm256_shuffle_epi8(c.adds, _mm256_add_epi8(hi, _mm256_cmpeq_epi8(in, c.slash)));
  const __m256i values = _mm256_add_epi8(in, add);
  const __m256i words = _mm256_madd_epi16(_mm256_maddubs_epi16(values, c.pairs), c.words);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, c.order), c.lanes);
}

inline __m256i Load(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store(std::uint8_t* out, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

}  // namespace

std::size_t DecodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const Constants c = MakeConstants();
  std::size_t i = 0;
  // A step stores 32 bytes and uses 24, so the loops stop while those 32 still fall within the
  // output. In place, both loads come before the stores, and each store ends at or before the
  // next step's characters.
  for (; i + 76 <= n; i += 64, out += 48) {
    const __m256i a = Load(in + i), b = Load(in + i + 32);
    const __m256i ha = High(a, c), hb = High(b, c);
    const __m256i bad = _mm256_or_si256(Shared(a, ha, c), Shared(b, hb, c));
    if (!_mm256_testz_si256(bad, bad)) break;
    const __m256i da = Bytes(a, ha, c), db = Bytes(b, hb, c);
    Store(out, da);
    Store(out + 24, db);
  }
  for (; i + 44 <= n; i += 32, out += 24) {
    const __m256i a = Load(in + i);
    const __m256i ha = High(a, c);
    const __m256i bad = Shared(a, ha, c);
    if (!_mm256_testz_si256(bad, bad)) break;
    Store(out, Bytes(a, ha, c));
  }
  return i + DecodePlain(in + i, n - i, out);
}

}  // namespace encoder
#endif
