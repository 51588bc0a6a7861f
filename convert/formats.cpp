/*
 * Looks up formats by file extension, percent-encodes bytes for a URI, and picks Base64 where that
 * is shorter. Extension makes the key that FormatFor compares with a table; ShorterForm weighs the
 * two encodings by prefix and text length. PercentLength and PercentEncodeInto read the same byte
 * table, so with the same ends flag the measured length is the number of bytes written.
 */
#include "convert/formats.h"

#include <array>

namespace convert {
namespace {

// One flag per byte value: true when the byte is written as it is.
constexpr std::array<bool, 256> MakeRawTable() {
  std::array<bool, 256> raw{};
  for (int c = 'A'; c <= 'Z'; ++c) raw[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) raw[c] = true;
  for (int c = '0'; c <= '9'; ++c) raw[c] = true;
  // '%' is left out, so a percent sign in the data becomes %25 and is not read back as an escape.
  for (const char c : std::string_view(" -._~!$'()*+,;=:@/?"))
    raw[static_cast<unsigned char>(c)] = true;
  return raw;
}

constexpr std::array<bool, 256> kRaw = MakeRawTable();

}  // namespace

std::span<const Format> Formats(Table table) {
  if (table == Table::Standard) return kStandardFormats;
  return kWindowFormats;
}

std::u16string_view Trim(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const auto last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

std::u16string Extension(std::u16string_view path_text) {
  // Text without a dot is taken whole, so "PNG" gives "png" just as "a.b.PNG" does.
  const auto dot = path_text.rfind(u'.');
  std::u16string ext(
      Trim(dot == std::u16string_view::npos ? path_text : path_text.substr(dot + 1)));
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return ext;
}

std::optional<Format> FormatFor(std::u16string_view extension, Table table) {
  for (const Format& format : Formats(table)) {
    if (std::equal(extension.begin(), extension.end(), format.extension.begin(),
                   format.extension.end())) {
      return format;
    }
  }
  return std::nullopt;
}

bool KeptRaw(std::uint8_t byte) {
  return kRaw[byte];
}

std::size_t PercentLength(const std::uint8_t* in, std::size_t n, bool ends) {
  std::size_t length = n;
  for (std::size_t i = 0; i < n; ++i) length += kRaw[in[i]] ? 0 : 2;
  // A final space, counted as raw above, becomes %20 when ends is set: "a " measures 2 + 2 = 4.
  if (ends && n > 0 && in[n - 1] == ' ') length += 2;
  return length;
}

std::size_t PercentEncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out, bool ends) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::uint8_t* at = out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = in[i];
    if (kRaw[b] && !(ends && b == ' ' && i + 1 == n)) {
      *at++ = b;
    } else {
      *at++ = '%';
      *at++ = static_cast<std::uint8_t>(kHex[b >> 4]);
      *at++ = static_cast<std::uint8_t>(kHex[b & 15]);
    }
  }
  return static_cast<std::size_t>(at - out);
}

Format Base64Form(const Format& format) {
  if (format.encoding == Encoding::Base64) return format;
  return {format.extension, format.base64_prefix, Encoding::Base64};
}

Format ShorterForm(const Format& format, const std::uint8_t* in, std::size_t n) {
  if (format.encoding == Encoding::Base64) return format;
  const Format base64 = Base64Form(format);
  const std::uint64_t percent_uri = std::uint64_t{format.prefix.size()} + PercentLength(in, n);
  const std::uint64_t base64_uri =
      std::uint64_t{base64.prefix.size()} + MostText(Encoding::Base64, n);
  // A tie keeps the percent form. Six bytes with two escapes make 10 characters against 8 in
  // Base64, so percent is kept only if its prefix is at least 2 shorter.
  return percent_uri <= base64_uri ? format : base64;
}

std::size_t MostText(Encoding encoding, std::size_t n) {
  // Percent is the worst case, with every byte escaped; Base64 is exact with padding, as 4 bytes
  // make (4 + 2) / 3 * 4 = 8.
  return encoding == Encoding::Percent ? 3 * n : (n + 2) / 3 * 4;
}

}  // namespace convert
