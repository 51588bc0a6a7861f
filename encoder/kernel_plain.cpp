// The portable kernel: one 12-bit table lookup per two output characters.
#include <cstring>

#include "encoder/alphabet.h"
#include "encoder/kernels.h"

namespace encoder {
namespace {

// Writes the four characters of the group in[0..3) to out.
inline void EncodeGroup(const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  std::memcpy(out, kPairTable.pairs[v >> 12].data(), 2);
  std::memcpy(out + 2, kPairTable.pairs[v & 0xFFF].data(), 2);
}

}  // namespace

void EncodePlain(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 12 <= n; i += 12, out += 16) {
    EncodeGroup(in + i, out);
    EncodeGroup(in + i + 3, out + 4);
    EncodeGroup(in + i + 6, out + 8);
    EncodeGroup(in + i + 9, out + 12);
  }
  for (; i < n; i += 3, out += 4) EncodeGroup(in + i, out);
}

}  // namespace encoder
