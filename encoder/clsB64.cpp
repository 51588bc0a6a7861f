#include "encoder/clsB64.h"

#include <algorithm>
#include <limits>

#include "encoder/alphabet.h"
#include "encoder/kernels.h"
#include "platform/failure.h"
#include "platform/files.h"

using platform::Failure;
using platform::Fault;

namespace {

// Makes out hold exactly n uninitialised elements, dropping its old buffer first when it is
// too small or far too large, so the old contents are never copied and peak memory stays low.
template <class Array>
void ResizeDiscarding(Array& out, std::size_t n) {
  if (out.capacity() < n || out.capacity() / 2 > n) Array().swap(out);
  out.resize(n);
}

// Encodes groups [0, groups) back over their decoded bytes, last group first (each group's
// characters only cover bytes of its own and later groups, which are done by then).
void Reencode(std::uint8_t* text, std::size_t groups, const std::array<std::uint8_t, 64>& table) {
  for (std::size_t g = groups; g-- > 0;) {
    const std::uint8_t b0 = text[3 * g], b1 = text[3 * g + 1], b2 = text[3 * g + 2];
    std::uint8_t* out = text + 4 * g;
    out[0] = table[b0 >> 2];
    out[1] = table[((b0 & 3) << 4) | (b1 >> 4)];
    out[2] = table[((b1 & 15) << 2) | (b2 >> 6)];
    out[3] = table[b2 & 63];
  }
}

}  // namespace

clsB64::clsB64() {
  for (int c = 'A'; c <= 'Z'; ++c) table_[c - 65] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) table_[c - 71] = static_cast<std::uint8_t>(c);
  for (int c = '0'; c <= '9'; ++c) table_[c + 4] = static_cast<std::uint8_t>(c);
  table_[62] = '+';
  table_[63] = '/';
}

std::int32_t clsB64::EncodedLength(std::int64_t n) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  if (n < 0 || n > kMax) throw Failure(Fault::Overflow);
  const auto n32 = static_cast<std::int32_t>(n);
  std::int32_t groups = n32 / 3 + (n32 % 3 != 0 ? 1 : 0);
  std::int32_t length = 0;
  if (__builtin_mul_overflow(groups, 4, &length)) throw Failure(Fault::Overflow);
  return length;
}

void clsB64::Load(const platform::Path& strPathName, ByteArray& pbArrayOutput) {
  const std::int64_t n = platform::FileLength(strPathName);
  EncodedLength(n);  // too large to encode: refuse before reading
  if (n == 0) throw Failure(Fault::Empty);
  ResizeDiscarding(pbArrayOutput, static_cast<std::size_t>(n));
  platform::InputFile file(strPathName);
  if (file.Length() != n) throw Failure(Fault::Changed);
  file.ReadExactly(pbArrayOutput.data(), pbArrayOutput.size());
}

std::size_t clsB64::DecodeInPlace(std::uint8_t* text, std::size_t n) {
  if (n % 4 != 0) return SIZE_MAX;
  if (n == 0) return 0;
  const std::size_t groups = n / 4 - 1;  // the last one may be padded: it comes after
  // The kernel writes each group's bytes over characters it has already read.
  const std::size_t good = encoder::ActiveKernel().decode(text, 4 * groups, text);
  if (good != 4 * groups) {
    Reencode(text, good / 4, clsB64().table_);
    return SIZE_MAX;
  }
  const std::uint8_t* last = text + 4 * groups;
  std::size_t tail = 3;
  std::uint8_t t[4] = {last[0], last[1], last[2], last[3]};
  if (t[3] == '=') {
    tail = t[2] == '=' ? 1 : 2;
    t[3] = 'A';
    if (tail == 1) t[2] = 'A';
  }
  const std::uint32_t bits = encoder::GroupBits(t);
  // Under padding the unused low bits must be zero, or the text would not come back as it was.
  const std::uint32_t unused = tail == 1 ? 0xFFFF : tail == 2 ? 0xFF : 0;
  if ((bits & encoder::kBad) || (bits & unused) != 0) {
    Reencode(text, groups, clsB64().table_);
    return SIZE_MAX;
  }
  const std::uint8_t decoded[3] = {static_cast<std::uint8_t>(bits >> 16),
                                   static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits)};
  std::copy(decoded, decoded + tail, text + 3 * groups);
  return 3 * groups + tail;
}

void clsB64::Encode(const ByteArray& pbArrayInput, ByteArray& pbArrayOutput) {
  const auto length = EncodedLength(static_cast<std::int64_t>(pbArrayInput.size()));
  ResizeDiscarding(pbArrayOutput, static_cast<std::size_t>(length));
  EncodeInto(pbArrayInput.data(), pbArrayInput.size(), pbArrayOutput.data());
}

void clsB64::EncodeInto(const ByteArray& pbArrayInput, std::uint8_t* out) {
  EncodedLength(static_cast<std::int64_t>(pbArrayInput.size()));
  EncodeInto(pbArrayInput.data(), pbArrayInput.size(), out);
}

std::size_t clsB64::EncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out) const {
  const std::size_t r = n % 3;
  encoder::ActiveKernel().encode(in, n - r, out);
  std::uint8_t* tail = out + (n - r) / 3 * 4;
  if (r == 1) {
    const std::uint8_t b0 = in[n - 1];
    tail[0] = table_[b0 >> 2];
    tail[1] = table_[(b0 & 3) << 4];
    tail[2] = '=';
    tail[3] = '=';
  } else if (r == 2) {
    const std::uint8_t b0 = in[n - 2], b1 = in[n - 1];
    tail[0] = table_[b0 >> 2];
    tail[1] = table_[((b0 & 3) << 4) | (b1 >> 4)];
    tail[2] = table_[(b1 & 15) << 2];
    tail[3] = '=';
  }
  return (n + 2) / 3 * 4;
}

void clsB64::ByteArrayToString(const ByteArray& pbArrayInput, Text& strOut) {
  if (pbArrayInput.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Failure(Fault::Overflow);
  }
  // Let the old text go before the new one is made. Assigning an empty text would keep the old
  // buffer (a string keeps its capacity), so the old and the new would live side by side.
  Text().swap(strOut);
  // Constructing from the byte range widens each byte in a single pass, with no zero fill first.
  strOut = Text(pbArrayInput.begin(), pbArrayInput.end());
}
