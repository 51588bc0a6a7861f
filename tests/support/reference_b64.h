// The encoder as first written: one table lookup per output character, straight from the group
// arithmetic. Slow, obviously right; the fast kernels are checked and measured against it.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

inline std::vector<std::uint8_t> Encode(const std::uint8_t* in, std::int32_t n) {
  std::uint8_t t[64];
  for (int c = 65; c <= 90; ++c) t[c - 65] = static_cast<std::uint8_t>(c);
  for (int c = 97; c <= 122; ++c) t[c - 71] = static_cast<std::uint8_t>(c);
  for (int c = 48; c <= 57; ++c) t[c + 4] = static_cast<std::uint8_t>(c);
  t[62] = 43;
  t[63] = 47;
  const std::int32_t r = n % 3;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(4 * ((n - r) / 3) + (r > 0 ? 4 : 0)));
  std::uint8_t b[3];
  std::int32_t j = 0;
  if (n >= 3) {
    for (std::int32_t i = 0; i <= n - r - 1; i += 3) {
      b[0] = in[i];
      b[1] = in[i + 1];
      b[2] = in[i + 2];
      out[j] = t[b[0] / 4];
      out[j + 1] = t[(b[0] & 3) * 16 | (b[1] / 16)];
      out[j + 2] = t[(b[1] & 15) * 4 | (b[2] / 64)];
      out[j + 3] = t[b[2] & 63];
      j += 4;
    }
  }
  if (r == 1) {
    b[0] = in[n - 1];
    b[1] = 0;
    out[j] = t[b[0] / 4];
    out[j + 1] = t[(b[0] & 3) * 16 | (b[1] / 16)];
    out[j + 2] = 61;
    out[j + 3] = 61;
  } else if (r == 2) {
    b[0] = in[n - 2];
    b[1] = in[n - 1];
    b[2] = 0;
    out[j] = t[b[0] / 4];
    out[j + 1] = t[(b[0] & 3) * 16 | (b[1] / 16)];
    out[j + 2] = t[(b[1] & 15) * 4 | (b[2] / 64)];
    out[j + 3] = 61;
  }
  return out;
}

}  // namespace reference
