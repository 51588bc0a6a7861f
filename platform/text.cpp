/*
 * Converts between UTF-8 bytes and UTF-16 units one code point at a time, and decodes the percent
 * escapes of file URL paths. The readers take a code point and move the caller's index, the
 * appenders write one, and the whole-string conversions loop over such a pair. FromUtf8 and
 * PathToUtf8 share the kEscapeBase range to carry malformed bytes there and back, while ToUtf8
 * replaces them for good. The URL decoders work on bytes alone and leave their result as bytes. No
 * state is kept between calls.
 */
#include "platform/text.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kEscapeBase = 0xDC00;  // + a byte 0x80..0xFF that decoded to nothing

// True for a surrogate code unit, which stands for no character on its own.
bool IsSurrogate(std::uint32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& i) {
  const auto b = static_cast<unsigned char>(bytes[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  std::size_t len = 0;
  // The smallest code point that needs this length; a smaller result is an overlong form, as C0
  // AF, which decodes to 0x2F, below 0x80.
  char32_t c = 0, min = 0;
  if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before any continuation byte is read; the subtraction cannot wrap, since i is below
  // the size.
  if (len > bytes.size() - i) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(bytes[i + k]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  if (c < min || c > 0x10FFFF || IsSurrogate(c)) return std::nullopt;
  // Moved only on success, so that FromUtf8 can escape the single byte at i and try again from the
  // next.
  i += len;
  return c;
}

std::uint32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  const std::uint32_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

void AppendUtf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(std::uint32_t c, std::u16string& out) {
  if (c >= 0x10000) {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  // Enough for any input: four bytes make at most two units, and a malformed byte makes one.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::optional<char32_t> c = NextUtf8(bytes, i)) {
      AppendUtf16(*c, out);
    } else {
      // Only bytes from 0x80 up can be malformed, so the escapes are U+DC80..U+DCFF.
      out.push_back(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i++])));
    }
  }
  return out;
}

bool PathToUtf8(std::u16string_view text, std::string& bytes) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t c = NextCodePoint(text, i);
    // Tested before IsSurrogate, which is true of these escapes too and would refuse them.
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(c - kEscapeBase));
    } else if (IsSurrogate(c)) {
      return false;
    } else {
      AppendUtf8(c, out);
    }
  }
  // Escaped bytes side by side can spell a well-formed sequence (U+DCC3 U+DCA9 gives C3 A9,
  // which is "é"): that text names no file, not the file called "é".
  if (FromUtf8(out) != text) return false;
  // Assigned only here, so a refused text leaves the caller's string as it was.
  bytes = std::move(out);
  return true;
}

std::optional<std::string> DecodeFileUrlPath(std::string_view encoded,
                                             std::string_view separators) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    // A '%' without two hex digits after it, as in "100%" or "%4", stays a plain character.
    if (c == '%' && i + 2 < encoded.size()) {
      const int high = HexDigitValue(encoded[i + 1]), low = HexDigitValue(encoded[i + 2]);
      if (high >= 0 && low >= 0) {
        c = static_cast<char>(high * 16 + low);
        // Only a separator spelt by an escape is refused; one written plainly is kept below.
        if (separators.find(c) != std::string_view::npos) return std::nullopt;
        i += 2;
      }
    }
    if (c == '\0') return std::nullopt;
    bytes += c;
  }
  return bytes;
}

std::optional<std::string> FileUrlPathBytes(std::string_view encoded) {
  std::optional<std::string> bytes = DecodeFileUrlPath(encoded, "/");
  // A leading %2F was already refused above, so this '/' was written plainly.
  if (!bytes || bytes->empty() || (*bytes)[0] != '/') return std::nullopt;
  return bytes;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t c = NextCodePoint(text, i);
    AppendUtf8(IsSurrogate(c) ? kReplacement : c, out);
  }
  return out;
}

}  // namespace platform
