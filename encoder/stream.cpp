// The stream codec: the kernels on the long stretches, the state's carried group between
// pieces, and the rules of the two decoding modes one character at a time in between.
#include "encoder/stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "encoder/alphabet.h"
#include "encoder/kernels.h"

namespace encoder {
namespace {

// What a byte is to the decoder: its 6-bit value when it is in the alphabet, else one of these.
enum : std::uint8_t { kPad = 64, kSpace = 65, kOther = 66 };

// The class of every byte, looked up once per byte the kernels leave to the loop.
struct Classes {
  std::array<std::uint8_t, 256> of{};
  constexpr Classes() {
    for (auto& c : of) c = kOther;
    for (std::uint8_t v = 0; v < 64; ++v) of[static_cast<std::uint8_t>(kAlphabet[v])] = v;
    of['='] = kPad;
    for (const char c : {'\t', '\n', '\f', '\r', ' '}) of[static_cast<std::uint8_t>(c)] = kSpace;
  }
};

constexpr Classes kClasses{};

constexpr std::uint64_t kOnes = 0x0101010101010101;

// The widths of wrapped lines that are gathered for the kernel: shorter ones gain little, and a
// longer one leaves the kernel seldom enough.
constexpr std::size_t kLeastWidth = 16;
constexpr std::size_t kMostWidth = 1024;

// The 8 bytes at p as one word (in memory order, whatever the machine's byte order).
inline std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// 0x80 in each byte of x that is zero, 0 in the others (exact: no carry crosses bytes).
inline std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// True when every byte of w is ASCII white space.
inline bool AllSpace(std::uint64_t w) {
  const std::uint64_t hits = ZeroBytes(w ^ (kOnes * ' ')) | ZeroBytes(w ^ (kOnes * '\n')) |
                             ZeroBytes(w ^ (kOnes * '\r')) | ZeroBytes(w ^ (kOnes * '\t')) |
                             ZeroBytes(w ^ (kOnes * '\f'));
  return hits == kOnes * 0x80;
}

// The index of the first byte at or after i that is not white space, or n; in[i] is white
// space. A longer run is mostly one byte repeated (an indent, padding spaces, blank lines),
// compared 32 bytes a step; a mixed run goes a word at a time, its last few bytes one by one.
std::size_t SkipSpace(const std::uint8_t* in, std::size_t i, std::size_t n) {
  // Most runs are a line break, one or two bytes, which a byte at a time finds soonest.
  for (const std::size_t stop = std::min(n, i + 4); i < stop; ++i) {
    if (kClasses.of[in[i]] != kSpace) return i;
  }
  if (i == n || kClasses.of[in[i]] != kSpace) return i;
  // The byte the words are compared with is white space, or the run would go on through any
  // repeated byte.
  std::uint64_t same = kOnes * in[i];
  while (i + 8 <= n) {
    if (i + 32 <= n) {
      const std::uint64_t differ = (Word(in + i) ^ same) | (Word(in + i + 8) ^ same) |
                                   (Word(in + i + 16) ^ same) | (Word(in + i + 24) ^ same);
      if (differ == 0) {
        i += 32;
        continue;
      }
    }
    const std::uint64_t w = Word(in + i);
    if (w != same) {
      if (!AllSpace(w)) break;
      same = kOnes * in[i + 7];  // the run may go on in its last byte
    }
    i += 8;
  }
  while (i < n && kClasses.of[in[i]] == kSpace) ++i;
  return i;
}

// Text wrapped in lines of `width` characters (a multiple of 4), each followed by the same line
// end brk[0..brk_n), from the start of a line at in + i: its lines are gathered into a buffer
// without their ends, so that the kernel decodes many of them in one call instead of leaving
// at every line end. Stops at the start of the first line that does not end so, or that holds
// a character outside the alphabet, for the caller to go on there; its index. out, which does
// not overlap in, moves past the bytes written (whole lines' bytes; past them, those of part of
// a bad line may be written too).
std::size_t Lines(DecodeFn decode, const std::uint8_t* in, std::size_t i, std::size_t n,
                  std::size_t width, const std::uint8_t* brk, std::size_t brk_n,
                  std::uint8_t*& out) {
  constexpr std::size_t kGathered = std::size_t{16} << 10;
  alignas(64) std::uint8_t gathered[kGathered];
  const std::size_t step = width + brk_n;
  const std::size_t most = kGathered / width;
  for (;;) {
    std::size_t lines = 0;
    for (std::size_t at = i; lines < most && at + step <= n; at += step, ++lines) {
      if (in[at + width] != brk[0] || (brk_n == 2 && in[at + width + 1] != brk[1])) break;
      std::memcpy(gathered + lines * width, in + at, width);
    }
    if (lines == 0) return i;
    const std::size_t size = lines * width;
    const std::size_t good = decode(gathered, size, out);
    const std::size_t whole = good == size ? lines : good / width;
    out += whole * width / 4 * 3;
    i += whole * step;
    if (whole < lines) return i;
  }
}

// Writes the group of the three bytes b[0..3) to out.
inline void EncodeGroup(const std::uint8_t* b, std::uint8_t* out) {
  const std::uint32_t v = (std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2];
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<std::uint8_t>(kAlphabet[(v >> (18 - 6 * k)) & 63]);
  }
}

// The result of a decoding that went wrong at offset at.
inline DecodeResult Fail(DecodeStatus status, std::size_t read, std::size_t written,
                         std::uint64_t at) {
  return {status, read, written, at};
}

// The 24 bits of the carried group, its missing characters (under the padding) taken as zero.
inline std::uint32_t CarriedBits(const DecodeState& s) {
  std::uint8_t group[4] = {'A', 'A', 'A', 'A'};
  std::copy(s.carry, s.carry + s.carried, group);
  return GroupBits(group);
}

// Writes the carried group's first count bytes to out.
inline void PutCarried(const DecodeState& s, std::size_t count, std::uint8_t* out) {
  const std::uint32_t bits = CarriedBits(s);
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = static_cast<std::uint8_t>(bits >> (16 - 8 * k));
  }
}

}  // namespace

const Kernel* KernelNamed(std::string_view name) {
  for (const Kernel& k : Kernels()) {
    if (name == k.name) return k.supported() ? &k : nullptr;
  }
  return nullptr;
}

std::string_view KernelName(const Kernel& k) {
  return k.name;
}

std::vector<const Kernel*> SupportedKernels() {
  std::vector<const Kernel*> supported;
  for (const Kernel& k : Kernels()) {
    if (k.supported()) supported.push_back(&k);
  }
  return supported;
}

void EncodeInit(EncodeState& s, const Kernel& k) {
  s.kernel = &k;
  s.carry[0] = s.carry[1] = 0;
  s.carried = 0;
}

std::size_t Encode(EncodeState& s, const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::uint8_t* o = out;
  if (s.carried != 0) {
    const std::size_t need = 3u - s.carried;
    if (n < need) {
      std::copy(in, in + n, s.carry + s.carried);
      s.carried = static_cast<std::uint8_t>(s.carried + n);
      return 0;
    }
    std::uint8_t group[3];
    std::copy(s.carry, s.carry + s.carried, group);
    std::copy(in, in + need, group + s.carried);
    EncodeGroup(group, o);
    o += 4;
    in += need;
    n -= need;
    s.carried = 0;
  }
  const std::size_t whole = n - n % 3;
  s.kernel->encode(in, whole, o);
  o += whole / 3 * 4;
  std::copy(in + whole, in + n, s.carry);
  s.carried = static_cast<std::uint8_t>(n - whole);
  return static_cast<std::size_t>(o - out);
}

std::size_t EncodeFinal(EncodeState& s, std::uint8_t* out) {
  if (s.carried == 0) return 0;
  const std::uint8_t group[3] = {s.carry[0], s.carried == 2 ? s.carry[1] : std::uint8_t{0}, 0};
  EncodeGroup(group, out);
  out[3] = '=';
  if (s.carried == 1) out[2] = '=';
  s.carried = 0;
  return 4;
}

void DecodeInit(DecodeState& s, DecodeMode mode, const Kernel& k) {
  s = DecodeState{};
  s.kernel = &k;
  s.mode = mode;
}

DecodeResult Decode(DecodeState& s, const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  const DecodeFn decode = s.kernel->decode;
  const bool strict = s.mode == DecodeMode::Strict;
  // The state lives in locals while the loop runs: stores through out may alias it, which
  // would keep the compiler storing and reloading it at every byte.
  std::uint8_t carry[4] = {s.carry[0], s.carry[1], s.carry[2], s.carry[3]};
  std::size_t carried = s.carried, pads = s.pads;
  std::uint64_t carry_at = s.carry_at;
  const std::uint64_t offset = s.offset;
  std::uint64_t pad_at = s.pad_at;
  std::uint8_t* o = out;
  // Where the last run of white space ended, and whether out lies clear of in, so that wrapped
  // lines may be gathered (Lines).
  std::size_t line_begin = 0;
  const auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const bool apart = address(out) + DecodeRoom(n) <= address(in) || address(out) >= address(in + n);
  // Puts the locals back and makes the result.
  const auto end = [&](DecodeStatus status, std::size_t read, std::uint64_t at) {
    std::copy(carry, carry + 4, s.carry);
    s.carried = static_cast<std::uint8_t>(carried);
    s.pads = static_cast<std::uint8_t>(pads);
    s.carry_at = carry_at;
    s.pad_at = pad_at;
    s.offset = offset + read;
    return DecodeResult{status, read, static_cast<std::size_t>(o - out), at};
  };
  std::size_t i = 0;
  while (i < n) {
    if (carried == 0 && pads == 0 && n - i >= 4) {
      // Whole groups straight through the kernel, up to the first byte outside the alphabet;
      // the characters of its group before it are carried.
      const std::size_t good = decode(in + i, (n - i) & ~std::size_t{3}, o);
      o += good / 4 * 3;
      carried = good % 4;
      std::copy(in + i + good - carried, in + i + good, carry);
      carry_at = offset + i + good - carried;
      i += good;
      if (i == n) break;
    }
    const std::uint8_t c = in[i];
    const std::uint8_t cls = kClasses.of[c];
    const std::uint64_t at = offset + i;
    if (cls < 64) {
      // After the padding no character of the alphabet may come: Forgiving refuses the padding
      // itself, Strict the character.
      if (pads != 0) return end(DecodeStatus::Bad, i, strict ? at : pad_at);
      if (carried == 0) carry_at = at;
      carry[carried++] = c;
      if (carried == 4) {
        // In place, these land on characters of this group or earlier ones, all read by now.
        const std::uint32_t bits = GroupBits(carry);
        o[0] = static_cast<std::uint8_t>(bits >> 16);
        o[1] = static_cast<std::uint8_t>(bits >> 8);
        o[2] = static_cast<std::uint8_t>(bits);
        o += 3;
        carried = 0;
      }
      ++i;
    } else if (cls == kSpace) {
      if (strict) return end(DecodeStatus::Bad, i, at);
      // A line of whole groups that ends in one or two bytes of white space may be the first of
      // many of the same width (what base64 writes, 76 columns; MIME's own line ends).
      const std::size_t width = i - line_begin, brk = i;
      i = SkipSpace(in, i, n);
      line_begin = i;
      if (apart && carried == 0 && pads == 0 && width % 4 == 0 && width >= kLeastWidth &&
          width <= kMostWidth && i - brk <= 2) {
        i = Lines(decode, in, i, n, width, in + brk, i - brk, o);
        line_begin = i;
      }
    } else if (cls == kPad) {
      if (strict) {
        // "=" only in the third and fourth places of a group, and only until it is whole.
        if (carried < 2 || carried + pads == 4) return end(DecodeStatus::Bad, i, at);
      } else if (pads == 2) {
        return end(DecodeStatus::Bad, i, pad_at);
      }
      if (pads == 0) pad_at = at;
      ++pads;
      ++i;
    } else {
      if (strict) return end(DecodeStatus::Bad, i, at);
      return end(DecodeStatus::Stopped, i, pads != 0 ? pad_at : at);
    }
  }
  return end(DecodeStatus::Ok, n, 0);
}

DecodeResult DecodeFinal(DecodeState& s, std::uint8_t* out) {
  const std::size_t carried = s.carried;
  std::size_t count = 0;
  if (s.mode == DecodeMode::Strict) {
    if (carried != 0) {
      if (carried + s.pads != 4) return Fail(DecodeStatus::Bad, 0, 0, s.carry_at);
      // Under padding the unused low bits must be zero, or the text would not come back as it
      // was: the last character before the padding holds them.
      const std::uint32_t unused = carried == 2 ? 0xFFFF : 0xFF;
      if ((CarriedBits(s) & unused) != 0) {
        return Fail(DecodeStatus::Bad, 0, 0, s.carry_at + carried - 1);
      }
      count = carried - 1;
    }
  } else {
    // Padding is right only where it completes the last group: "=" after three characters,
    // "==" after two; without it, one lone character cannot make a byte.
    if (s.pads != 0 && s.pads != 4 - carried) return Fail(DecodeStatus::Bad, 0, 0, s.pad_at);
    if (carried == 1) return Fail(DecodeStatus::Lone, 0, 0, s.carry_at);
    // The bits under the missing characters are dropped, whatever they hold, as browsers do.
    if (carried > 1) count = carried - 1;
  }
  PutCarried(s, count, out);
  s.carried = 0;
  s.pads = 0;
  return {DecodeStatus::Ok, 0, count, 0};
}

}  // namespace encoder
