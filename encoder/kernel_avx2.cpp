// The AVX2 kernel: 24 input bytes to 32 characters per step. Built with -mavx2 on this file
// only; it runs only where ChooseKernel found the instructions.
#include "encoder/kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace encoder {
namespace {

// Spreads bytes 0..11 of each 128-bit lane into sixteen 6-bit indexes per lane.
inline __m256i Indexes(__m256i in) {
  in = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
                                                1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  const __m256i t0 = _mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00));
  const __m256i t1 = _mm256_mulhi_epu16(t0, _mm256_set1_epi32(0x04000040));
  const __m256i t2 = _mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0));
  const __m256i t3 = _mm256_mullo_epi16(t2, _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(t1, t3);
}

// Turns 6-bit indexes into their alphabet characters.
inline __m256i Translate(__m256i idx) {
  __m256i range = _mm256_subs_epu8(idx, _mm256_set1_epi8(51));
  const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), idx);
  range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
  const __m256i offsets =
      _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                       'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  return _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), idx);
}

// Loads in[0..16) into the low lane and in[12..28) into the high lane.
inline __m256i Load24(const std::uint8_t* in) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

}  // namespace

void EncodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  // Each step reads 28 bytes and uses 24, so it stops while 28 are still there to read.
  for (; i + 52 <= n; i += 48, out += 64) {
    const __m256i a = Translate(Indexes(Load24(in + i)));
    const __m256i b = Translate(Indexes(Load24(in + i + 24)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), b);
  }
  for (; i + 28 <= n; i += 24, out += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Translate(Indexes(Load24(in + i))));
  }
  EncodePlain(in + i, n - i, out);
}

}  // namespace encoder
#endif
