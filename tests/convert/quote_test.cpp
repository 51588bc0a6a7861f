// File names in messages, quoted as the GNU tools quote them. Each expected text is what
// coreutils 9.1 prints for that name (`ls --quoting-style=shell-escape` for WhenNeeded, the
// messages of rm for Always, both under C.UTF-8); tests/cli/names_test.sh asks coreutils itself
// on the machine at hand.
#include "convert/quote.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/messages.h"
#include "platform/path.h"

namespace {

using convert::Quoting;

TEST(Quote, NamesAsGnuToolsShowThem) {
  const struct {
    std::string name;
    std::string when_needed;
    std::string always;
  } cases[] = {
      // Nothing a shell or a terminal takes specially: as it is, or in plain quotes.
      {"photo.png", "photo.png", "'photo.png'"},
      {"a,b%c+d:e@f]_-/x", "a,b%c+d:e@f]_-/x", "'a,b%c+d:e@f]_-/x'"},
      {"图 片.gif", "'图 片.gif'", "'图 片.gif'"},
      {"é", "é", "'é'"},
      {"", "''", "''"},
      // What a shell would take specially.
      {"a b", "'a b'", "'a b'"},
      {"a$b", "'a$b'", "'a$b'"},
      {"a=b", "'a=b'", "'a=b'"},
      {"?", "'?'", "'?'"},
      {"x\\y", "'x\\y'", "'x\\y'"},
      {"^", "'^'", "'^'"},
      {"a\"b", "'a\"b'", "'a\"b'"},
      // # and ~ only at the start, { and } only alone.
      {"#a", "'#a'", "'#a'"},
      {"a#", "a#", "'a#'"},
      {"~", "'~'", "'~'"},
      {"a~", "a~", "'a~'"},
      {"{", "'{'", "'{'"},
      {"{a", "{a", "'{a'"},
      {"{}", "{}", "'{}'"},
      // An apostrophe: between double quotes when nothing else there is special.
      {"it's", "\"it's\"", "\"it's\""},
      {"it's a", "\"it's a\"", "\"it's a\""},
      {"it's$", "'it'\\''s$'", "'it'\\''s$'"},
      {"it's#", "'it'\\''s#'", "'it'\\''s#'"},
      {"a'b\"", "'a'\\''b\"'", "'a'\\''b\"'"},
      // Control characters, newlines and what is not UTF-8: escapes, so that the name can
      // neither drive the terminal nor start a line of its own.
      {"x\x1b]0;TITLE\a\nvellumix-cli: all files converted.png",
       "'x'$'\\033'']0;TITLE'$'\\a\\n''vellumix-cli: all files converted.png'",
       "'x'$'\\033'']0;TITLE'$'\\a\\n''vellumix-cli: all files converted.png'"},
      {"\na", "''$'\\n''a'", "''$'\\n''a'"},
      {"a\n", "'a'$'\\n'", "'a'$'\\n'"},
      {"\t", "''$'\\t'", "''$'\\t'"},
      {"\b\f\r\v\x7f\x01", "''$'\\b\\f\\r\\v\\177\\001'", "''$'\\b\\f\\r\\v\\177\\001'"},
      {"\xff", "''$'\\377'", "''$'\\377'"},
      {"a\xff.png", "'a'$'\\377''.png'", "'a'$'\\377''.png'"},
      {"\xc2\x85", "''$'\\302\\205'", "''$'\\302\\205'"},                // U+0085, a C1 control
      {"\xe2\x80\xa8", "''$'\\342\\200\\250'", "''$'\\342\\200\\250'"},  // U+2028
      {"\xef\xbf\xbf", "''$'\\357\\277\\277'", "''$'\\357\\277\\277'"},  // U+FFFF
      {"\xef\xb7\x90", "''$'\\357\\267\\220'", "''$'\\357\\267\\220'"},  // U+FDD0
      {"\xed\xa0\x80", "''$'\\355\\240\\200'", "''$'\\355\\240\\200'"},  // a surrogate
      {"\xc0\xaf", "''$'\\300\\257'", "''$'\\300\\257'"},                // overlong
      {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'", "''$'\\364\\220\\200\\200'"},  // > U+10FFFF
      {"\xe4\xb8", "''$'\\344\\270'", "''$'\\344\\270'"},                              // cut short
      {"\xe4\xb8x", "''$'\\344\\270''x'", "''$'\\344\\270''x'"},
      {"\xf4\x8f\xbf\xbd", "\xf4\x8f\xbf\xbd", "'\xf4\x8f\xbf\xbd'"},  // U+10FFFD, printable
      {"\xef\xbb\xbf", "\xef\xbb\xbf", "'\xef\xbb\xbf'"},              // U+FEFF, printable
      {"\n'", "''$'\\n'\\'''", "''$'\\n'\\'''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convert::QuoteName(c.name), c.when_needed) << c.when_needed;
    EXPECT_EQ(convert::QuoteName(c.name, Quoting::Always), c.always) << c.always;
  }
}

// A path is quoted from its own bytes, never from a lossy decoding (which would show \xff as
// U+FFFD, a name other than the file's).
TEST(Quote, PathsByTheirBytes) {
#ifdef _WIN32
  const auto path = platform::Path::FromNative(L"a b\n\xd800.png");
  EXPECT_EQ(convert::QuoteName(path), "'a b'$'\\n\\uD800''.png'");
#else
  const auto path = platform::Path::FromNative("a b\n\xff.png");
  EXPECT_EQ(convert::QuoteName(path), "'a b'$'\\n\\377''.png'");
#endif
}

// A Windows name's unpaired surrogate is no character: it is shown as an escape of its own, so
// that the name never looks like the one with U+FFFD in its place, which is printed as it is. A
// pair stays the character it makes.
TEST(Quote, UnpairedSurrogatesOfAWindowsName) {
  const struct {
    std::u16string name;
    std::string when_needed;
  } cases[] = {
      {u"s\xD800.gif", "'s'$'\\uD800''.gif'"},
      {u"\xDC00\x56fe.gif", "''$'\\uDC00''\xe5\x9b\xbe.gif'"},
      {u"b\xDC00\xD800.bmp", "'b'$'\\uDC00\\uD800''.bmp'"},
      {u"x\xDBFF", "'x'$'\\uDBFF'"},
      {u"s\xFFFD.gif", "s\xef\xbf\xbd.gif"},
      {u"\xD83D\xDE00.png", "\xf0\x9f\x98\x80.png"},  // U+1F600, a pair
      {u"a b\n.png", "'a b'$'\\n''.png'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convert::QuoteName(c.name), c.when_needed) << c.when_needed;
  }
  EXPECT_EQ(convert::QuoteName(std::u16string_view(u"s\xD800.gif"), Quoting::Always),
            "'s'$'\\uD800''.gif'");
  // The same three bytes in a POSIX name are bytes that are not UTF-8.
  EXPECT_EQ(convert::QuoteName("s\xed\xa0\x80.gif"), "'s'$'\\355\\240\\200''.gif'");
}

// Within a sentence: English leaves the quotes to the name, Chinese holds it in its own “”.
TEST(Quote, NamesWithinMessages) {
  const auto plain = *platform::Path::FromText(u"out.uri");
  const auto spaced = *platform::Path::FromText(u"my out.uri");
  convert::SetLanguage(convert::Language::English);
  EXPECT_EQ(convert::Text(convert::Message::NoReplace, {convert::InlineName(plain), "why"}),
            "cannot write 'out.uri': why");
  EXPECT_EQ(convert::Text(convert::Message::OutputKept, {convert::InlineName(spaced)}),
            "'my out.uri' left as it was: not every FILE was converted");
  convert::SetLanguage(convert::Language::Chinese);
  EXPECT_EQ(convert::Text(convert::Message::NoReplace, {convert::InlineName(plain), "why"}),
            "无法写入“out.uri”：why");
  EXPECT_EQ(convert::Text(convert::Message::OutputKept, {convert::InlineName(spaced)}),
            "“'my out.uri'”未改动：并非每个文件都已转换");
  convert::SetLanguage(convert::Language::English);
}

}  // namespace
