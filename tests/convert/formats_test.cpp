// The formats: both tables written out by hand, the extension as the window takes it, and the
// bytes percent-encoding keeps.
#include "convert/formats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using convert::Encoding;
using convert::Table;

TEST(Formats, EachTableGivesItsOwnPrefixes) {
  const struct {
    std::u16string_view extension;
    const char* window;    // nullptr: the window refuses it
    const char* standard;  // nullptr: refused with the registered types too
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
      {u"PNG", nullptr, nullptr, Encoding::Base64},  // the lookup itself is exact
      {u"jfif", nullptr, nullptr, Encoding::Base64},
      {u"", nullptr, nullptr, Encoding::Base64},
      {u"pn", nullptr, nullptr, Encoding::Base64},
      {u"pngx", nullptr, nullptr, Encoding::Base64},
  };
  for (const auto& row : rows) {
    const std::string name(row.extension.begin(), row.extension.end());
    const auto window = convert::FormatFor(row.extension, Table::Window);
    const auto standard = convert::FormatFor(row.extension, Table::Standard);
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
    const bool unsafe =
        b < 0x21 || b >= 0x7F ||
        std::string_view("\"#%<>'\\[]^`{|}").find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(convert::KeptRaw(static_cast<std::uint8_t>(b)), !unsafe) << b;
  }
  const std::string svg = "<svg a=\"1\"/>\n%";
  std::string out(convert::MostText(Encoding::Percent, svg.size()), '?');
  const auto* in = reinterpret_cast<const std::uint8_t*>(svg.data());
  const std::size_t n =
      convert::PercentEncodeInto(in, svg.size(), reinterpret_cast<std::uint8_t*>(out.data()));
  EXPECT_EQ(out.substr(0, n), "%3Csvg%20a=%221%22/%3E%0A%25");
  EXPECT_EQ(convert::PercentLength(in, svg.size()), n);
}

}  // namespace
