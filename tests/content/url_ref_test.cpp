// What a URL of a stylesheet or a page names: a file of the site, from the document's folder or
// the root, or something else that stays as it is.
#include "content/url_ref.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ParseLocalUrl, TellsTheSitesFilesFromTheRest) {
  const struct {
    std::string_view url;
    bool local;
    std::string_view path = {};
    bool from_root = false;
    std::string_view fragment = {};
    bool spelt = true;
  } cases[] = {
      {"img/a.png", true, "img/a.png"},
      {"  ../img/a.png\n", true, "../img/a.png"},  // white space around is no part of it
      {"/img/a.png", true, "/img/a.png", true},
      {"img/b%20b.gif", true, "img/b b.gif"},
      {"img/%E5%9B%BE.png", true, "img/\xE5\x9B\xBE.png"},
      {"font.woff2?v=4.7#iefix", true, "font.woff2", false, "#iefix"},
      {"i.svg#icon", true, "i.svg", false, "#icon"},
      {"a.png?x#y?z", true, "a.png", false, "#y?z"},
      {"\\img\\a.png", true, "/img/a.png", true},  // as a browser reads backslashes
      {"..%2fsecret.png", true, "", false, "", false},
      {"a%00.png", true, "", false, "", false},
      {"a%5c..%5cb.png", true, "", false, "", false},
      // Not a file of this site.
      {"http://example.com/a.png", false},
      {"HTTPS://example.com/a.png", false},
      {"//example.com/a.png", false},
      {"\\\\host\\a.png", false},
      {"data:image/png;base64,AAAA", false},
      {"about:blank", false},
      {"blob:https://x/y", false},
      {"file:///etc/passwd", false},
      {"c:/x.png", false},  // a drive letter is a scheme to a URL parser
      {"#frag", false},
      {"?query", false},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    const std::optional<content::LocalUrl> local = content::ParseLocalUrl(c.url);
    ASSERT_EQ(local.has_value(), c.local) << c.url;
    if (!local) continue;
    EXPECT_EQ(local->spelt, c.spelt) << c.url;
    if (c.spelt) {
      EXPECT_EQ(local->path, c.path) << c.url;
    }
    EXPECT_EQ(local->from_root, c.from_root) << c.url;
    EXPECT_EQ(local->fragment, c.fragment) << c.url;
  }
}

TEST(IsFileUrl, KnowsTheSchemeInAnyCase) {
  for (const std::string_view url :
       {"file:///etc/passwd", "FILE:/etc", " \tFile://host/x", "file:"}) {
    EXPECT_TRUE(content::IsFileUrl(url)) << url;
  }
  for (const std::string_view url : {"files:/x", "fil:", "file", "img/file:x", "#file:", ""}) {
    EXPECT_FALSE(content::IsFileUrl(url)) << url;
  }
}

}  // namespace
