// The Base64 alphabet, the 4096-entry table of character pairs the plain kernel encodes with,
// and the tables it decodes with.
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

// A character's 6 bits, shifted to where they go in its group's 24 bits, for each of the four
// places in a group; kBad (above the 24 bits) for a character outside the alphabet. The four
// lookups of a group, ORed, give its three bytes, or a value with kBad set.
inline constexpr std::uint32_t kBad = 1u << 24;
struct DecodeTables {
  std::uint32_t at[4][256];
  constexpr DecodeTables() : at{} {
    for (int place = 0; place < 4; ++place) {
      for (int c = 0; c < 256; ++c) at[place][c] = kBad;
      for (std::uint32_t v = 0; v < 64; ++v) {
        at[place][static_cast<unsigned char>(kAlphabet[v])] = v << (18 - 6 * place);
      }
    }
  }
};

inline constexpr DecodeTables kDecodeTables{};

// The 24 bits of the group of four characters at t, with kBad set when one is outside the
// alphabet.
inline std::uint32_t GroupBits(const std::uint8_t* t) {
  return kDecodeTables.at[0][t[0]] | kDecodeTables.at[1][t[1]] | kDecodeTables.at[2][t[2]] |
         kDecodeTables.at[3][t[3]];
}

}  // namespace encoder
