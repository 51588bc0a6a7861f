// Conversions between the UTF-16 text of the core and the UTF-8 of POSIX systems and streams.
//
// A POSIX file name is a string of bytes that need not be valid UTF-8. So that every name
// survives the trip through UTF-16, FromUtf8 turns each byte of a malformed sequence into a lone
// surrogate U+DC80..U+DCFF (which no valid UTF-8 decodes to), and PathToUtf8 turns it back into
// that byte. ToUtf8 is for text a person reads: it never yields a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of a hex digit of either case, 0 to 15, or -1 for any other character (a char,
// char16_t or byte converts to it; a negative char becomes no digit).
constexpr int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// The character of the well-formed UTF-8 sequence at bytes[i] (i < bytes.size()), advancing i
// past it. Nothing, i left as it is, when the sequence is malformed: a stray continuation byte
// or a lead byte no sequence has, an overlong form, a sequence cut short, a surrogate, or a code
// point beyond U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& i);

// The code point at text[i], a pair of surrogates taken as one; advances i past it. A lone
// surrogate is returned as itself.
std::uint32_t NextCodePoint(std::u16string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point that is no surrogate.
void AppendUtf8(std::uint32_t c, std::string& out);

// Appends the UTF-16 form of a code point up to U+10FFFF: a pair of surrogates beyond U+FFFF.
void AppendUtf16(std::uint32_t c, std::u16string& out);

// UTF-8 to UTF-16 without loss: each byte of a malformed sequence becomes U+DC00 + the byte.
std::u16string FromUtf8(std::string_view bytes);

// The one byte string that FromUtf8 decodes to exactly this text: the path to hand the system.
// False when there is none (a lone surrogate that stands for no byte, or escaped bytes that
// would decode as a character), since any other bytes would name a different file.
bool PathToUtf8(std::u16string_view text, std::string& bytes);

// UTF-16 to UTF-8 for showing: every lone surrogate, escaped bytes included, becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// The bytes a file: URL's path spells: each %XX decoded to its byte, any other byte kept as it
// is (an escape is read once: %2541 is "%41"). Nothing when the path holds a NUL, or an escape
// spells a NUL or one of the separators, the bytes that end a name: a name cannot hold them,
// and a separator spelt by an escape would split the name in two.
std::optional<std::string> DecodeFileUrlPath(std::string_view encoded, std::string_view separators);

// The bytes of a local file link's path (a file: URL's path with every byte that is not plain
// ASCII still percent-encoded): each %XX decoded, anything else kept as it is. Nothing when the
// path names no file: it is not absolute, or it spells a NUL or a '/' inside a name (%00, %2F),
// which no name holds, least of all the name its bytes would cut it down to.
std::optional<std::string> FileUrlPathBytes(std::string_view encoded);

}  // namespace platform
