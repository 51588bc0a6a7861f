// The url references of a stylesheet: every way one is written, the escapes undone in its value,
// what only looks like one (comments, strings, bad urls, names that merely end in "url",
// @import's stylesheet), and CssUrlText read back as the value it was made from. Each case is
// read whole and in pieces, cut at every byte and in small pieces, to the same references.
#include "content/css_refs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A reference as a test writes it: the span's text and the value.
using Ref = std::pair<std::string, std::string>;

struct Case {
  std::string_view css;
  std::vector<Ref> refs;
};

// The references of css read as --inline reads a document: a first piece of `first` bytes, then
// pieces of `step`, each read with what the last one left unfinished.
std::vector<content::CssUrl> InPieces(std::string_view css, std::size_t first, std::size_t step) {
  std::vector<content::CssUrl> urls;
  content::CssReading reading;
  std::string held;
  std::size_t base = 0, at = 0;
  for (std::size_t n = first;; n = step) {
    n = std::min(n, css.size() - at);
    held.append(css.substr(at, n));
    at += n;
    const bool more = at < css.size();
    const content::CssPiece piece = content::FindCssUrlsInPiece(held, reading, more);
    EXPECT_LE(piece.done, held.size());
    for (content::CssUrl url : piece.urls) {
      url.begin += base;
      url.end += base;
      urls.push_back(std::move(url));
    }
    if (!more) return urls;
    reading = piece.next;
    held.erase(0, piece.done);
    base += piece.done;
  }
}

std::vector<Ref> Refs(std::string_view css) {
  const std::vector<content::CssUrl> whole = content::FindCssUrls(css);
  for (std::size_t cut = 0; cut <= css.size(); ++cut)
    EXPECT_EQ(InPieces(css, cut, css.size()), whole) << "cut at " << cut;
  for (std::size_t first = 1; first <= 8; ++first) {
    for (std::size_t step = 1; step <= 8; ++step)
      EXPECT_EQ(InPieces(css, first, step), whole) << first << " bytes, then " << step;
  }
  std::vector<Ref> refs;
  for (const content::CssUrl& url : whole) {
    EXPECT_LE(url.begin, url.end);
    EXPECT_LE(url.end, css.size());
    refs.emplace_back(std::string(css.substr(url.begin, url.end - url.begin)), url.value);
  }
  return refs;
}

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Refs(c.css), c.refs) << "css: " << c.css;
}

TEST(CssRefs, FindsEveryFormOfReference) {
  Check({
      {"a{background:url(x.png)}", {{"url(x.png)", "x.png"}}},
      {"a{background: url( x.png\t)}", {{"url( x.png\t)", "x.png"}}},
      {R"(url("x.png"))", {{R"(url("x.png"))", "x.png"}}},
      {"url('x.png')", {{"url('x.png')", "x.png"}}},
      {"url(  \"x\" )", {{"url(  \"x\" )", "x"}}},
      {"url(\t'x'\n)", {{"url(\t'x'\n)", "x"}}},
      {"url(\"x\"/* c */)", {{"url(\"x\"/* c */)", "x"}}},
      {"URL(x) Url(y)", {{"URL(x)", "x"}, {"Url(y)", "y"}}},
      {R"(u\72l(x) \75rl(y) u\52 L(z) u\rl("w"))",
       {{R"(u\72l(x))", "x"}, {R"(\75rl(y))", "y"}, {R"(u\52 L(z))", "z"}, {R"(u\rl("w"))", "w"}}},
      {"url()", {{"url()", ""}}},
      {"url(a)url(b)", {{"url(a)", "a"}, {"url(b)", "b"}}},
      // a declaration list alone, as in a style attribute
      {"background: url(a); mask: url('b')", {{"url(a)", "a"}, {"url('b')", "b"}}},
      {"@font-face{font-family:F;src:url(f.woff2) format(\"woff2\"),url('f.woff')}",
       {{"url(f.woff2)", "f.woff2"}, {"url('f.woff')", "f.woff"}}},
      // image-set's bare strings are URLs too, but not written as url references
      {"a{b:image-set(url(a.png) 1x, \"b.png\" 2x)}", {{"url(a.png)", "a.png"}}},
      {"@media print{a{b:c(url(x))}}", {{"url(x)", "x"}}},
      // what ends a token before it, so that url starts a name of its own
      {"+url(a) -->url(b) a,url(c) <!--url(d)",
       {{"url(a)", "a"}, {"url(b)", "b"}, {"url(c)", "c"}, {"url(d)", "d"}}},
      // a bad url's rest runs to a ')' that is not escaped; what follows is read again
      {R"(url(a"\)url(b)) url(c))", {{"url(c)", "c"}}},
      // a url( function that is no reference leaves the tokens in it to be read
      {R"(url("a" url(b)))", {{"url(b)", "b"}}},
  });
}

TEST(CssRefs, UndoesEscapesAndReadsBytesAsTheStandardDoes) {
  Check({
      {R"(url(a\29 b))", {{R"(url(a\29 b))", "a)b"}}},
      {R"(url(\61\62 c))", {{R"(url(\61\62 c))", "abc"}}},
      {"url(\\41\r\nB)", {{"url(\\41\r\nB)", "AB"}}},  // CR LF is one white space
      {R"(url(\(\)\ \"))", {{R"(url(\(\)\ \"))", "() \""}}},
      {R"(url("a\"b"))", {{R"(url("a\"b"))", "a\"b"}}},
      {R"(url('a\'b"c'))", {{R"(url('a\'b"c'))", "a'b\"c"}}},
      {"url(\"a\\\nb\\\r\nc\\\rd\\\fe\")", {{"url(\"a\\\nb\\\r\nc\\\rd\\\fe\")", "abcde"}}},
      {R"(url(\0) url(\110000) url(\D800) url(\10FFFF))",
       {{R"(url(\0))", "\uFFFD"},
        {R"(url(\110000))", "\uFFFD"},
        {R"(url(\D800))", "\uFFFD"},
        {R"(url(\10FFFF))", "\U0010FFFF"}}},
      {R"(url(\0000411))", {{R"(url(\0000411))", "A1"}}},  // six digits at most
      {"url(a\0b)"sv, {{"url(a\0b)"s, "a\uFFFDb"}}},
      {"url(\xFF\xC3)", {{"url(\xFF\xC3)", "\uFFFD\uFFFD"}}},
      {"url(\xED\xA0\x80)", {{"url(\xED\xA0\x80)", "\uFFFD\uFFFD\uFFFD"}}},
      // a sequence cut short is one U+FFFD, as the WHATWG decoder reads it
      {"url(\xF0\x9F\x98) url(\xE2\x82x)",
       {{"url(\xF0\x9F\x98)", "\uFFFD"}, {"url(\xE2\x82x)", "\uFFFDx"}}},
      {"url(\xC0\x80\xF4\x90\x80\x80)",
       {{"url(\xC0\x80\xF4\x90\x80\x80)", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}}},
      {"url(b\u00FCcher/\U0001F600.png)",
       {{"url(b\u00FCcher/\U0001F600.png)", "b\u00FCcher/\U0001F600.png"}}},
      {"url(\fa\f)", {{"url(\fa\f)", "a"}}},  // FF is a newline
      {R"(url("\"))", {}},  // the escape takes the quote: the string runs to the end
  });
}

TEST(CssRefs, SkipsWhatIsNoReference) {
  Check({
      // comments and strings
      {"/* url(a) */ url(b)", {{"url(b)", "b"}}},
      {"url(b) /* url(c)", {{"url(b)", "b"}}},
      {"/**/url(b)/*/url(c)*/", {{"url(b)", "b"}}},
      {"a{content:\"url(a)\"} b{content:'url(\"b\")'}", {}},
      {"a{content:\"\\\"url(a)\"}", {}},
      // bad urls
      {"url(a\"b) url(a'b) url(a(b) url(a\x01"
       "b) url(a\x7F) url(a b)",
       {}},
      {"url(a\\\n)", {}},
      // bad strings: the newline ends them, and the rest is read as it comes
      {"url(\"a\nb\")", {}},
      {"url('a\n) url(c)", {{"url(c)", "c"}}},
      {"url(\"a\r\n)", {}},
      {"url(\"a\rb')", {}},  // CR is a newline
      {"url(\"x\" y) url(\"x\" \"y\") url(\"x\",) url(x) y)", {{"url(x)", "x"}}},
      // cut by the end
      {"url(x", {}},
      {"url(x ", {}},
      {"url(", {}},
      {"url(\"x\"", {}},
      {"url(\"x\" ", {}},
      {"url(\"x", {}},
      {"url(x\\", {}},
      // names that end in url, or url not a function
      {"1url(a) .5url(b) 1e3url(c) 1eurl(d) 5%url(e)", {{"url(e)", "e"}}},
      {"-url(a) --url(b) #url(c) @url(d) xurl(e) \u00E9url(f) _url(g) url2(h)", {}},
      {"url (a) url\\(a) ur\\\nl(a)", {}},
  });
}

TEST(CssRefs, LeavesTheStylesheetThatImportNames) {
  Check({
      {"@import url(a.css); a{b:url(c)}", {{"url(c)", "c"}}},
      {"@import \"a.css\" screen; @import 'b.css'; a{b:url(c)}", {{"url(c)", "c"}}},
      {"@import url(\"a.css\") print;@import url( 'b.css' );", {}},
      {"@IMPORT url(a) @\\69mport url(b) @import/* c */\n url(c)", {}},
      {"@import;url(a) @imports url(b) @import{}url(c)",
       {{"url(a)", "a"}, {"url(b)", "b"}, {"url(c)", "c"}}},
      {"@import url(a.css) url(b)", {{"url(b)", "b"}}},
      {"a{b:url(x)}@import url(a);@media print{@import url(b)}", {{"url(x)", "x"}}},
  });
}

TEST(CssRefs, UrlTextReadsBackAsItsValue) {
  EXPECT_EQ(content::CssUrlText("a\"b\\c\nd"), R"(url("a\22 b\5c c\a d"))");
  const std::string_view values[] = {
      "",
      "a.png",
      "a b",
      " lead and trail ",
      "\"",
      "'",
      "\\",
      "\\\"",
      "a\\22 b",
      "()",
      ")",
      "url(x)",
      "/*x*/",
      "\n\r\f\t\x01\x1F\x7F",
      "\na",      // a hex digit after an escape
      "\n\n \n",  // a space after one
      "b\u00FCcher \U0001F600 \uFFFD",
      "@import \"x\"",
  };
  for (const std::string_view v : values) {
    const std::string text = content::CssUrlText(v);
    for (const std::string& css : {text, "a{b:" + text + "}", "@import url(x);" + text + text}) {
      const std::vector<content::CssUrl> urls = content::FindCssUrls(css);
      ASSERT_FALSE(urls.empty()) << css;
      for (const content::CssUrl& url : urls) {
        EXPECT_EQ(url.value, v) << css;
        EXPECT_EQ(css.substr(url.begin, url.end - url.begin), text);
      }
    }
  }
  // What CSS cannot write comes back as U+FFFD.
  const std::vector<content::CssUrl> urls = content::FindCssUrls(content::CssUrlText("a\0\xFF"sv));
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].value, "a\uFFFD\uFFFD");
}

// An identifier as CSS reads it, what two class names are compared by: escapes of either kind
// undone, one white space after hex digits taken with them, U+FFFD for what is no character.
TEST(CssRefs, ReadsAnIdentifierAsCssDoes) {
  const struct {
    std::string_view name, value;
  } cases[] = {
      {"plain", "plain"},
      {"\\ff ", "\u00FF"},
      {"\\FF", "\u00FF"},
      {"\u00FF", "\u00FF"},
      {"\\31 logo", "1logo"},
      {"my\\ logo", "my logo"},
      {"a\\62 c", "abc"},
      {"a\\000062c", "abc"},
      {"\\-", "-"},
      {"\\0 \\110000\\d800", "\uFFFD\uFFFD\uFFFD"},
      {"x\xFFy", "x\uFFFDy"},
      {"a b", "a"},
      {"a.b", "a"},
      {"a\\", "a\uFFFD"},
      {"\\ff -2", "\u00FF-2"},
  };
  for (const auto& c : cases) EXPECT_EQ(content::CssIdentifierValue(c.name), c.value) << c.name;
}

}  // namespace
