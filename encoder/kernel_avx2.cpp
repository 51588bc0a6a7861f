// The AVX2 kernel: 24 input bytes to 32 characters per step. Built with -mavx2 on this file
// only; it runs only where ChooseKernel found the instructions.
#include "encoder/kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <array>

namespace encoder {
namespace {

// One 32-byte vector constant, as bytes.
struct alignas(32) Row {
  std::array<std::uint8_t, 32> b;
};

constexpr Row Splat8(std::uint8_t v) {
  Row r{};
  for (auto& x : r.b) x = v;
  return r;
}

constexpr Row Splat32(std::uint32_t v) {
  Row r{};
  for (std::size_t i = 0; i < 32; ++i) r.b[i] = static_cast<std::uint8_t>(v >> (8 * (i % 4)));
  return r;
}

// The step's constants, in one table so that a single address reaches all of them.
struct Constants {
  // Each lane's 12 bytes, as pairs (1, 0, 2, 1) per group: the low lane's start at byte 4
  // (the step loads from 4 bytes before its input), the high lane's at byte 0.
  Row spread;
  Row mask_ac, shift_ac;  // characters 0 and 2 of each group: mask, then a high multiply
  Row mask_bd, shift_bd;  // characters 1 and 3: mask, then a low multiply
  Row sat51, gt25;        // the range of each index, below
  // What to add to an index of each range: 0..25 'A', 26..51 'a', 52..61 '0', 62 '+', 63 '/'.
  Row offsets;
};

constexpr Constants MakeConstants() {
  Constants c{};
  // Group g of a lane is its bytes 3g, 3g + 1 and 3g + 2, spread as (3g + 1, 3g, 3g + 2, 3g + 1).
  constexpr std::size_t kOrder[4] = {1, 0, 2, 1};
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t at = 3 * (i / 4) + kOrder[i % 4];
    c.spread.b[i] = static_cast<std::uint8_t>(at + 4);
    c.spread.b[16 + i] = static_cast<std::uint8_t>(at);
  }
  c.mask_ac = Splat32(0x0fc0fc00);
  c.shift_ac = Splat32(0x04000040);
  c.mask_bd = Splat32(0x003f03f0);
  c.shift_bd = Splat32(0x01000010);
  c.sat51 = Splat8(51);
  c.gt25 = Splat8(25);
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  std::uint8_t offsets[16] = {byte('A'), byte('a' - 26)};
  for (int i = 2; i < 12; ++i) offsets[i] = byte('0' - 52);
  offsets[12] = byte('+' - 62);
  offsets[13] = byte('/' - 63);
  for (std::size_t i = 0; i < 32; ++i) c.offsets.b[i] = offsets[i % 16];
  return c;
}

constexpr Constants kConstants = MakeConstants();

inline __m256i Load(const Row& r) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.b.data()));
}

// The table's address, hidden from the optimiser on 32-bit x86. Its eight vector registers
// cannot hold the step's eight constants and its working values, and GCC, left to itself,
// keeps every constant in a register, copies those that do not fit to the stack and reloads
// them from there in the loop. Behind an address it cannot see through, the constants read
// through Table() are instead the memory operands of the instructions that use them, read
// straight from the table; the rest (Held) stay in registers.
inline const Constants* Table() {
  const Constants* c = &kConstants;
#if defined(__i386__)
  __asm__ volatile("" : "+r"(c));
#endif
  return c;
}

// The constants the loop keeps in registers.
struct Held {
  __m256i spread, mask_ac, mask_bd, offsets;
};

inline Held HeldConstants() {
  return {Load(kConstants.spread), Load(kConstants.mask_ac), Load(kConstants.mask_bd),
          Load(kConstants.offsets)};
}

// Turns the 12 bytes of each lane (at bytes 4..16 of the low lane, 0..12 of the high one)
// into their 32 characters.
inline __m256i Step(__m256i v, const Held& h) {
  const Constants* c = Table();
  v = _mm256_shuffle_epi8(v, h.spread);
  const __m256i ac = _mm256_mulhi_epu16(_mm256_and_si256(v, h.mask_ac), Load(c->shift_ac));
  const __m256i bd = _mm256_mullo_epi16(_mm256_and_si256(v, h.mask_bd), Load(c->shift_bd));
  const __m256i idx = _mm256_or_si256(ac, bd);
  // 0..51 to 0 and 52..63 to 1..12, then one more for 26..63 (where idx > 25 gives -1):
  // 0 for 0..25, 1 for 26..51, 2..11 for the digits, 12 for 62, 13 for 63.
  __m256i range = _mm256_subs_epu8(idx, Load(c->sat51));
  range = _mm256_sub_epi8(range, _mm256_cmpgt_epi8(idx, Load(c->gt25)));
  return _mm256_add_epi8(_mm256_shuffle_epi8(h.offsets, range), idx);
}

// Loads the 32 bytes at p, so that 24 of them start 4 bytes in.
inline __m256i Load32(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store(std::uint8_t* out, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

}  // namespace

void EncodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  if (n < 32) {
    EncodePlain(in, n, out);
    return;
  }
  const Held held = HeldConstants();
  // The first step may not look back before in: it loads in[0..32) and moves the low lane's
  // first three 4-byte words up one, to where the later steps' look-back puts them.
  const __m256i first =
      _mm256_permutevar8x32_epi32(Load32(in), _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
  Store(out, Step(first, held));
  in += 24;
  n -= 24;
  out += 32;
  // Every later step loads in[-4 .. 28) and uses in[0 .. 24), so it stops while 28 bytes are
  // still there to read. A count and two pointers are all the loop keeps, which 32-bit x86's
  // few registers hold alongside the table's address.
  for (; n >= 52; n -= 48, in += 48, out += 64) {
    const __m256i a = Step(Load32(in - 4), held);
    const __m256i b = Step(Load32(in + 20), held);
    Store(out, a);
    Store(out + 32, b);
  }
  if (n >= 28) {
    Store(out, Step(Load32(in - 4), held));
    n -= 24;
    in += 24;
    out += 32;
  }
  EncodePlain(in, n, out);
}

}  // namespace encoder
#endif
