// The formats: both tables written out by hand, the extension as the window takes it, and the
// bytes percent-encoding keeps.
#include "convert/formats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using convert::Encoding;
using convert::Table;

// Every extension is looked up in both tables, so a row fixes whether each table knows it and
// which prefix it gives. For jpg the window table answers image/jpg and the standard one
// image/jpeg; svg is absent from the first and the one row that expects percent-encoding.
TEST(Formats, EachTableGivesItsOwnPrefixes) {
  const struct {
    std::u16string_view extension;
    const char* window;    // nullptr: the window refuses it
    const char* standard;  // nullptr: refused with the registered types too
    // Compared only when the standard table has the extension; in the rows refused by both tables
    // it just fills the field.
    Encoding encoding;
  } rows[] = {
      {u"gif", "data:image/gif;base64,", "data:image/gif;base64,", Encoding::Base64},
      {u"jpg", "data:image/jpg;base64,", "data:image/jpeg;base64,", Encoding::Base64},
      {u"jpeg", "data:image/jpeg;base64,", "data:image/jpeg;base64,", Encoding::Base64},
      {u"jpe", "data:image/jpe;base64,", "data:image/jpeg;base64,", Encoding::Base64},
      {u"bmp", "data:image/bmp;base64,", "data:image/bmp;base64,", Encoding::Base64},
      {u"png", "data:image/png;base64,", "data:image/png;base64,", Encoding::Base64},
      {u"tiff", "data:image/tiff;base64,", "data:image/tiff;base64,", Encoding::Base64},
      {u"tif", "data:image/tif;base64,", "data:image/tiff;base64,", Encoding::Base64},
      {u"webp", nullptr, "data:image/webp;base64,", Encoding::Base64},
      {u"avif", nullptr, "data:image/avif;base64,", Encoding::Base64},
      {u"ico", nullptr, "data:image/vnd.microsoft.icon;base64,", Encoding::Base64},
      {u"svg", nullptr, "data:image/svg+xml,", Encoding::Percent},
      {u"woff2", nullptr, "data:font/woff2;base64,", Encoding::Base64},
      {u"woff", nullptr, "data:font/woff;base64,", Encoding::Base64},
      {u"ttf", nullptr, "data:font/ttf;base64,", Encoding::Base64},
      {u"otf", nullptr, "data:font/otf;base64,", Encoding::Base64},
      {u"eot", nullptr, "data:application/vnd.ms-fontobject;base64,", Encoding::Base64},
      {u"woff3", nullptr, nullptr, Encoding::Base64},
      {u"ttc", nullptr, nullptr, Encoding::Base64},
      {u"PNG", nullptr, nullptr, Encoding::Base64},  // the lookup itself is exact
      {u"jfif", nullptr, nullptr, Encoding::Base64},
      {u"", nullptr, nullptr, Encoding::Base64},
      {u"pn", nullptr, nullptr, Encoding::Base64},
      {u"pngx", nullptr, nullptr, Encoding::Base64},
  };
  for (const auto& row : rows) {
    // Copies each UTF-16 unit into one char, which fits because these extensions are ASCII; the
    // result only labels failures.
    const std::string name(row.extension.begin(), row.extension.end());
    const auto window = convert::FormatFor(row.extension, Table::Window);
    const auto standard = convert::FormatFor(row.extension, Table::Standard);
    // A mismatch ends the test here, so below, a format that was found has a non-null prefix to be
    // compared with.
    ASSERT_EQ(window.has_value(), row.window != nullptr) << name;
    ASSERT_EQ(standard.has_value(), row.standard != nullptr) << name;
    if (window) {
      EXPECT_EQ(window->prefix, row.window) << name;
      EXPECT_EQ(window->encoding, Encoding::Base64) << name;
    }
    if (standard) {
      EXPECT_EQ(standard->prefix, row.standard) << name;
      EXPECT_EQ(standard->encoding, row.encoding) << name;
    }
  }
}

// The last dot is sought without regard to folders, so "pics.old/photo" gives "old/photo", and a
// path with no dot gives itself whole. Neither is in a table, so such files end up as an unknown
// format. In "a. Gif " the spaces on both sides of the piece go.
TEST(Formats, ExtensionIsTheLastPieceTrimmedAndLowerCased) {
  const struct {
    std::u16string_view path, ext;
  } cases[] = {
      {u"D:\\web\\logo.PNG", u"png"},    {u"photo.jpg ", u"jpg"}, {u"a. Gif ", u"gif"},
      {u"pics.old/photo", u"old/photo"}, {u"noext", u"noext"},    {u"end.", u""},
      {u"图片.ＰＮＧ", u"ＰＮＧ"},  // only ASCII letters change case
  };
  for (const auto& c : cases) EXPECT_EQ(convert::Extension(c.path), c.ext);
}

TEST(Formats, TrimRemovesSpacesOnlyAtTheEnds) {
  EXPECT_EQ(convert::Trim(u"  a b  "), u"a b");
  EXPECT_EQ(convert::Trim(u"   "), u"");
  EXPECT_EQ(convert::Trim(u"\ta\t"), u"\ta\t");  // spaces only, as the window has always trimmed
}

TEST(Formats, PercentEncodingKeepsOnlySafeBytes) {
  for (int b = 0; b < 256; ++b) {
    // The range tests come first, so the cast to char only sees values from 0x20 to 0x7E. A space
    // counts as kept here; its escape at the end of a text depends on position, which a test of
    // one byte cannot see.
    const bool unsafe =
        b < 0x20 || b >= 0x7F ||
        std::string_view("\"#%&<>\\[]^`{|}").find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(convert::KeptRaw(static_cast<std::uint8_t>(b)), !unsafe) << b;
  }
  const struct {
    std::string bytes;
    // Passed on to the encoder and the length count: true when these bytes finish the text, false
    // when more would follow.
    bool ends;
    const char* text;
  } cases[] = {
      {"<svg a=\"1\"/>\n%", true, "%3Csvg a=%221%22/%3E%0A%25"},
      {"Fish &amp; 'Chips'\t", true, "Fish %26amp; 'Chips'%09"},
      {"a b ", true, "a b%20"},  // a URL parser would strip a final space
      {"a b ", false, "a b "},   // only the end of the text is its end
      {" ", true, "%20"},
      {"\xE5\x9B\xBE\x80", true, "%E5%9B%BE%80"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    // Sized by MostText for the longest result and filled with '?', which no expected text
    // contains, so a returned count larger than what was written shows up as a mismatch.
    std::string out(convert::MostText(Encoding::Percent, c.bytes.size()), '?');
    const auto* in = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const std::size_t n = convert::PercentEncodeInto(
        in, c.bytes.size(), reinterpret_cast<std::uint8_t*>(out.data()), c.ends);
    EXPECT_EQ(out.substr(0, n), c.text) << c.bytes;
    // The count made without writing must match the writer under the same flag: "a b " is 6
    // characters at the end of a text and 4 before more bytes.
    EXPECT_EQ(convert::PercentLength(in, c.bytes.size(), c.ends), n) << c.bytes;
  }
}

// An SVG's URI is the shorter of its two forms, the percent-encoded one when they tie.
TEST(Formats, ShorterFormPicksTheShorterUri) {
  const convert::Format svg = *convert::FormatFor(u"svg", Table::Standard);
  const convert::Format png = *convert::FormatFor(u"png", Table::Standard);
  const struct {
    // Some literals are split after \x80 because a hex escape would otherwise take the following
    // "a" as another digit.
    std::string bytes;
    // Refers to the two locals above, which outlive the table.
    const convert::Format& format;
    // Base64 costs 4 characters for every 3 bytes begun, an escape 3 for one byte. "<svg/>"
    // becomes %3Csvg/%3E, so 19 + 10 = 29 beats 26 + 8 = 34; four \x80 and "ab" give 19 + 12 + 2 =
    // 33, also under 34.
    const char* prefix;
  } cases[] = {
      // 19 + 6 against 26 + 4
      {"<svg/>", svg, "data:image/svg+xml,"},
      // 19 + 3 x 6 = 37 against 26 + 8 = 34
      {"\x80\x80\x80\x80\x80\x80", svg, "data:image/svg+xml;base64,"},
      // 19 + 3 x 5 = 34 against 34: a tie
      {"\x80\x80\x80\x80\x80", svg, "data:image/svg+xml,"},
      // a final space costs its escape: 19 + 3 x 4 + 1 + 3 = 35 against 34
      {"\x80\x80\x80\x80"
       "a ",
       svg, "data:image/svg+xml;base64,"},
      {"\x80\x80\x80\x80"
       "ab",
       svg, "data:image/svg+xml,"},
      {"<svg/>", png, "data:image/png;base64,"},
  };
  for (const auto& c : cases) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    // No end flag is passed: the bytes are measured as a whole text, final space included. A png
    // format comes back in Base64 even for bytes that would be shorter escaped.
    const convert::Format form = convert::ShorterForm(c.format, in, c.bytes.size());
    EXPECT_EQ(form.prefix, c.prefix) << c.bytes;
    // Prefix and encoding must switch together, or the URI would announce one form and carry the
    // other.
    EXPECT_EQ(form.encoding == Encoding::Percent, form.prefix == "data:image/svg+xml,");
  }
}

}  // namespace
