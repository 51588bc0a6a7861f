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

using content::Content;
using convert::Message;
using convert::Table;

const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kGifBytes = "GIF89a\x01\0\x01\0";
const std::string kSvgBytes = "<svg xmlns='http://www.w3.org/2000/svg'/>";
const std::string kOther = "just some text";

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
  content::ContentPlan plan({In(u"png", Table::Standard), false, Table::Standard}, false,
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
  content::ContentPlan minifying({std::nullopt, false, Table::Standard}, true);
  const auto n = minifying.Rewrite(Bytes(svg).data(), svg.size(), room);
  ASSERT_TRUE(n);
  EXPECT_EQ(out.substr(0, *n), "<svg></svg>");
}

}  // namespace
