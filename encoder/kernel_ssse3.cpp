// The SSSE3 kernel: 12 input bytes to 16 characters per step. Built with -mssse3 on this file
// only; it runs only where ChooseKernel found the instructions.
#include "encoder/kernels.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>

namespace encoder {
namespace {

// Spreads bytes 0..11 of in into sixteen 6-bit indexes, one per byte.
inline __m128i Indexes(__m128i in) {
  in = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m128i t0 = _mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00));
  const __m128i t1 = _mm_mulhi_epu16(t0, _mm_set1_epi32(0x04000040));
  const __m128i t2 = _mm_and_si128(in, _mm_set1_epi32(0x003f03f0));
  const __m128i t3 = _mm_mullo_epi16(t2, _mm_set1_epi32(0x01000010));
  return _mm_or_si128(t1, t3);
}

// Turns sixteen 6-bit indexes into their alphabet characters: 0..51 to 0 and 52..63 to 1..12,
// then one more for 26..63 (where idx > 25 gives -1), which picks what each range adds.
inline __m128i Translate(__m128i idx) {
  __m128i range = _mm_subs_epu8(idx, _mm_set1_epi8(51));
  range = _mm_sub_epi8(range, _mm_cmpgt_epi8(idx, _mm_set1_epi8(25)));
  const __m128i offsets =
      _mm_setr_epi8('A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0);
  return _mm_add_epi8(_mm_shuffle_epi8(offsets, range), idx);
}

}  // namespace

void EncodeSsse3(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  // Each step loads 16 bytes and uses 12, so it stops while 16 are still there to load.
  for (; i + 16 <= n; i += 12, out += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Translate(Indexes(v)));
  }
  EncodePlain(in + i, n - i, out);
}

}  // namespace encoder
#endif
