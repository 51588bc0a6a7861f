// The url references of a stylesheet, found by a tokenizer that reads it as CSS Syntax Level 3
// does, so that --inline can replace each reference with a data URI and copy every other byte
// as it is. Works on a whole stylesheet, a declaration list alone (a style="..." attribute's
// value) or a <style> element's text, and on any bytes: it never fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A url reference in a stylesheet: source[begin, end) is the whole reference as written, from the
// "u" of url to its closing ")" (an unquoted url token, or a url( function holding one string);
// value is the URL with the CSS escapes undone (UTF-8).
struct CssUrl {
  std::size_t begin = 0, end = 0;
  std::string value;
  friend bool operator==(const CssUrl&, const CssUrl&) = default;
};

// Every url reference of the stylesheet, in order: url(x), url( x ), url("x"), url('x'), URL(x) and
// u\72l(x) (escapes in the name), in any declaration, @font-face src, image-set(); not in comments,
// not in strings that are not inside url(), and not @import's (@import url(x) or @import "x"),
// which names a stylesheet. A bad url (an unquoted one with a quote, "(" or a non-printable byte,
// or cut by the end of the input) is not a reference, nor is a url( function whose string is broken
// by a newline or that holds anything more than one string.
//
// The bytes are read as UTF-8 after the standard's preprocessing: CR LF, CR and FF are newlines,
// and a NUL, like any byte of a malformed sequence, is U+FFFD (so value is always well-formed
// UTF-8). Every character from U+0080 up may be part of a name, as in browsers.
std::vector<CssUrl> FindCssUrls(std::string_view css);

// Where the reading of a stylesheet that comes in pieces goes on.
struct CssReading {
  bool in_comment = false;  // the next piece starts inside a comment
};

// The references of one piece of a stylesheet read in pieces: those that end before `done`, with
// spans in the piece given, and how reading goes on.
struct CssPiece {
  std::vector<CssUrl> urls;
  std::size_t done = 0;
  CssReading next;
};

// FindCssUrls over a stylesheet that comes in pieces, so that only what an unfinished token needs
// is kept. css starts where the last call's `done` was (css[done..] of the last call, then the
// bytes that came since) and is read with the last call's `next`; the first call gets a
// CssReading{}. With more, bytes follow css: reading stops before the first token that they
// could change, and done is where it goes on (a comment cut by the end of css is read up to its
// last byte, a '*' that may start its "*/"). Without more, css ends the stylesheet and done is
// its end. Feeding a stylesheet so in any pieces gives the references FindCssUrls gives.
CssPiece FindCssUrlsInPiece(std::string_view css, CssReading from, bool more);

// An identifier (a class name, say) as CSS reads it: its escapes undone, to UTF-8, with U+FFFD
// where a NUL, a malformed sequence or an escape of no character stands. Two class selectors
// name the same class exactly when these are equal. Reads the name from the first byte to the
// first that cannot be part of it; the rest is not read.
std::string CssIdentifierValue(std::string_view name);

// The text of url(...) that a CSS parser reads back as exactly `value`: url("...") with '"', '\\'
// and newlines/control characters escaped as CSS escapes (\22 , \5c , \a ). A value that is not
// well-formed UTF-8 or holds a NUL reads back with U+FFFD there: CSS has no way to write those.
std::string CssUrlText(std::string_view value);

}  // namespace content
