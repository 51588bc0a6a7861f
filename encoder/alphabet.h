// The Base64 alphabet and the 4096-entry table of character pairs the plain kernel uses.
#pragma once

#include <array>
#include <cstdint>

namespace encoder {

inline constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entry v holds the two characters of the 12-bit value v, high six bits first.
struct PairTable {
  std::array<std::array<std::uint8_t, 2>, 4096> pairs{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      pairs[v][0] = static_cast<std::uint8_t>(kAlphabet[v >> 6]);
      pairs[v][1] = static_cast<std::uint8_t>(kAlphabet[v & 63]);
    }
  }
};

inline constexpr PairTable kPairTable{};

}  // namespace encoder
