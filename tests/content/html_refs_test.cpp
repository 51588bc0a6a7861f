// The HTML reference reader: each element and attribute that holds a reference, in any case
// and quoting, with its exact span; character references as the standard decodes them in
// attribute values; what a page holds that is not markup (comments, raw text, CDATA) and so no
// reference; srcset's candidates; and the attribute text a writer puts back. Each page is read
// whole and in pieces, cut at every byte and a byte at a time, to the same places.
#include "content/html_refs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using content::FindHtmlRefs;
using content::HtmlPlace;

// A reference as the tests write it: its place, the text of its span and its value.
struct Seen {
  HtmlPlace place;
  std::string span;
  std::string value;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << static_cast<int>(s.place) << " [" << s.span << "] '" << s.value << "'}";
}

// The places of html read as --inline reads a page: a first piece of `first` bytes, then pieces
// of `step`, each read with what the last one left unfinished.
std::vector<content::HtmlRef> InPieces(std::string_view html, std::size_t first, std::size_t step) {
  std::vector<content::HtmlRef> refs;
  content::HtmlReading reading;
  std::string held;
  std::size_t base = 0, at = 0;
  for (std::size_t n = first;; n = step) {
    n = std::min(n, html.size() - at);
    held.append(html.substr(at, n));
    at += n;
    const bool more = at < html.size();
    content::HtmlPiece piece = content::FindHtmlRefsInPiece(held, std::move(reading), more);
    EXPECT_LE(piece.done, held.size());
    for (content::HtmlRef& ref : piece.refs) {
      ref.begin += base;
      ref.end += base;
      refs.push_back(std::move(ref));
    }
    if (!more) return refs;
    reading = std::move(piece.next);
    held.erase(0, piece.done);
    base += piece.done;
  }
}

// The page's references with their spans' text, after checking each span's quote.
std::vector<Seen> Read(std::string_view html) {
  const std::vector<content::HtmlRef> whole = FindHtmlRefs(html);
  for (std::size_t cut = 0; cut <= html.size(); ++cut)
    EXPECT_TRUE(InPieces(html, cut, html.size()) == whole) << "cut at " << cut << ": " << html;
  EXPECT_TRUE(InPieces(html, 1, 1) == whole) << "a byte at a time: " << html;
  std::vector<Seen> seen;
  for (const auto& ref : whole) {
    const std::string span(html.substr(ref.begin, ref.end - ref.begin));
    if (ref.quote != 0) {
      EXPECT_GE(span.size(), 2u);
      EXPECT_EQ(span.front(), ref.quote);
      EXPECT_EQ(span.back(), ref.quote);
    }
    seen.push_back({ref.place, span, ref.value});
  }
  return seen;
}

struct Case {
  const char* html;
  std::vector<Seen> refs;
};

void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Read(c.html), c.refs) << c.html;
}

constexpr auto kUrl = HtmlPlace::Url;
constexpr auto kSrcset = HtmlPlace::Srcset;
constexpr auto kStyle = HtmlPlace::Style;
constexpr auto kSheet = HtmlPlace::StyleElement;

TEST(HtmlRefs, EachElementAndAttribute) {
  CheckAll({
      {"<img src=a.png>", {{kUrl, "a.png", "a.png"}}},
      {"<img srcset='a.png 1x, b.png 2x'>",
       {{kSrcset, "'a.png 1x, b.png 2x'", "a.png 1x, b.png 2x"}}},
      {"<picture><source srcset=\"s.webp\"><img src=i.png></picture>",
       {{kSrcset, "\"s.webp\"", "s.webp"}, {kUrl, "i.png", "i.png"}}},
      {"<input type=image src=go.png><input src=no.png>", {{kUrl, "go.png", "go.png"}}},
      {"<input src=go.png type=IMAGE>", {{kUrl, "go.png", "go.png"}}},
      {"<input type=' image' src=no.png>", {}},
      {"<video poster=p.jpg src=v.mp4></video>", {{kUrl, "p.jpg", "p.jpg"}}},
      {"<div style='background:url(b.png)'></div>",
       {{kStyle, "'background:url(b.png)'", "background:url(b.png)"}}},
      {"<style>a{b:url(c)}</style>", {{kSheet, "a{b:url(c)}", "a{b:url(c)}"}}},
      {"<style></style><style>x", {{kSheet, "", ""}, {kSheet, "x", "x"}}},
      {"<svg><image href=a.png /><image xlink:href='b.png'/></svg>",
       {{kUrl, "a.png", "a.png"}, {kUrl, "'b.png'", "b.png"}}},
      // An HTML <image> is an <img>; svg's <img> leaves the svg and is one too.
      {"<image src=a.png>", {{kUrl, "a.png", "a.png"}}},
      {"<svg><img src=a.png><image href=b.png>", {{kUrl, "a.png", "a.png"}}},
      {"<img alt=x><a href=p.png><iframe src=f.png></iframe><script src=s.js></script>", {}},
      {"<img src style=>", {}},  // no value written: nothing to replace
      {"<img src=\"\">", {{kUrl, "\"\"", ""}}},
      // Cut off by the end of the input: the tokenizer drops the tag.
      {"<img src=a.png", {}},
      {"<img src='a.png>", {}},
  });
}

TEST(HtmlRefs, NamesInAnyCaseAndEveryQuoting) {
  CheckAll({
      {"<IMG SRC=a.png>", {{kUrl, "a.png", "a.png"}}},
      {"<ImG sRc=\"a b\">", {{kUrl, "\"a b\"", "a b"}}},
      {"<img src = 'a\"b' >", {{kUrl, "'a\"b'", "a\"b"}}},
      {"<img\nsrc\n=\n\"a'b\"/>", {{kUrl, "\"a'b\"", "a'b"}}},
      {"<img src=a\"b'c`d=e<f>", {{kUrl, "a\"b'c`d=e<f", "a\"b'c`d=e<f"}}},
      {"<img/src=a.png/>", {{kUrl, "a.png/", "a.png/"}}},
      {"<img src='a'style='b'>", {{kUrl, "'a'", "a"}, {kStyle, "'b'", "b"}}},
      {"<LINK REL=ICON HREF=i.ico>", {{kUrl, "i.ico", "i.ico"}}},
      {"<SVG><IMAGE XLINK:HREF=a.png>", {{kUrl, "a.png", "a.png"}}},
      {"<STYLE>x</STYLE ><img src=a>", {{kSheet, "x", "x"}, {kUrl, "a", "a"}}},
  });
}

TEST(HtmlRefs, RelTokens) {
  CheckAll({
      {"<link rel=icon href=a>", {{kUrl, "a", "a"}}},
      {"<link rel='shortcut icon' href=a>", {{kUrl, "a", "a"}}},
      {"<link rel='\tShortcut\nIcon ' href=a>", {{kUrl, "a", "a"}}},
      {"<link rel=apple-touch-icon href=a>", {{kUrl, "a", "a"}}},
      {"<link rel=apple-touch-icon-precomposed href=a>", {{kUrl, "a", "a"}}},
      {"<link href=a rel=mask-icon>", {{kUrl, "a", "a"}}},
      {"<link rel=stylesheet href=a.css>", {}},
      {"<link rel=icons href=a><link rel=favicon href=b><link href=c>", {}},
      {"<link rel=&#105;con href=a>", {{kUrl, "a", "a"}}},
  });
}

TEST(HtmlRefs, CharacterReferences) {
  CheckAll({
      {"<img src='a&amp;b'>", {{kUrl, "'a&amp;b'", "a&b"}}},
      {"<img src=&lt;&gt;&quot;&apos;&nbsp;>",
       {{kUrl, "&lt;&gt;&quot;&apos;&nbsp;", "<>\"'\xC2\xA0"}}},
      {"<img src='&eacute;&NotNestedGreaterGreater;&fjlig;'>",
       {{kUrl, "'&eacute;&NotNestedGreaterGreater;&fjlig;'",
         "\xC3\xA9\xE2\xAA\xA2\xCC\xB8"
         "fj"}}},
      {"<img src='&#65;&#x42;&#X43;&#0068'>", {{kUrl, "'&#65;&#x42;&#X43;&#0068'", "ABCD"}}},
      // Numbers that are not characters, and the C1 numbers that stand for Windows-1252's.
      {"<img src='&#0;&#xD800;&#x110000;&#99999999999;&#x80;&#x81;'>",
       {{kUrl, "'&#0;&#xD800;&#x110000;&#99999999999;&#x80;&#x81;'",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE2\x82\xAC\xC2\x81"}}},
      {"<img src='&#;&#x;&#xg;&;&#'>", {{kUrl, "'&#;&#x;&#xg;&;&#'", "&#;&#x;&#xg;&;&#"}}},
      // Legacy names without ";": decoded, but not before "=" or a letter or digit in a value.
      {"<img src='?a=1&amp;b=2&lt=3&copy&copyx&notin;&notin&not-'>",
       {{kUrl, "'?a=1&amp;b=2&lt=3&copy&copyx&notin;&notin&not-'",
         "?a=1&b=2&lt=3\xC2\xA9&copyx\xE2\x88\x89&notin\xC2\xAC-"}}},
      {"<img src=a&ampb&amp&AMP;&Amp;>", {{kUrl, "a&ampb&amp&AMP;&Amp;", "a&ampb&&&Amp;"}}},
      {"<img src='&unknown;&zz'>", {{kUrl, "'&unknown;&zz'", "&unknown;&zz"}}},
      // The input stream's own changes: CR LF and CR as LF, NUL as U+FFFD.
      {"<img src='a\r\nb\rc'>", {{kUrl, "'a\r\nb\rc'", "a\nb\nc"}}},
  });
  const std::string nul("<img src='a\0b'>", 15);
  EXPECT_EQ(Read(nul), (std::vector<Seen>{{kUrl, nul.substr(9, 5),
                                           "a\xEF\xBF\xBD"
                                           "b"}}));
  // Style attributes decode references; a style element's raw text is left as it is.
  EXPECT_EQ(Read("<p style='a&amp;b'><style>a&amp;b</style>"),
            (std::vector<Seen>{{kStyle, "'a&amp;b'", "a&b"}, {kSheet, "a&amp;b", "a&amp;b"}}));
}

TEST(HtmlRefs, WhatIsNotMarkupHoldsNoReference) {
  CheckAll({
      {"<!-- <img src=a> --><img src=b>", {{kUrl, "b", "b"}}},
      {"<!--><img src=a>", {{kUrl, "a", "a"}}},
      {"<!---><img src=a>", {{kUrl, "a", "a"}}},
      {"<!-- -- --!><img src=a>", {{kUrl, "a", "a"}}},
      {"<!-- <img src=a>", {}},
      {"<!DOCTYPE html PUBLIC \"<img src=a\"><img src=b>", {{kUrl, "b", "b"}}},
      {"<?php <img src=a ?><img src=b>", {{kUrl, "b", "b"}}},
      {"</x <img src=a><img src=b>", {{kUrl, "b", "b"}}},
      {"<! bogus <img src=a><img src=b>", {{kUrl, "b", "b"}}},
      {"< img src=a><3<img src=b>", {{kUrl, "b", "b"}}},
      {"<script><img src=a></script><img src=b>", {{kUrl, "b", "b"}}},
      {"<script>'</scriptx><img src=a>'</SCRIPT\t><img src=b>", {{kUrl, "b", "b"}}},
      // "<!--<script>" in a script makes "</script>" text until "-->".
      {"<script><!--<script></script><img src=a>--></script><img src=b>", {{kUrl, "b", "b"}}},
      {"<script><!--</script><img src=a>", {{kUrl, "a", "a"}}},
      {"<script><!--<script>--></script><img src=a>", {{kUrl, "a", "a"}}},
      {"<textarea><img src=a></textarea><img src=b>", {{kUrl, "b", "b"}}},
      {"<title><img src=a></title/><img src=b>", {{kUrl, "b", "b"}}},
      {"<xmp><img src=a></xmp><iframe><img src=b></iframe><noembed><img src=c></noembed>", {}},
      {"<style><img src=a></style>", {{kSheet, "<img src=a>", "<img src=a>"}}},
      {"<plaintext></plaintext><img src=a>", {}},
      {"<noscript><img src=a></noscript>", {{kUrl, "a", "a"}}},
      // The end tag of raw text may carry attributes; its values are no places.
      {"<script></script style='x'><img src=a>", {{kUrl, "a", "a"}}},
  });
}

TEST(HtmlRefs, SvgAndMathContent) {
  CheckAll({
      {"<svg><![CDATA[<img src=a>]]><image href=b></svg>", {{kUrl, "b", "b"}}},
      // Outside foreign content CDATA is a bogus comment, ended by the first ">".
      {"<![CDATA[x>]]><img src=a>", {{kUrl, "a", "a"}}},
      {"<math><![CDATA[<img src=a>]]></math><img src=b>", {{kUrl, "b", "b"}}},
      // Out of the svg, <image> is HTML's again; svg's <script> and <title> are markup.
      {"<svg></svg><image href=a src=b>", {{kUrl, "b", "b"}}},
      {"<svg><script><image href=a></script><title><img src=b></title></svg>",
       {{kUrl, "a", "a"}, {kUrl, "b", "b"}}},
      {"<svg/><image src=a>", {{kUrl, "a", "a"}}},
      // HTML inside foreignObject: raw text again, and svg's image after it closes.
      {"<svg><foreignObject><textarea><image href=a></textarea></foreignObject><image href=b>",
       {{kUrl, "b", "b"}}},
      {"<svg><style>a{}</style><style><![CDATA[b{}]]></style><style>c&amp;</style></svg>",
       {{kSheet, "a{}", "a{}"}, {kSheet, "b{}", "b{}"}}},
      {"<svg><g style='fill:red'/></svg>", {{kStyle, "'fill:red'", "fill:red"}}},
      {"<math><image href=a></math>", {}},
  });
}

TEST(HtmlRefs, FirstOfRepeatedAttributesCounts) {
  CheckAll({
      {"<img src=a SRC=b>", {{kUrl, "a", "a"}}},
      {"<img src src=b>", {}},
      {"<input type=text type=image src=a>", {}},
      {"<link rel=icon rel=stylesheet href=a href=b>", {{kUrl, "a", "a"}}},
  });
}

TEST(HtmlRefs, TakesAnyBytes) {
  static constexpr char kBytes[] = "<img src='\xFF\xFE\x80'><\0<\xC3<img src=\xE9>";
  const std::string bytes(kBytes, sizeof kBytes - 1);
  EXPECT_EQ(Read(bytes),
            (std::vector<Seen>{{kUrl, "'\xFF\xFE\x80'", "\xFF\xFE\x80"}, {kUrl, "\xE9", "\xE9"}}));
}

TEST(SrcsetUrls, Candidates) {
  struct SrcsetCase {
    const char* value;
    std::vector<std::pair<std::string, std::string>> candidates;  // URL, descriptors
  };
  const SrcsetCase cases[] = {
      {"", {}},
      {" , ,", {}},
      {"a.png", {{"a.png", ""}}},
      {"a.png 1x, b.png 2x", {{"a.png", "1x"}, {"b.png", "2x"}}},
      {"a.png,b.png", {{"a.png,b.png", ""}}},
      {"a.png, b.png", {{"a.png", ""}, {"b.png", ""}}},
      {"a.png,,, b.png 100w", {{"a.png", ""}, {"b.png", "100w"}}},
      {"a,b.png 1x", {{"a,b.png", "1x"}}},
      {"data:image/png;base64,AAAA 2x,c.png",
       {{"data:image/png;base64,AAAA", "2x"}, {"c.png", ""}}},
      {"\ta.png\n100w\f 2x ,\rb.png", {{"a.png", "100w\f 2x"}, {"b.png", ""}}},
      {"a.png x(1, 2) , b.png", {{"a.png", "x(1, 2)"}, {"b.png", ""}}},
      {"a.png (,", {{"a.png", "(,"}}},
  };
  for (const auto& c : cases) {
    const std::string_view value = c.value;
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& candidate : content::SrcsetUrls(value))
      got.emplace_back(value.substr(candidate.begin, candidate.end - candidate.begin),
                       value.substr(candidate.descriptors_begin,
                                    candidate.descriptors_end - candidate.descriptors_begin));
    EXPECT_EQ(got, c.candidates) << c.value;
  }
}

TEST(HtmlAttributeText, ReadsBackAsTheValue) {
  for (const std::string value : {"", "a.png", "a&b\"c'd<e>", "&amp;&lt", "a\rb\nc", "\xFF"}) {
    const std::string page = "<img src=" + content::HtmlAttributeText(value) + ">";
    const auto refs = FindHtmlRefs(page);
    ASSERT_EQ(refs.size(), 1u) << page;
    EXPECT_EQ(refs[0].value, value) << page;
    EXPECT_EQ(refs[0].quote, '"');
  }
  EXPECT_EQ(content::HtmlAttributeText("a&\"'"), "\"a&amp;&quot;'\"");
}

}  // namespace
