// The Base64 encoder: reads a whole file into a byte array, encodes a byte array into Base64
// characters, and turns those characters into text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "encoder/byte_array.h"
#include "platform/path.h"

class clsB64 {
 public:
  // Inputs longer than this do not fit: their 4 * ceil(n / 3) characters pass INT32_MAX.
  static constexpr std::int32_t kMaxInput = 1'610'612'733;

  clsB64();

  // Fills pbArrayOutput with every byte of the file at strPathName. Throws platform::Failure:
  // the file system's faults, Empty for a file of no bytes, Overflow for a file too large to
  // encode (refused before a byte is read), Changed when the file does not end where its
  // length said.
  void Load(const platform::Path& strPathName, ByteArray& pbArrayOutput);

  // One character per byte of pbArrayInput, each byte taken as the code of the character.
  void ByteArrayToString(const ByteArray& pbArrayInput, Text& strOut);

  // The padded Base64 (standard alphabet, no line breaks) of pbArrayInput, as ASCII codes.
  // Throws platform::Failure(Overflow) before writing anything when the result would not fit.
  void Encode(const ByteArray& pbArrayInput, ByteArray& pbArrayOutput);
  // The same characters written to out, which has room for EncodedLength(pbArrayInput.size())
  // bytes: the caller owns the buffer, so the text can land behind a prefix it wrote first.
  void EncodeInto(const ByteArray& pbArrayInput, std::uint8_t* out);

  // Writes the padded Base64 of in[0..n) to out, which has room for 4 * ceil(n / 3) bytes;
  // returns the count written. For a stream, every piece but the last must be a multiple of 3.
  std::size_t EncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out) const;

  // Decodes the padded Base64 in text[0..n) into its bytes in place, front to back; the count of
  // bytes. Only text this encoder writes is taken (standard alphabet, whole 4-character groups,
  // "=" only as padding, no stray bits under it), so encoding the bytes gives text back exactly;
  // for any other text returns SIZE_MAX with text as it was.
  static std::size_t DecodeInPlace(std::uint8_t* text, std::size_t n);

  // 4 * ceil(n / 3) in checked signed 32-bit arithmetic; throws Failure(Overflow).
  static std::int32_t EncodedLength(std::int64_t n);

  // The alphabet: index 0..63 to character code.
  const std::array<std::uint8_t, 64>& Alphabet() const { return table_; }

 private:
  std::array<std::uint8_t, 64> table_;
};
