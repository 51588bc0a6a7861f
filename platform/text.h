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

// The code point at text[i], a pair of surrogates taken as one; advances i past it. A lone
// surrogate is returned as itself.
std::uint32_t NextCodePoint(std::u16string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point that is no surrogate.
void AppendUtf8(std::uint32_t c, std::string& out);

// UTF-8 to UTF-16 without loss: each byte of a malformed sequence becomes U+DC00 + the byte.
std::u16string FromUtf8(std::string_view bytes);

// The one byte string that FromUtf8 decodes to exactly this text: the path to hand the system.
// False when there is none (a lone surrogate that stands for no byte, or escaped bytes that
// would decode as a character), since any other bytes would name a different file.
bool PathToUtf8(std::u16string_view text, std::string& bytes);

// UTF-16 to UTF-8 for showing: every lone surrogate, escaped bytes included, becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// The bytes of a local file link's path (a file: URL's path with every byte that is not plain
// ASCII still percent-encoded): each %XX decoded, anything else kept as it is. Nothing when the
// path names no file: it is not absolute, or it spells a NUL or a '/' inside a name (%00, %2F),
// which no name holds, least of all the name its bytes would cut it down to.
std::optional<std::string> FileUrlPathBytes(std::string_view encoded);

}  // namespace platform
