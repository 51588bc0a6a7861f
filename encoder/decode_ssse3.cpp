// The SSSE3 decoder: 16 characters to 12 bytes per step. Built with -mssse3 on this file only;
// it runs only where ChooseKernel found the instructions.
#include "encoder/kernels.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>

namespace encoder {
namespace {

// Turns sixteen characters into their 6-bit values; false when one is outside the alphabet.
// A character's high nibble picks one bit class and its low nibble a set of them: they share a
// bit exactly when the pair is not in the alphabet. The high nibble (one less for '/') then
// picks what to add: '+' 19, '/' 16, digits 4, letters -65 and -71.
inline bool Values(__m128i in, __m128i& values) {
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const __m128i hi = _mm_and_si128(_mm_srli_epi32(in, 4), nibble);
  const __m128i lo = _mm_and_si128(in, nibble);
  const __m128i lo_classes = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m128i hi_classes = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m128i shared =
      _mm_and_si128(_mm_shuffle_epi8(lo_classes, lo), _mm_shuffle_epi8(hi_classes, hi));
  if (_mm_movemask_epi8(_mm_cmpgt_epi8(shared, _mm_setzero_si128())) != 0) return false;
  const __m128i adds = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i slash = _mm_cmpeq_epi8(in, _mm_set1_epi8('/'));
  values = _mm_add_epi8(in, _mm_shuffle_epi8(adds, _mm_add_epi8(hi, slash)));
  return true;
}

// Packs sixteen 6-bit values into their 12 bytes, at bytes 0..11.
inline __m128i Pack(__m128i values) {
  // Pairs of values into 12 bits, pairs of those into 24 bits per 32-bit word, high first.
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
  const __m128i words = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(words,
                          _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

}  // namespace

std::size_t DecodeSsse3(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  // Each step stores 16 bytes and uses 12, so it stops while those 16 still fall within the
  // output. In place, each store ends at or before the next step's characters.
  for (; i + 24 <= n; i += 16, out += 12) {
    __m128i values;
    if (!Values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), values)) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Pack(values));
  }
  return i + DecodePlain(in + i, n - i, out);
}

}  // namespace encoder
#endif
