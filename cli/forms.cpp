/*
 * Looks up the data URI prefix for an extension, percent-encodes bytes and supplies the text
 * around a URI. One constexpr table, kRaw, decides which bytes stay as they are, and both
 * PercentLength and PercentEncodeInto read it, so the length computed first matches what is then
 * written.
 */
#include "cli/forms.h"

#include <array>
#include <vector>

#include "generate/generate.h"
#include "platform/text.h"

namespace cli {
namespace {

// One flag per byte value: true when the byte is written as it is.
constexpr std::array<bool, 256> MakeRawTable() {
  std::array<bool, 256> raw{};
  for (int c = 'A'; c <= 'Z'; ++c) raw[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) raw[c] = true;
  for (int c = '0'; c <= '9'; ++c) raw[c] = true;
  // '%' is left out, so a literal one becomes %25 and cannot be taken for the start of an escape.
  for (const char c : std::string_view("-._~!$&()*+,;=:@/?"))
    raw[static_cast<unsigned char>(c)] = true;
  return raw;
}

constexpr std::array<bool, 256> kRaw = MakeRawTable();

}  // namespace

std::optional<MediaType> FormatFor(std::u16string_view extension, bool standard_types) {
  if (standard_types) {
    // The comparison is exact: "png" is found, "PNG" is not.
    for (const MediaType& type : kStandardTypes) {
      if (type.extension == extension) return type;
    }
    return std::nullopt;
  }
  // The window's own prefixes, as the UTF-8 the output takes.
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> p;
    for (const generate::ImageFormat& format : generate::kPrefixTable)
      p.push_back(platform::ToUtf8(format.prefix));
    return p;
  }();
  const std::optional<std::u16string_view> prefix = generate::PrefixFor(extension);
  if (!prefix) return std::nullopt;
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    if (generate::kPrefixTable[i].prefix == *prefix)
      return MediaType{generate::kPrefixTable[i].extension, prefixes[i]};
  }
  return std::nullopt;
}

bool KeptRaw(std::uint8_t byte) {
  return kRaw[byte];
}

std::size_t PercentLength(const std::uint8_t* in, std::size_t n) {
  std::size_t length = n;
  // An escaped byte takes three characters instead of one, hence 2 more: "a b" gives 3 + 2 = 5,
  // for "a%20b".
  for (std::size_t i = 0; i < n; ++i) length += kRaw[in[i]] ? 0 : 2;
  return length;
}

// The output can run ahead of the input, so out must not overlap in. '<' is 0x3C: its high half 3
// and low half 12 pick '3' and 'C', giving "%3C".
std::size_t PercentEncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::uint8_t* at = out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = in[i];
    if (kRaw[b]) {
      *at++ = b;
    } else {
      *at++ = '%';
      *at++ = static_cast<std::uint8_t>(kHex[b >> 4]);
      *at++ = static_cast<std::uint8_t>(kHex[b & 15]);
    }
  }
  return static_cast<std::size_t>(at - out);
}

// The double quote opened here is closed by LineEnd, so both need the same wrapping.
// Percent-encoded data cannot close it early, as '"' is not in kRaw.
std::string_view LineStart(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "url(\"";
    case Wrapping::Html:
      return "<img src=\"";
    case Wrapping::None:
      break;
  }
  return {};
}

std::string_view LineEnd(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "\")\n";
    case Wrapping::Html:
      return "\" alt=\"\">\n";
    case Wrapping::None:
      break;
  }
  return "\n";
}

}  // namespace cli
