// The names vellumix-cli writes into its output shapes: a file's name as a CSS identifier and as
// a JSON string, and the name a rule takes after its file.
#include "cli/output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Output, CssIdentifiersAreSerializedAsCssomDoes) {
  const struct {
    std::u16string_view text;
    const char* identifier;
  } cases[] = {
      {u"logo", "logo"},
      {u"Logo_2-x", "Logo_2-x"},
      {u"1logo", "\\31 logo"},  // a leading digit
      {u"-1", "-\\31 "},        // a digit after a leading '-'
      {u"--1", "--1"},
      {u"-", "\\-"},  // a lone '-'
      {u"-a", "-a"},
      {u"_", "_"},
      {u"my logo", "my\\ logo"},
      {u"a\"b'c", "a\\\"b\\'c"},
      {u"a.b", "a\\.b"},
      {u"a\\b", "a\\\\b"},
      {u"a{b}", "a\\{b\\}"},
      {u"图标", "图标"},              // non-ASCII as it is
      {u"\U0001F600", "\U0001F600"},  // outside the BMP, from its surrogate pair
      {u"a\tb\x7F", "a\\9 b\\7f "},   // control characters as code points
      {u"\x1F", "\\1f "},
      {std::u16string_view(u"a\0b", 3), "a\uFFFDb"},  // NUL
      {u"a\xDCFF", "a\\ff "},                         // a byte no character spells
      {u"\xDC80x", "\\80 x"},
      {u"a\xD800", "a\uFFFD"},  // another lone surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::CssIdentifier(c.text), c.identifier) << c.identifier;
  }
}

TEST(Output, JsonStringsEscapeWhatJsonNeedsAndLoneSurrogates) {
  const struct {
    std::u16string_view text;
    const char* json;
  } cases[] = {
      {u"a.png", "\"a.png\""},
      {u"", "\"\""},
      {u"say \"hi\".png", "\"say \\\"hi\\\".png\""},
      {u"C:\\x.png", "\"C:\\\\x.png\""},
      {u"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
      {std::u16string_view(u"\0\x1F\x7F", 3), "\"\\u0000\\u001f\x7F\""},
      {u"/ 图 片.gif", "\"/ 图 片.gif\""},
      {u"\U0001F600", "\"\U0001F600\""},
      {u"n\xDCFFx", "\"n\\udcffx\""},  // surrogateescape
      {u"\xDC80", "\"\\udc80\""},
      {u"\xD83D", "\"\\ud83d\""},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::JsonString(c.text), c.json) << c.json;
}

TEST(Output, RulesAreNamedAfterTheFileWithoutItsLastExtension) {
  const struct {
    const char* path;
    std::u16string_view base;
  } cases[] = {
      {"icons/logo.png", u"logo"}, {"logo", u"logo"}, {"a.tar.gz", u"a.tar"},
      {"dir.d/x", u"x"},           {".png", u""},     {"logo.", u"logo"},
  };
  for (const auto& c : cases) {
    const std::string s = c.path;
    const platform::Path path =
        platform::Path::FromNative(platform::Path::Native(s.begin(), s.end()));
    EXPECT_EQ(cli::RuleBaseName(path), c.base) << c.path;
  }
}

}  // namespace
