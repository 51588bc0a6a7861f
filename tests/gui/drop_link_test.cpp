// What the Win32 window reads from a drop, without the window: which dropped texts are links,
// the local file a file: link names, and the first name of a files drop. The reader makes no
// Windows call, so these run in both builds.
#include "win32/drop_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

using gui::win32::FileLinkPath;
using gui::win32::FirstDroppedName;
using gui::win32::LinkText;

// The text as UTF-8 for a failure message; a lone surrogate shows as U+FFFD.
std::string Shown(std::u16string_view text) {
  return platform::ToUtf8(text);
}

// A link is one URL with a scheme of two or more characters, trimmed of the blanks and line
// ends around it; anything else dropped as text is no link.
TEST(DropLink, LinkTextTakesOneUrlTrimmedOfBlanks) {
  const struct {
    std::u16string_view text;
    std::optional<std::u16string> link;
  } cases[] = {
      {u"https://example.com/a.png", u"https://example.com/a.png"},
      {u" \t\r\nhttps://example.com/a.png\r\n \t", u"https://example.com/a.png"},
      {u"file:///C:/a.png\n", u"file:///C:/a.png"},
      {u"ab:c", u"ab:c"},                    // the shortest link
      {u"a+b-c.9:x", u"a+b-c.9:x"},          // what a scheme may hold after its letter
      {u"HTTP://\u56fe", u"HTTP://\u56fe"},  // characters beyond ASCII are no blanks
      {u"C:\\dir\\a.png", std::nullopt},     // a drive: a one-letter scheme
      {u"C:/dir/a.png", std::nullopt},
      {u"ab:", std::nullopt},  // nothing after the ':'
      {u"ab: ", std::nullopt},
      {u":ab", std::nullopt},
      {u"9ab:x", std::nullopt},  // a scheme starts with a letter
      {u"+ab:x", std::nullopt},
      {u"a_b:x", std::nullopt},
      {u"a b:x", std::nullopt},
      {u"\u00e9t\u00e9:x", std::nullopt},  // letters of ASCII only
      {u"no link here", std::nullopt},
      {u"https://a b", std::nullopt},  // a blank inside
      {u"https://a\tb", std::nullopt},
      {u"https://a\nhttps://b", std::nullopt},  // two links
      {u"https://a\x7f", std::nullopt},         // control characters
      {u"https://a\x01", std::nullopt},
      {u"\fhttps://a", std::nullopt},  // a form feed is not trimmed
      {u"", std::nullopt},
      {u" \r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkText(c.text), c.link) << Shown(c.text);
}

// The spellings of a file on this machine give its Windows path; another machine, another
// scheme or no path gives nothing.
TEST(DropLink, FileLinkPathTakesTheDriveAndHostFormsOfThisMachine) {
  const struct {
    std::u16string_view url, machine;
    std::optional<std::u16string> path;
  } cases[] = {
      {u"file:///C:/dir/a.png", u"PC", u"C:\\dir\\a.png"},
      {u"FILE:///c:/dir/a.png", u"PC", u"c:\\dir\\a.png"},  // the scheme in any case
      {u"file:///C|/dir/a.png", u"PC", u"C:\\dir\\a.png"},  // the old spelling of a drive
      {u"file:///C:", u"PC", u"C:"},
      {u"file:///C|", u"PC", u"C:"},
      {u"file://C:/dir/a.png", u"PC", u"C:\\dir\\a.png"},  // the drive where the host goes
      {u"file://C|/a.png", u"PC", u"C:\\a.png"},
      {u"file:///dir/a.png", u"PC", u"\\dir\\a.png"},  // the current drive's
      {u"file:///", u"PC", u"\\"},
      {u"file:///C:a.png", u"PC", u"\\C:a.png"},  // no '/' after it: no drive
      {u"file:///CD:/a.png", u"PC", u"\\CD:\\a.png"},
      {u"file:///1:/a.png", u"PC", u"\\1:\\a.png"},
      {u"file://localhost/C:/a.png", u"PC", u"C:\\a.png"},
      {u"file://LocalHost/C:/a.png", u"", u"C:\\a.png"},
      {u"file://PC/C:/a.png", u"PC", u"C:\\a.png"},  // this machine, in any case
      {u"file://pc/C:/a.png", u"PC", u"C:\\a.png"},
      {u"file://PC/C:/a.png", u"", std::nullopt},  // this machine's name unknown
      {u"file://OTHER/C:/a.png", u"PC", std::nullopt},
      {u"file://PC2/C:/a.png", u"PC", std::nullopt},
      {u"file://localhost.example/C:/a.png", u"PC", std::nullopt},
      {u"http://PC/C:/a.png", u"PC", std::nullopt},
      {u"file:/C:/a.png", u"PC", std::nullopt},
      {u"file:C:/a.png", u"PC", std::nullopt},
      {u"file:", u"PC", std::nullopt},
      {u"file://", u"PC", std::nullopt},
      {u"file://localhost", u"PC", std::nullopt},  // a host and no path
      {u"file://?/C:/a.png", u"PC", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileLinkPath(c.url, c.machine), c.path) << Shown(c.url) << " on " << Shown(c.machine);
  }
}

// Past the host: what follows '?' or '#' is no part of the path, each escape is one byte of the
// path's UTF-8, and a path that spells a NUL, a '/' or a '\' inside a name, or bytes that are
// not UTF-8, names no file.
TEST(DropLink, FileLinkPathDecodesEscapesAsUtf8AndRefusesWhatNoNameHolds) {
  const struct {
    const char* what;
    std::u16string url;
    std::optional<std::u16string> path;
  } cases[] = {
      {"a query", u"file:///C:/a.png?size=2", u"C:\\a.png"},
      {"a fragment", u"file:///C:/a.png#top", u"C:\\a.png"},
      {"a fragment with a '?'", u"file:///C:/a.png#x?y", u"C:\\a.png"},
      {"a query right after the drive", u"file:///C:?x", u"C:"},
      {"a query before the path", u"file://localhost?/C:/a.png", std::nullopt},
      {"an escaped '#'", u"file:///C:/a%231.png", u"C:\\a#1.png"},
      {"a space", u"file:///C:/my%20files/a.png", u"C:\\my files\\a.png"},
      {"either case of hex digit", u"file:///C:/%7e%7E", u"C:\\~~"},
      {"a '%' that escapes nothing", u"file:///C:/100%", u"C:\\100%"},
      {"an escape cut short", u"file:///C:/%4", u"C:\\%4"},
      {"no hex digits", u"file:///C:/%G1", u"C:\\%G1"},
      {"decoded once only", u"file:///C:/%2541", u"C:\\%41"},
      {"a '\\' as it is", u"file:///C:/a\\b.png", u"C:\\a\\b.png"},
      {"two bytes escaped", u"file:///C:/caf%C3%A9.png", u"C:\\caf\u00e9.png"},
      {"three bytes escaped", u"file:///C:/%E5%9B%BE.png", u"C:\\\u56fe.png"},
      {"four bytes escaped", u"file:///C:/%F0%9F%98%80", u"C:\\\U0001F600"},
      {"characters as they are", u"file:///C:/\u56fe\U0001F600.png", u"C:\\\u56fe\U0001F600.png"},
      {"an escaped drive is a name", u"file:///%43:/a.png", u"\\C:\\a.png"},
      {"an escaped '/'", u"file:///C:/a%2Fb.png", std::nullopt},
      {"an escaped '/' in lower case", u"file:///C:/a%2fb.png", std::nullopt},
      {"an escaped '\\'", u"file:///C:/a%5Cb.png", std::nullopt},
      {"an escaped '\\' in lower case", u"file:///C:/a%5cb.png", std::nullopt},
      {"an escaped NUL", u"file:///C:/a%00.png", std::nullopt},
      {"a NUL", std::u16string(u"file:///C:/a\0b.png", 18), std::nullopt},
      {"a byte that starts nothing", u"file:///C:/%FF.png", std::nullopt},
      {"a stray continuation byte", u"file:///C:/%A9.png", std::nullopt},
      {"a sequence cut short", u"file:///C:/%C3.png", std::nullopt},
      {"a sequence cut by a character", u"file:///C:/%C3\u00e9.png", std::nullopt},
      {"an overlong '/'", u"file:///C:/%C0%AF", std::nullopt},
      {"an encoded surrogate", u"file:///C:/%ED%A0%80", std::nullopt},
      {"beyond U+10FFFF", u"file:///C:/%F4%90%80%80", std::nullopt},
      {"a lone high surrogate", u"file:///C:/\xd83d.png", std::nullopt},
      {"a lone low surrogate", u"file:///C:/\xde00.png", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FileLinkPath(c.url, u"PC"), c.path) << c.what;
}

// A DROPFILES block: its 20-byte header (the names' offset first, the wide flag at 16), then
// the names. The first name is read in the block's width and must end inside it.
TEST(DropLink, FirstDroppedNameReadsTheFirstNameInsideTheBlock) {
  // The header, then these bytes.
  const auto block = [](std::uint32_t offset, bool wide,
                        std::initializer_list<unsigned char> names) {
    std::vector<unsigned char> b(20, 0);
    for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(offset >> (8 * k));
    b[16] = wide ? 1 : 0;
    for (const unsigned char n : names) b.push_back(n);
    return b;
  };
  const struct {
    const char* what;
    std::vector<unsigned char> block;
    std::optional<std::u16string> units;
  } cases[] = {
      {"wide", block(20, true, {'a', 0, 0x3E, 0x56, 0, 0, 'b', 0, 0, 0, 0, 0}), u"a\u563e"},
      {"ANSI, a byte to a unit", block(20, false, {'a', 0xE9, 0, 'b', 0, 0}), u"a\u00e9"},
      {"names further on", block(22, false, {'x', 'x', 'c', 0, 0}), u"c"},
      {"no end inside", block(20, true, {'a', 0, 'b', 0}), std::nullopt},
      {"half a unit at the end", block(20, true, {'a', 0, 0}), std::nullopt},
      {"an empty first name", block(20, true, {0, 0, 'a', 0, 0, 0}), std::nullopt},
      {"names inside the header", block(16, true, {'a', 0, 0, 0}), std::nullopt},
      {"names past the end", block(23, false, {'a', 0}), std::nullopt},
      {"names at the end", block(22, false, {'a', 0}), std::nullopt},
      {"a header cut short", std::vector<unsigned char>(19, 0), std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<gui::win32::DroppedName> name =
        FirstDroppedName(c.block.data(), c.block.size());
    ASSERT_EQ(name.has_value(), c.units.has_value()) << c.what;
    if (name) {
      EXPECT_EQ(name->units, *c.units) << c.what;
    }
  }
  const std::vector<unsigned char> ansi = block(20, false, {'a', 0});
  ASSERT_TRUE(FirstDroppedName(ansi.data(), ansi.size()));
  EXPECT_FALSE(FirstDroppedName(ansi.data(), ansi.size())->wide);
  EXPECT_EQ(FirstDroppedName(nullptr, 40), std::nullopt);
}

}  // namespace
