// The UTF-8 conversions: lossless for file names, replacement characters only for showing.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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

// Exactly 0-9, a-f and A-F are digits, over every code point; a char or char16_t is read as the
// character it is, not cut down to a byte (U+0130 and U+10041 end in the bytes of '0' and 'A').
TEST(Text, HexDigitValueReadsTheTwentyTwoDigitsAndNothingElse) {
  static_assert(platform::HexDigitValue(U'7') == 7 && platform::HexDigitValue(U'x') == -1);
  constexpr std::string_view kLower = "0123456789abcdef", kUpper = "0123456789ABCDEF";
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    int value = -1;
    if (c < 0x80) {
      if (const std::size_t at = kLower.find(static_cast<char>(c)); at != kLower.npos) {
        value = static_cast<int>(at);
      } else if (const std::size_t up = kUpper.find(static_cast<char>(c)); up != kUpper.npos) {
        value = static_cast<int>(up);
      }
    }
    ASSERT_EQ(platform::HexDigitValue(c), value) << static_cast<unsigned>(c);
  }
  const struct {
    const char* what;
    int value, expected;
  } cases[] = {
      {"a char", platform::HexDigitValue('F'), 15},
      {"a negative char", platform::HexDigitValue('\xC6'), -1},
      {"a negative char that ends in the bits of '0'", platform::HexDigitValue('\xB0'), -1},
      {"a char16_t", platform::HexDigitValue(u'a'), 10},
      {"a char16_t whose low byte is '0'", platform::HexDigitValue(u'\u0130'), -1},
      {"a full-width digit", platform::HexDigitValue(u'\uFF10'), -1},
      {"a code point whose low unit is 'A'", platform::HexDigitValue(U'\U00010041'), -1},
      {"a byte", platform::HexDigitValue(static_cast<std::uint8_t>('9')), 9},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

// A well-formed sequence gives its character and moves past it; a malformed one gives nothing
// and leaves the position where it was.
TEST(Text, NextUtf8ReadsOneWellFormedSequenceOrNothing) {
  const struct {
    const char* what;
    std::string_view bytes;
    std::size_t at;
    std::optional<char32_t> c;
    std::size_t next;
  } cases[] = {
      {"ascii", "A", 0, U'A', 1},
      {"a NUL", std::string_view("", 1), 0, U'\0', 1},
      {"the last of ascii", "\x7f", 0, 0x7F, 1},
      {"the first of two bytes", "\xc2\x80", 0, 0x80, 2},
      {"the last of two bytes", "\xdf\xbf", 0, 0x7FF, 2},
      {"the first of three bytes", "\xe0\xa0\x80", 0, 0x800, 3},
      {"just below the surrogates", "\xed\x9f\xbf", 0, 0xD7FF, 3},
      {"just above the surrogates", "\xee\x80\x80", 0, 0xE000, 3},
      {"the last of three bytes", "\xef\xbf\xbf", 0, 0xFFFF, 3},
      {"the first of four bytes", "\xf0\x90\x80\x80", 0, 0x10000, 4},
      {"the last code point", "\xf4\x8f\xbf\xbf", 0, 0x10FFFF, 4},
      {"inside a text",
       "a\xc3\xa9"
       "b",
       1, 0xE9, 3},
      {"a continuation byte after the sequence", "\xc3\xa9\x80", 0, 0xE9, 2},
      {"a stray continuation byte", "\x80", 0, std::nullopt, 0},
      {"the last continuation byte", "\xbf", 0, std::nullopt, 0},
      {"the lead that is always overlong", "\xc0\x80", 0, std::nullopt, 0},
      {"overlong '/'", "\xc1\xbf", 0, std::nullopt, 0},
      {"overlong in three bytes", "\xe0\x9f\xbf", 0, std::nullopt, 0},
      {"overlong in four bytes", "\xf0\x8f\xbf\xbf", 0, std::nullopt, 0},
      {"the first surrogate", "\xed\xa0\x80", 0, std::nullopt, 0},
      {"the last surrogate", "\xed\xbf\xbf", 0, std::nullopt, 0},
      {"just beyond U+10FFFF", "\xf4\x90\x80\x80", 0, std::nullopt, 0},
      {"a lead beyond U+10FFFF", "\xf5\x80\x80\x80", 0, std::nullopt, 0},
      {"the last four-byte lead", "\xf7\xbf\xbf\xbf", 0, std::nullopt, 0},
      {"a five-byte form", "\xf8\x88\x80\x80\x80", 0, std::nullopt, 0},
      {"a six-byte form", "\xfc\x84\x80\x80\x80\x80", 0, std::nullopt, 0},
      {"0xFF", "\xff", 0, std::nullopt, 0},
      {"two bytes cut at the end", "a\xc3", 1, std::nullopt, 1},
      {"three bytes cut at the end", "\xe4\xb8", 0, std::nullopt, 0},
      {"four bytes cut at the end", "\xf0\x9f\x98", 0, std::nullopt, 0},
      {"two bytes cut by ascii",
       "\xc3"
       "A",
       0, std::nullopt, 0},
      {"three bytes cut by ascii",
       "\xe4"
       "A\x80",
       0, std::nullopt, 0},
      {"four bytes cut by a lead", "\xf0\x9f\xc3\xa9", 0, std::nullopt, 0},
      {"cut where the text ends, not its storage", std::string_view("\xe4\xb8\xad", 2), 0,
       std::nullopt, 0},
  };
  for (const auto& c : cases) {
    std::size_t i = c.at;
    EXPECT_EQ(platform::NextUtf8(c.bytes, i), c.c) << c.what;
    EXPECT_EQ(i, c.next) << c.what;
  }
}

// Over every sequence of up to three bytes, what NextUtf8 takes is the one UTF-8 form of the
// character it gives (so never overlong), and no surrogate; every character's form is taken
// (EveryCharacterSurvivesTheRoundTrip), so together nothing else is taken and nothing is lost.
TEST(Text, NextUtf8TakesOnlyTheShortestFormOfACharacter) {
  std::string bytes(3, '\0'), form;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        bytes[0] = static_cast<char>(a), bytes[1] = static_cast<char>(b);
        bytes[2] = static_cast<char>(c);
        std::size_t i = 0;
        const std::optional<char32_t> got = platform::NextUtf8(bytes, i);
        if (!got) {
          ASSERT_EQ(i, 0u);
          continue;
        }
        ASSERT_FALSE(*got >= 0xD800 && *got <= 0xDFFF) << a << " " << b << " " << c;
        form.clear();
        platform::AppendUtf8(*got, form);
        ASSERT_EQ(bytes.substr(0, i), form) << a << " " << b << " " << c;
      }
    }
  }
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
    std::size_t i = 0;
    ASSERT_EQ(platform::NextUtf8(bytes, i), c) << Units(text);
    ASSERT_EQ(i, length);
    std::u16string units;
    platform::AppendUtf16(c, units);
    ASSERT_EQ(units, text);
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

// The separators are the bytes an escape may not spell, whatever they are; a NUL never; and
// the path need not be absolute (that is the caller's to say).
TEST(Text, DecodeFileUrlPathRefusesOnlyTheSeparatorsItIsGivenAndNul) {
  const struct {
    std::string_view encoded, separators;
    std::optional<std::string> bytes;
  } cases[] = {
      {"/a%5Cb", "/", "/a\\b"},
      {"/a%5Cb", "/\\", std::nullopt},
      {"/a%5cb", "/\\", std::nullopt},
      {"/a\\b/c", "/\\", "/a\\b/c"},  // written raw, a separator is the path's own
      {"/a%2Fb", "\\", "/a/b"},
      {"%2F", "", "/"},
      {"a%20b", "/", "a b"},
      {"", "/", ""},
      {"%%41", "/", "%A"},              // the first '%' is no escape, the second is
      {"/%4G%G4%4", "/", "/%4G%G4%4"},  // two hex digits or none
      {"/%00", "", std::nullopt},
      {std::string_view("/\0", 2), "", std::nullopt},
      {"/%C3%A9%FF", "/", "/\xc3\xa9\xff"},  // the bytes, UTF-8 or not
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DecodeFileUrlPath(c.encoded, c.separators), c.bytes)
        << c.encoded << " " << c.separators;
  }
}

}  // namespace
