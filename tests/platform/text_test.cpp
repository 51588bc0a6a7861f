// The UTF-8 conversions: lossless for file names, replacement characters only for showing.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

// Code units in hex, so that a lone surrogate in a failure message can be read.
std::string Units(std::u16string_view s) {
  std::string out;
  char buf[8];
  for (const char16_t c : s) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// Well-formed input decodes as UTF-8; each byte of anything else becomes U+DC00 + the byte.
TEST(Text, FromUtf8DecodesWhatIsWellFormedAndEscapesEveryOtherByte) {
  const struct {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ascii", "a.png", u"a.png"},
      {"two bytes", "\xc3\xa9", u"\u00e9"},
      {"three bytes", "\xe4\xb8\xad", u"\u4e2d"},
      {"four bytes", "\xf0\x9f\x98\x80", u"\U0001F600"},
      {"the first four-byte code point", "\xf0\x90\x80\x80", u"\U00010000"},
      {"four bytes, a CJK character of plane 2", "\xf0\xa0\x80\x80", u"\U00020000"},
      {"the last code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {"U+FFFD itself", "\xef\xbf\xbd", u"\ufffd"},
      {"a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"a stray byte", "\xff.png", u"\xdcff.png"},
      {"a lone continuation byte", "\x80", u"\xdc80"},
      {"overlong '/'", "\xc0\xaf", u"\xdcc0\xdcaf"},
      {"overlong in three bytes", "\xe0\x80\xaf", u"\xdce0\xdc80\xdcaf"},
      {"overlong in four bytes", "\xf0\x82\x82\xac", u"\xdcf0\xdc82\xdc82\xdcac"},
      {"truncated at the end", "a\xe4\xb8", u"a\xdce4\xdcb8"},
      {"truncated before ascii", "\xe4\xb8.png", u"\xdce4\xdcb8.png"},
      {"truncated four bytes", "\xf0\x9f\x98", u"\xdcf0\xdc9f\xdc98"},
      {"an encoded lone surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
      {"an encoded pair (CESU-8)", "\xed\xa0\xbd\xed\xb8\x80",
       u"\xdced\xdca0\xdcbd\xdced\xdcb8\xdc80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
      {"a five-byte form", "\xf8\x88\x80\x80\x80", u"\xdcf8\xdc88\xdc80\xdc80\xdc80"},
      {"a good character after a bad one", "\xe4\xe4\xb8\xad", u"\xdce4\u4e2d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string text = platform::FromUtf8(c.bytes);
    EXPECT_EQ(text, c.text) << Units(text);
    std::string back;
    ASSERT_TRUE(platform::PathToUtf8(text, back));
    EXPECT_EQ(back, c.bytes);
  }
}

// Any bytes at all come back unchanged: every pair of bytes, and random runs of them.
TEST(Text, EveryByteStringSurvivesTheRoundTrip) {
  std::string back;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_TRUE(platform::PathToUtf8(platform::FromUtf8(bytes), back)) << a << " " << b;
      ASSERT_EQ(back, bytes) << a << " " << b;
    }
  }
  std::mt19937 gen(12);
  for (int run = 0; run < 2000; ++run) {
    std::string bytes(gen() % 24, '\0');
    // Mostly high bytes, so that well-formed and malformed sequences meet.
    for (char& ch : bytes)
      ch = static_cast<char>(gen() % 4 == 0 ? gen() % 128 : 0x80 + gen() % 128);
    ASSERT_TRUE(platform::PathToUtf8(platform::FromUtf8(bytes), back));
    ASSERT_EQ(back, bytes) << run;
  }
}

// Every character there is, in both directions: its UTF-8 has the length its range gives, and
// decodes back to its UTF-16; a path names the same bytes a person is shown.
TEST(Text, EveryCharacterSurvivesTheRoundTrip) {
  std::string back;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string text;
    if (c < 0x10000) {
      text.push_back(static_cast<char16_t>(c));
    } else {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    const std::string bytes = platform::ToUtf8(text);
    const std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), length) << Units(text);
    ASSERT_EQ(platform::FromUtf8(bytes), text) << Units(text);
    ASSERT_TRUE(platform::PathToUtf8(text, back)) << Units(text);
    ASSERT_EQ(back, bytes) << Units(text);
  }
}

// A text that no byte string decodes to must not be turned into some other name.
TEST(Text, PathToUtf8RefusesTextThatNamesNoBytes) {
  const struct {
    const char* what;
    std::u16string text;
  } cases[] = {
      {"a lone high surrogate", u"\xd800.png"},
      {"a high surrogate at the end", u"a.png\xdbff"},
      {"a lone low surrogate below the escapes", u"\xdc00.png"},
      {"an escape of an ASCII byte", u"\xdc41.png"},            // 'A' is never malformed
      {"escapes that spell a character", u"\xdcc3\xdca9.png"},  // C3 A9 is U+00E9
      {"escapes that spell U+FFFD", u"\xdcef\xdcbf\xdcbd.png"},
      {"pair halves the wrong way round", u"\xde00\xd83d"},
  };
  for (const auto& c : cases) {
    std::string bytes = "untouched";
    EXPECT_FALSE(platform::PathToUtf8(c.text, bytes)) << c.what;
    EXPECT_EQ(bytes, "untouched") << c.what;
  }
  std::string bytes;
  ASSERT_TRUE(platform::PathToUtf8(u"\U0001F600\u4e2d\xdcff", bytes));
  EXPECT_EQ(bytes, "\xf0\x9f\x98\x80\xe4\xb8\xad\xff");
}

// For showing, a lone surrogate of any kind is U+FFFD, so a terminal or a control gets UTF-8.
TEST(Text, ToUtf8ShowsEveryLoneSurrogateAsTheReplacementCharacter) {
  const struct {
    std::u16string text;
    std::string shown;
  } cases[] = {
      {u"\u4e2d.png", "\xe4\xb8\xad.png"}, {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {u"\U00020000", "\xf0\xa0\x80\x80"}, {u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
      {u"\xdcff.png", "\xef\xbf\xbd.png"}, {u"\xd800", "\xef\xbf\xbd"},
      {u"\xd83d.", "\xef\xbf\xbd."},       {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ToUtf8(c.text), c.shown) << Units(c.text);
}

// A dropped link's path: each %XX is the byte itself; a NUL or '/' spelt inside a name, or a
// path that is not absolute, names no file.
TEST(Text, FileUrlPathBytesDecodesEachEscapeOrRefusesThePath) {
  const struct {
    const char* encoded;
    std::optional<std::string> bytes;
  } cases[] = {
      {"/home/a/%FF.png", "/home/a/\xff.png"},
      {"/a%20b/%E5%9B%BE.GIF", "/a b/\xe5\x9b\xbe.GIF"},
      {"/x%0Ay.png", "/x\ny.png"},   // a newline is a byte like another
      {"/%7e%7E", "/~~"},            // either case of hex digit
      {"/100%", "/100%"},            // no escape: kept as it is
      {"/%4", "/%4"},                // cut short
      {"/%G1", "/%G1"},              // not hex
      {"/%2541", "/%41"},            // decoded once only
      {"/a%2Fb.png", std::nullopt},  // a '/' inside a name
      {"/a%2fb.png", std::nullopt},
      {"/a%00.png", std::nullopt},  // a NUL
      {"a.png", std::nullopt},      // not absolute
      {"%2Fa.png", std::nullopt},   // its first '/' spelt
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::FileUrlPathBytes(c.encoded), c.bytes) << c.encoded;
  EXPECT_EQ(platform::FileUrlPathBytes(std::string_view("/a\0b", 4)), std::nullopt);
}

}  // namespace
