// The command line's choice of a format: the name trusted (--type, the window's table), the
// content deciding (nothing named), or the name followed with a mismatch noted; and the plan's
// rewrite of an SVG only when minifying.
#include "content/choose.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "convert/checks.h"

namespace {

using namespace std::string_literals;
using content::Content;
using convert::Message;
using convert::Table;

const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kGifBytes = "GIF89a\x01\0\x01\0";
const std::string kSvgBytes = "<svg xmlns='http://www.w3.org/2000/svg'/>";
const std::string kOther = "just some text";
const std::string kWoff2Bytes = "wOF2\0\1\0\0"s;
// An sfnt header of one table, its first record's tag "OS/2".
const std::string kTtfBytes = "\0\1\0\0\0\1\0\x10\0\0\0\0OS/2"s;
const std::string kOtfBytes = "OTTO\0\1\0\x10\0\0\0\0CFF "s;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

convert::Format In(std::u16string_view extension, Table table) {
  return *convert::FormatFor(extension, table);
}

TEST(ChooseFormat, FollowsTheNameTheContentOrTheUsersWord) {
  const struct {
    const char* what;
    content::Naming naming;
    const std::string& head;
    std::string_view prefix;          // of the format chosen
    std::optional<Content> mismatch;  // noted
    std::optional<Message> refusal;
  } cases[] = {
      // Trusted: the content is never looked at, even where it says something else.
      {"--type",
       {In(u"gif", Table::Standard), true, Table::Standard},
       kPngBytes,
       "data:image/gif;base64,",
       std::nullopt,
       std::nullopt},
      {"window table",
       {In(u"jpg", Table::Window), true, Table::Window},
       kPngBytes,
       "data:image/jpg;base64,",
       std::nullopt,
       std::nullopt},
      // Named by the extension: followed, with the content's other format noted.
      {"name agrees",
       {In(u"png", Table::Standard), false, Table::Standard},
       kPngBytes,
       "data:image/png;base64,",
       std::nullopt,
       std::nullopt},
      {"name disagrees",
       {In(u"png", Table::Standard), false, Table::Standard},
       kGifBytes,
       "data:image/png;base64,",
       Content::Gif,
       std::nullopt},
      {"content unknown",
       {In(u"png", Table::Standard), false, Table::Standard},
       kOther,
       "data:image/png;base64,",
       std::nullopt,
       std::nullopt},
      // Nothing named: the content decides, in the table asked for.
      {"by content",
       {std::nullopt, false, Table::Standard},
       kGifBytes,
       "data:image/gif;base64,",
       std::nullopt,
       std::nullopt},
      {"svg by content",
       {std::nullopt, false, Table::Standard},
       kSvgBytes,
       "data:image/svg+xml,",
       std::nullopt,
       std::nullopt},
      {"woff2 by content",
       {std::nullopt, false, Table::Standard},
       kWoff2Bytes,
       "data:font/woff2;base64,",
       std::nullopt,
       std::nullopt},
      {"opentype by content",
       {std::nullopt, false, Table::Standard},
       kOtfBytes,
       "data:font/otf;base64,",
       std::nullopt,
       std::nullopt},
      {"font not in the window table",
       {std::nullopt, false, Table::Window},
       kTtfBytes,
       "",
       std::nullopt,
       Message::UnknownFormat},
      // Fonts named otherwise: a .otf may hold TrueType outlines, a .ttf should not hold CFF.
      {"woff2 named png",
       {In(u"png", Table::Standard), false, Table::Standard},
       kWoff2Bytes,
       "data:image/png;base64,",
       Content::Woff2,
       std::nullopt},
      {"png named woff",
       {In(u"woff", Table::Standard), false, Table::Standard},
       kPngBytes,
       "data:font/woff;base64,",
       Content::Png,
       std::nullopt},
      {"truetype named otf",
       {In(u"otf", Table::Standard), false, Table::Standard},
       kTtfBytes,
       "data:font/otf;base64,",
       std::nullopt,
       std::nullopt},
      {"opentype named ttf",
       {In(u"ttf", Table::Standard), false, Table::Standard},
       kOtfBytes,
       "data:font/ttf;base64,",
       Content::Otf,
       std::nullopt},
      {"woff2 named woff",
       {In(u"woff", Table::Standard), false, Table::Standard},
       kWoff2Bytes,
       "data:font/woff;base64,",
       Content::Woff2,
       std::nullopt},
      {"no known content",
       {std::nullopt, false, Table::Standard},
       kOther,
       "",
       std::nullopt,
       Message::UnknownContent},
      {"not in the window table",
       {std::nullopt, false, Table::Window},
       kSvgBytes,
       "",
       std::nullopt,
       Message::UnknownFormat},
  };
  for (const auto& c : cases) {
    try {
      const content::Choice choice = content::ChooseFormat(c.naming, Bytes(c.head));
      EXPECT_FALSE(c.refusal) << c.what;
      EXPECT_EQ(choice.format.prefix, c.prefix) << c.what;
      EXPECT_EQ(choice.mismatch, c.mismatch) << c.what;
    } catch (const convert::Refusal& refusal) {
      EXPECT_EQ(refusal.message, c.refusal) << c.what;
    }
  }
}

// The plan tells of a mismatch as it chooses, before anything is written, and rewrites an SVG
// only when it minifies.
TEST(ContentPlan, TellsOfAMismatchAndMinifiesOnlyWhenAsked) {
  std::optional<Content> told;
  content::ContentPlan plan({In(u"png", Table::Standard), false, Table::Standard}, {},
                            [&](Content found) { told = found; });
  EXPECT_EQ(plan.Choose(Bytes(kGifBytes)).prefix, "data:image/png;base64,");
  EXPECT_EQ(told, Content::Gif);
  told.reset();
  plan.Choose(Bytes(kPngBytes));
  EXPECT_EQ(told, std::nullopt);
  EXPECT_EQ(plan.mismatch(), std::nullopt);

  const std::string svg = "<svg>\n  <!-- a comment -->\n</svg>\n";
  std::string out(svg.size(), '\0');
  auto* room = reinterpret_cast<std::uint8_t*>(out.data());
  EXPECT_EQ(plan.Rewrite(Bytes(svg).data(), svg.size(), room), std::nullopt);
  content::ContentPlan minifying({std::nullopt, false, Table::Standard}, {.minify = true});
  const auto n = minifying.Rewrite(Bytes(svg).data(), svg.size(), room);
  ASSERT_TRUE(n);
  EXPECT_EQ(out.substr(0, *n), "<svg></svg>");
}

// The form of an SVG read whole: the shorter by default, Base64 always when asked (a format
// already in Base64 as it is).
TEST(ContentPlan, WritesAnSvgInBase64WhenAsked) {
  const convert::Format svg = In(u"svg", Table::Standard);
  const convert::Format png = In(u"png", Table::Standard);
  const std::string short_svg = "<svg/>";
  const std::string wide_svg = "\xE5\x9B\xBE\xE7\x89\x87";
  const struct {
    bool base64;
    const convert::Format& format;
    const std::string& bytes;
    std::string_view prefix;
  } cases[] = {
      {false, svg, short_svg, "data:image/svg+xml,"},
      {false, svg, wide_svg, "data:image/svg+xml;base64,"},
      {true, svg, short_svg, "data:image/svg+xml;base64,"},
      {true, svg, wide_svg, "data:image/svg+xml;base64,"},
      {true, png, short_svg, "data:image/png;base64,"},
  };
  for (const auto& c : cases) {
    content::ContentPlan plan({std::nullopt, false, Table::Standard}, {.base64 = c.base64});
    const convert::Format form = plan.Form(c.format, Bytes(c.bytes).data(), c.bytes.size());
    EXPECT_EQ(form.prefix, c.prefix) << c.base64 << " " << c.bytes;
    EXPECT_EQ(form.encoding == convert::Encoding::Percent, c.prefix == "data:image/svg+xml,")
        << c.base64 << " " << c.bytes;
  }
}

}  // namespace
