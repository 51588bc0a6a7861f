// The SVG minifier: what each rewrite gives on the smallest file that shows it, the files it
// leaves as they are, and the outline it compares by.
#include "content/svg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> Minify(const std::string& svg) {
  std::vector<std::uint8_t> out(svg.size());
  const auto n =
      content::MinifySvg(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size(), out.data());
  if (!n) return std::nullopt;
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*n));
}

std::optional<std::string> Outline(const std::string& svg) {
  return content::SvgOutline(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size());
}

TEST(Svg, MinifiesWhatAParserReadsTheSame) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // the declaration, comments and whitespace outside the root
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- x -->\n"
       "<svg/>\n",
       "\xEF\xBB\xBF<svg/>"},
      {"<?xml version='1.0'?><svg/>", "<svg/>"},
      // a declaration it cannot drop stays
      {"<?xml version=\"1.1\"?><svg/>", "<?xml version=\"1.1\"?><svg/>"},
      // a tag's whitespace, quotes swapped unless the value holds a single quote
      {"<svg  a = \"1\"\n\tb='2' c=\"it's\" d='say \"x\"' ></svg >",
       "<svg a='1' b='2' c=\"it's\" d='say \"x\"'></svg>"},
      {"<svg><g /></svg>", "<svg><g/></svg>"},
      // a value's tabs and line ends are spaces to a parser; CR LF is one
      {"<svg d=\"M0\r\n0\tL1\r1\n\"/>", "<svg d='M0 0 L1 1 '/>"},
      // blank text between tags goes, other text keeps one space for each run
      {"<svg>\n  <g>\n  </g>\n</svg>", "<svg><g></g></svg>"},
      {"<svg><g>\n a \t b\n</g></svg>", "<svg><g> a b </g></svg>"},
      // a run of text goes on across a comment
      {"<svg><g>a<!-- 1 --> <!-- 2 -->b</g></svg>", "<svg><g>a b</g></svg>"},
      {"<svg><g> <!-- 1 --> </g></svg>", "<svg><g></g></svg>"},
      // where whitespace counts, every character stays, line ends as a parser reads them
      {"<svg><text> a  <tspan>b</tspan> <tspan>c</tspan>\r\n</text></svg>",
       "<svg><text> a  <tspan>b</tspan> <tspan>c</tspan>\n</text></svg>"},
      {"<svg><svg:title>\n a\r b </svg:title></svg>",
       "<svg><svg:title>\n a\n b </svg:title></svg>"},
      {"<svg><style>\n a { }\n</style><script>a\nb</script></svg>",
       "<svg><style>\n a { }\n</style><script>a\nb</script></svg>"},
      {"<svg><foreignObject><p>a <b>b</b> c</p></foreignObject><g> </g></svg>",
       "<svg><foreignObject><p>a <b>b</b> c</p></foreignObject><g></g></svg>"},
      {"<svg xml:space=\"preserve\"><g> a  b </g>\n</svg>",
       "<svg xml:space='preserve'><g> a  b </g>\n</svg>"},
      {"<svg xml:space=\"default\"><g> a  b </g>\n</svg>",
       "<svg xml:space='default'><g> a b </g></svg>"},
      // CDATA, references, DOCTYPE and instructions stay
      {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\">\n<?a b?>\n<svg>"
       "<![CDATA[ a\r\n  b ]]>&amp;&#x41;&#65;&lt;</svg>",
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><?a b?><svg>"
       "<![CDATA[ a\n  b ]]>&amp;&#x41;&#65;&lt;</svg>"},
      // a comment that keeps "]]" from a '>' stays
      {"<svg>]]<!-- x -->&gt;]<!-- y -->]>a</svg>", "<svg>]]<!-- x -->&gt;]<!-- y -->]>a</svg>"},
  };
  for (const auto& c : cases) {
    const auto out = Minify(c.in);
    ASSERT_TRUE(out) << c.in;
    EXPECT_EQ(*out, c.out) << c.in;
    EXPECT_EQ(Outline(c.in), Outline(*out)) << c.in;
  }
}

TEST(Svg, LeavesWhatIsNotXmlAsItIs) {
  const char* const cases[] = {
      "",
      "<svg>",
      "<svg></g>",
      "<svg/><svg/>",
      "<svg/>x",
      "x<svg/>",
      "<svg a='1' a='2'/>",
      "<svg a='1'b='2'/>",
      "<svg a=1/>",
      "<svg a='<'/>",
      "<svg>&nbsp;</svg>",
      "<svg>& </svg>",
      "<svg>&#0;</svg>",
      "<svg>&#xD800;</svg>",
      "<svg>&#99999999999;</svg>",
      "<svg>&#1a;</svg>",  // a hex digit in a decimal reference
      "<svg>&#x1g;</svg>",
      "<svg>]]></svg>",
      "<svg><!-- a -- b --></svg>",
      "<svg><!-- a ---></svg>",
      "<svg><![CDATA[ a </svg>",
      "<![CDATA[a]]><svg/>",
      "<svg><?xml version='1.0'?></svg>",
      "<svg><?a</svg>",
      " <?xml version=\"1.0\"?><svg/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg/>",
      "<?xml encoding=\"UTF-8\"?><svg/>",
      "<!DOCTYPE svg [<!ENTITY e \"<g/>\">]><svg>&e;</svg>",
      "<!DOCTYPE svg [ ]><svg/>",
      "<!DOCTYPE svg><!DOCTYPE svg><svg/>",
      "<svg/><!DOCTYPE svg>",
      "<svg>\x01</svg>",
      "<svg>\xC3</svg>",
      "<svg>\xC0\xAF</svg>",
      "<svg>\xED\xA0\x80</svg>",
      "<svg>\xEF\xBF\xBF</svg>",
      "<1svg/>",
      "< svg/>",
  };
  for (const char* c : cases) {
    EXPECT_EQ(Minify(c), std::nullopt) << c;
    EXPECT_EQ(Outline(c), std::nullopt) << c;
  }
  EXPECT_TRUE(Minify("<svg>\xE5\x9B\xBE\xF0\x9F\x98\x80</svg>"));  // UTF-8 it takes
}

// The outline sees what a parser keeps, and nothing else.
TEST(Svg, OutlineTellsApartWhatAParserDoes) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"<svg a='1'/>", "<svg a=\"1\"></svg>", true},
      {"<svg a='1'/>", "<svg a='2'/>", false},
      {"<svg a='1' b='2'/>", "<svg b='2' a='1'/>", false},
      {"<svg><g>a b</g></svg>", "<svg><g>\na\n\nb </g></svg>", true},
      {"<svg><g>a b</g></svg>", "<svg><g>ab</g></svg>", false},
      {"<svg><text>a b</text></svg>", "<svg><text>a  b</text></svg>", false},
      {"<svg><text>a\nb</text></svg>", "<svg><text>a\r\nb</text></svg>", true},
      {"<svg a='\t'/>", "<svg a=' '/>", true},
      {"<svg><g/></svg>", "<svg><h/></svg>", false},
      {"<svg><g/></svg>", "<svg><g><g/></g></svg>", false},
      {"<svg><![CDATA[a]]></svg>", "<svg>a</svg>", false},
      {"<!-- x --><svg/>", "<svg/>", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outline(c.a) == Outline(c.b), c.same) << c.a << " | " << c.b;
  }
}

}  // namespace
