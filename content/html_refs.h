// The places of an HTML page that hold image references, for vellumix-cli --inline: the page is
// read by a tokenizer that follows the HTML standard's tokenization rules, with as much of tree
// construction as decides the tokenizer's state (raw text elements, svg and math content), and
// each place is given as its exact bytes in the source so that a writer can replace those bytes
// and copy every other one as it is.
//
// What the reader leaves to others: CSS (style attributes and <style> elements are reported as
// places of CSS, not read), and the tree builder's moves that do not change what a tag is
// (foster parenting, elements it drops, an HTML end tag closing the svg around it: the svg
// content then ends at the next tag that leaves it, such as <img> or <div>). <noscript> is read
// as markup, as a browser without scripts reads it, so that its images are found too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace content {

enum class HtmlPlace {
  Url,           // an attribute holding one URL: img src, input type=image src, video poster, link
                 // href whose rel holds the token icon, apple-touch-icon(-precomposed) or
                 // mask-icon, image href and xlink:href inside <svg>
  Srcset,        // img srcset, source srcset: candidates "URL [descriptors]" separated by commas
  Style,         // a style attribute on any element: CSS declarations
  StyleElement,  // the raw text of a <style> element: a style sheet
};

struct HtmlRef {
  HtmlPlace place = HtmlPlace::Url;
  // source[begin, end) is the attribute's value as written, with its quotes when it has them (so
  // that the whole may be written anew), or, for StyleElement, the element's raw text.
  std::size_t begin = 0, end = 0;
  char quote = 0;  // '"', '\'' or 0 (unquoted; StyleElement: 0)
  // The value as the standard reads it: character references decoded (to UTF-8), CR LF and a
  // lone CR as LF, NUL as U+FFFD; other bytes, valid UTF-8 or not, as they are. StyleElement:
  // the raw text as it is (byte offsets into it are offsets into the source).
  std::string value;
  friend bool operator==(const HtmlRef&, const HtmlRef&) = default;
};

// Every place of the page that holds references, in the order of the source. Tag and attribute
// names are read in any case; of an attribute repeated in a tag the first counts; an attribute
// written without a value, or a tag that the end of the input cuts off, gives no place.
// Comments, <!DOCTYPE>, <![CDATA[ ]]> inside svg and math, and the raw text of script, style,
// textarea, title, xmp, iframe, noembed and noframes hold no place; <plaintext> ends the page.
// <style> inside svg is SVG's: each run of its text without a character reference, and each of
// its CDATA sections, is a StyleElement. Takes any bytes.
std::vector<HtmlRef> FindHtmlRefs(std::string_view html);

// The namespace of an element.
enum class HtmlNs { Html, Svg, Math };

// An open svg or math element, or one under them.
struct HtmlOpen {
  std::string name;
  HtmlNs ns;
  bool integration;  // an HTML or MathML text integration point: what it holds is read as HTML
};

// Where the reading of a page that comes in pieces goes on: in the data state, under these
// foreign elements, or in <plaintext>'s text, which runs to the end.
struct HtmlReading {
  std::vector<HtmlOpen> foreign;
  bool plaintext = false;
};

// The places of one piece of a page read in pieces: those that end before `done`, with spans in
// the piece given, and how reading goes on.
struct HtmlPiece {
  std::vector<HtmlRef> refs;
  std::size_t done = 0;
  HtmlReading next;
};

// FindHtmlRefs over a page that comes in pieces, so that only what an unfinished tag, comment or
// raw text element needs is kept. html starts where the last call's `done` was (html[done..] of
// the last call, then the bytes that came since) and is read with the last call's `next`; the
// first call gets an HtmlReading{}. With more, bytes follow html: reading stops at the "<" of the
// first markup that they could change (text outside svg's <style> goes on to the end of html),
// and done is where it goes on. Without more, html ends the page and done is its end. Feeding a
// page so in any pieces gives the places FindHtmlRefs gives.
HtmlPiece FindHtmlRefsInPiece(std::string_view html, HtmlReading from, bool more);

// One image candidate of a srcset value: its URL as value[begin, end), and its descriptors
// ("2x", "100w"), as written, in value[descriptors_begin, descriptors_end) (empty when none).
struct SrcsetCandidate {
  std::size_t begin = 0, end = 0;
  std::size_t descriptors_begin = 0, descriptors_end = 0;
  friend bool operator==(const SrcsetCandidate&, const SrcsetCandidate&) = default;
};

// The candidates of a (decoded) srcset value, split as the standard's srcset parsing splits
// them: a URL may hold commas, but the commas that end it separate it from the next candidate.
// The descriptors are not checked: a candidate whose descriptors a browser refuses is still
// given (its URL is not fetched, so replacing it is harmless).
std::vector<SrcsetCandidate> SrcsetUrls(std::string_view value);

// The longest name of a named character reference, its ";" included.
inline constexpr std::size_t kLongestReferenceName = 32;

// Decodes the character reference at value[at] == '&' of a raw attribute value as the tokenizer
// decodes it (numeric ones with or without ';', named ones by the longest name, the legacy rule
// for those without ';' before '=' or a letter or digit), appending it to out as UTF-8; the index
// just past what it took. What is not a reference is copied as it is.
std::size_t AppendAttributeReference(std::string_view value, std::size_t at, std::string& out);

// An attribute value (text, UTF-8) written in double quotes so that the reader reads `value`
// back: & as &amp;, " as &quot;, and CR as &#13; (written as is, a parser reads it as LF).
std::string HtmlAttributeText(std::string_view value);

}  // namespace content
