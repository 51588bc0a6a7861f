// The portable decoder: four table lookups per group of four characters, ORed.
#include "encoder/alphabet.h"
#include "encoder/kernels.h"

namespace encoder {

std::size_t DecodePlain(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < n; i += 4, out += 3) {
    const std::uint32_t bits = GroupBits(in + i);
    if (bits & kBad) {
      std::size_t at = i;
      while ((kDecodeTables.at[at - i][in[at]] & kBad) == 0) ++at;
      return at;
    }
    // In place, these land on characters of this group or earlier ones, all read by now.
    out[0] = static_cast<std::uint8_t>(bits >> 16);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits);
  }
  return n;
}

}  // namespace encoder
