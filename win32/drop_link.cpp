// Dropped links read as text: which texts are links, and the path of a local file: link.
#include "win32/drop_link.h"

#include <cstdint>

#include "platform/text.h"

namespace gui::win32 {
namespace {

// True for a letter of ASCII, the letters a scheme and a drive are made of.
bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A blank or line end around a dropped text.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The lower case of an ASCII letter; any other character as it is.
char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// True when a and b differ at most in the case of their ASCII letters.
bool SameLetters(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// A drive at the start of a path: a letter and ':' or '|', then the end or a '/'.
bool StartsWithDrive(std::u16string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && (path[1] == u':' || path[1] == u'|') &&
         (path.size() == 2 || path[2] == u'/');
}

}  // namespace

std::optional<std::u16string> LinkText(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t colon = 0;
  while (colon < text.size() && text[colon] != u':') {
    const char16_t c = text[colon];
    const bool ok =
        IsAsciiLetter(c) ||
        (colon > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!ok) return std::nullopt;
    ++colon;
  }
  if (colon < 2 || colon + 1 >= text.size()) return std::nullopt;
  for (const char16_t c : text) {
    if (c <= u' ' || c == 0x7F) return std::nullopt;
  }
  return std::u16string(text);
}

std::optional<std::u16string> FileLinkPath(std::u16string_view url,
                                           std::u16string_view this_machine) {
  constexpr std::u16string_view kScheme = u"file://";
  if (url.size() < kScheme.size() || !SameLetters(url.substr(0, kScheme.size()), kScheme))
    return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (const std::size_t end = url.find_first_of(u"?#"); end != std::u16string_view::npos)
    url = url.substr(0, end);
  std::u16string_view path;
  bool drive = false;
  if (StartsWithDrive(url)) {
    drive = true;
    path = url;  // file://C:/dir/name
  } else {
    const std::size_t slash = url.find(u'/');
    if (slash == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view host = url.substr(0, slash);
    if (!host.empty() && !SameLetters(host, u"localhost") &&
        (this_machine.empty() || !SameLetters(host, this_machine)))
      return std::nullopt;
    path = url.substr(slash);
    // /C:/dir/name is the drive's; /dir/name is the current drive's.
    if (StartsWithDrive(path.substr(1))) {
      path.remove_prefix(1);
      drive = true;
    }
  }
  // The path's characters as UTF-8, the way a link spells bytes beyond ASCII, then its escapes
  // decoded: a '\' spelt by one would split a name as a '/' would.
  std::string spelt;
  spelt.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    const std::uint32_t c = platform::NextCodePoint(path, i);
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;  // a character no link can spell
    platform::AppendUtf8(c, spelt);
  }
  const std::optional<std::string> bytes = platform::DecodeFileUrlPath(spelt, "/\\");
  if (!bytes) return std::nullopt;
  // Every '/' left is the link's own, a separator.
  std::u16string out;
  out.reserve(bytes->size());
  for (std::size_t i = 0; i < bytes->size();) {
    const std::optional<char32_t> c = platform::NextUtf8(*bytes, i);
    if (!c) return std::nullopt;  // escapes that are not UTF-8
    platform::AppendUtf16(*c == U'/' ? U'\\' : *c, out);
  }
  if (drive) out[1] = u':';
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<DroppedName> FirstDroppedName(const unsigned char* block, std::size_t size) {
  // DROPFILES: the offset of the names, the drop point (two LONGs), fNC and fWide, each 4 bytes
  // little-endian.
  constexpr std::size_t kHeader = 20;
  if (block == nullptr || size < kHeader) return std::nullopt;
  const auto word = [block](std::size_t at) {
    return static_cast<std::uint32_t>(block[at]) | static_cast<std::uint32_t>(block[at + 1]) << 8 |
           static_cast<std::uint32_t>(block[at + 2]) << 16 |
           static_cast<std::uint32_t>(block[at + 3]) << 24;
  };
  const std::size_t offset = word(0);
  DroppedName name;
  name.wide = word(16) != 0;
  if (offset < kHeader || offset >= size) return std::nullopt;
  const std::size_t unit = name.wide ? 2 : 1;
  for (std::size_t at = offset; at + unit <= size; at += unit) {
    const char16_t c = name.wide ? static_cast<char16_t>(block[at] | block[at + 1] << 8)
                                 : static_cast<char16_t>(block[at]);
    if (c == 0) {
      if (name.units.empty()) return std::nullopt;
      return name;
    }
    name.units += c;
  }
  return std::nullopt;  // no end inside the block
}

}  // namespace gui::win32
