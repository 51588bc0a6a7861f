// The AVX-512 VBMI decoder: 64 characters to 48 bytes per step. Built with -mavx512vbmi
// -mavx512bw on this file only; it runs only where ChooseKernel found the instructions and the
// OS keeps the zmm registers.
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
#include <cstdint>

namespace encoder {
namespace {

// One 64-byte vector constant, as bytes.
struct alignas(64) Row {
  std::array<std::uint8_t, 64> b;
};

// The value of each character 0..127, or 0x80 for one outside the alphabet: the low half of
// the table is characters 0..63, the high half 64..127.
struct alignas(64) Values {
  Row low, high;
};

constexpr Values MakeValues() {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<std::uint8_t, 128> v{};
  for (auto& x : v) x = 0x80;
  for (std::size_t i = 0; i < 64; ++i) {
    v[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  Values t{};
  for (std::size_t i = 0; i < 64; ++i) {
    t.low.b[i] = v[i];
    t.high.b[i] = v[64 + i];
  }
  return t;
}

// Byte k of group g (k = 0, 1, 2) from dword g, whose 24 bits hold the group's bytes with its
// first at the top: byte 2 - k of the dword. The last 16 bytes are not stored.
constexpr Row MakeCompact() {
  Row r{};
  for (std::size_t i = 0; i < 48; ++i) r.b[i] = static_cast<std::uint8_t>(4 * (i / 3) + 2 - i % 3);
  return r;
}

constexpr Values kValues = MakeValues();
constexpr Row kCompact = MakeCompact();

inline __m512i Load(const Row& r) {
  return _mm512_load_si512(r.b.data());
}

struct Constants {
  __m512i low, high, compact, pairs, words;
};

// The characters' values, from a table of the low 7 bits of each.
inline __m512i Lookup(__m512i in, const Constants& c) {
  return _mm512_permutex2var_epi8(c.low, in, c.high);
}

// Where a character is outside the alphabet: its own top bit or its value's is set.
inline __mmask64 Bad(__m512i in, __m512i values) {
  return _mm512_movepi8_mask(_mm512_or_si512(in, values));
}

// The 48 bytes of 64 values of the alphabet, at bytes 0..47.
inline __m512i Bytes(__m512i values, const Constants& c) {
  // (a, b, c, d) to the 12-bit pairs a * 64 + b and c * 64 + d, then to (ab) * 4096 + (cd).
  const __m512i pairs = _mm512_maddubs_epi16(values, c.pairs);
  const __m512i words = _mm512_madd_epi16(pairs, c.words);
  return _mm512_permutexvar_epi8(c.compact, words);
}

// The mask of the first n of 64 bytes (n < 64).
inline __mmask64 First(std::size_t n) {
  return (std::uint64_t{1} << n) - 1;
}

}  // namespace

std::size_t DecodeAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const Constants c{Load(kValues.low), Load(kValues.high), Load(kCompact),
                    _mm512_set1_epi32(0x01400140), _mm512_set1_epi32(0x00011000)};
  // Masked stores are slow on some CPUs (AMD's Zen 4 among them), and the store of a step with
  // a bad character comes at the end of every line of wrapped text. So a step's groups go out
  // in a whole 64-byte store wherever all 64 bytes may be written: within the output, and
  // clear of the characters from "unread" on (in place, those not read yet; the caller's
  // carried characters among them), else through a mask of exactly their bytes.
  const auto address = [](const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t out_end = address(out) + n / 4 * 3, in_end = address(in + n);
  const auto put = [&](std::uint8_t* o, __m512i bytes, std::size_t count,
                       const std::uint8_t* unread) {
    const std::uintptr_t at = address(o);
    if (at + 64 <= out_end && (at + 64 <= address(unread) || at >= in_end)) {
      _mm512_storeu_si512(o, bytes);
    } else {
      _mm512_mask_storeu_epi8(o, First(count), bytes);
    }
  };
  // The groups before the first bad character of a step at in + i whose values are values,
  // and that character's index.
  const auto stop = [&](std::size_t i, std::uint8_t* o, __m512i values, __mmask64 bad) {
    const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(bad));
    put(o, Bytes(values, c), at / 4 * 3, in + i + at / 4 * 4);
    return i + at;
  };
  std::size_t i = 0;
  // Two steps a round, their loads before their stores, each store ending at or before the
  // next round's characters, so decoding in place front to back is safe. A step stores 64
  // bytes and uses 48, so these rounds stop while the second one's 64 still fall within the
  // output; a round with a bad character ends the decoding there.
  for (; i + 152 <= n; i += 128, out += 96) {
    const __m512i a = _mm512_loadu_si512(in + i), b = _mm512_loadu_si512(in + i + 64);
    const __m512i va = Lookup(a, c), vb = Lookup(b, c);
    const __mmask64 bad_a = Bad(a, va), bad_b = Bad(b, vb);
    if ((bad_a | bad_b) != 0) {
      if (bad_a != 0) return stop(i, out, va, bad_a);
      _mm512_storeu_si512(out, Bytes(va, c));
      return stop(i + 64, out + 48, vb, bad_b);
    }
    _mm512_storeu_si512(out, Bytes(va, c));
    _mm512_storeu_si512(out + 48, Bytes(vb, c));
  }
  for (; i + 64 <= n; i += 64, out += 48) {
    const __m512i text = _mm512_loadu_si512(in + i);
    const __m512i values = Lookup(text, c);
    const __mmask64 bad = Bad(text, values);
    if (bad != 0) return stop(i, out, values, bad);
    put(out, Bytes(values, c), 48, in + i + 64);
  }
  if (i < n) {
    // The last 60 characters at most. The bytes past them load as 0, which is outside the
    // alphabet, so the first bad character found is at the latest the one just past the text.
    const __m512i text = _mm512_maskz_loadu_epi8(First(n - i), in + i);
    const __m512i values = Lookup(text, c);
    return stop(i, out, values, Bad(text, values));
  }
  return n;
}

}  // namespace encoder
#endif
