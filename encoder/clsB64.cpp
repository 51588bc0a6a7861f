#include "encoder/clsB64.h"

#include <limits>

#include "encoder/stream.h"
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
  // The codec writes each group's bytes over characters it has already read, and the padded
  // last group's only once the whole text has passed.
  encoder::DecodeState state;
  encoder::DecodeInit(state, encoder::DecodeMode::Strict);
  const encoder::DecodeResult body = encoder::Decode(state, text, n, text);
  if (body.status == encoder::DecodeStatus::Ok) {
    const encoder::DecodeResult last = encoder::DecodeFinal(state, text + body.written);
    if (last.status == encoder::DecodeStatus::Ok) return body.written + last.written;
  }
  // Only whole groups were written, each over the start of the text it came from.
  Reencode(text, body.written / 3, clsB64().table_);
  return SIZE_MAX;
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
  encoder::EncodeState state;
  encoder::EncodeInit(state);
  const std::size_t body = encoder::Encode(state, in, n, out);
  return body + encoder::EncodeFinal(state, out + body);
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
