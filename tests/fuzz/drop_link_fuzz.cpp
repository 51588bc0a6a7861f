// A link dropped on the Win32 window, from any UTF-16 (the input's byte pairs, little-endian):
// a text taken as a link is one URL with no blank or control character, the same when read
// again; the first name of a files drop's block lies inside the block and holds no NUL; a file
// link's path is well-formed, holds no NUL and no '/', and a drive path written
// as a link, every character escaped as UTF-8, comes back exactly.
#include "fuzz_support.h"
#include "platform/text.h"
#include "win32/drop_link.h"

namespace {

// True for the first half of a pair of surrogates.
bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
// True for the second half of a pair of surrogates.
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// True when every surrogate in the text is one half of a pair.
bool WellFormed(std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsHigh(s[i]) && i + 1 < s.size() && IsLow(s[i + 1])) {
      ++i;
    } else if (IsHigh(s[i]) || IsLow(s[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  using gui::win32::FileLinkPath;
  using gui::win32::LinkText;

  if (const std::optional<std::u16string> link = LinkText(text)) {
    FUZZ_CHECK(link->size() >= 4);
    FUZZ_CHECK(text.find(*link) != std::u16string::npos);
    for (const char16_t c : *link) FUZZ_CHECK(c > u' ' && c != 0x7F);
    FUZZ_CHECK(link->find(u':') >= 2);
    FUZZ_CHECK(LinkText(*link) == link);
  }
  for (const std::u16string_view machine : {std::u16string_view(), std::u16string_view(u"PC")}) {
    if (const std::optional<std::u16string> path = FileLinkPath(text, machine)) {
      FUZZ_CHECK(!path->empty());
      FUZZ_CHECK(WellFormed(*path));
      FUZZ_CHECK(path->find(u'\0') == std::u16string::npos);
      FUZZ_CHECK(path->find(u'/') == std::u16string::npos);
    }
  }

  // The way back: the input's well-formed characters other than NUL, '/', '\', '?' and '#'
  // as a name on drive C:, every byte of its UTF-8 escaped.
  std::u16string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      name += c;
      name += text[++i];
    } else if (!IsHigh(c) && !IsLow(c) && c != u'\0' && c != u'/' && c != u'\\') {
      name += c;
    }
  }
  std::u16string url = u"file:///C:/";
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (const char c : platform::ToUtf8(name)) {
    const auto b = static_cast<unsigned char>(c);
    url += u'%';
    url += kHex[b >> 4];
    url += kHex[b & 15];
  }
  FUZZ_CHECK(FileLinkPath(url, {}) == u"C:\\" + name);

  // The input as the block of a files drop.
  if (const auto first = gui::win32::FirstDroppedName(data, size)) {
    FUZZ_CHECK(!first->units.empty());
    FUZZ_CHECK(first->units.find(u'\0') == std::u16string::npos);
    FUZZ_CHECK(20 + first->units.size() * (first->wide ? 2 : 1) < size);
  }
  return 0;
}
