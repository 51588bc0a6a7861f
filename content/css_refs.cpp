#include "content/css_refs.h"

#include <algorithm>
#include <optional>

#include "platform/text.h"

namespace content {
namespace {

using View = std::string_view;

// Past the last byte: no character, and unequal to every one a test below looks for.
constexpr char32_t kEof = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// One character of the preprocessed input and the bytes it takes in the source.
struct Char {
  char32_t c;
  std::size_t size;
};

// True for CSS white space (newlines are already one '\n' by then).
bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// True for an ASCII hex digit.
bool IsHex(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True for an ASCII digit.
bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

// True for a character that can start a name: a letter, '_', or anything beyond ASCII.
bool IsNameStart(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0x80 && c != kEof);
}

// True for a character that can follow in a name.
bool IsNameChar(char32_t c) {
  return IsNameStart(c) || IsDigit(c) || c == '-';
}

// True for what ends an unquoted url at once as a bad url (a NUL is U+FFFD by then).
bool IsNonPrintable(char32_t c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// True when name is word (lower case ASCII) but for the case of its ASCII letters.
bool IsNamed(View name, View word) {
  if (name.size() != word.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
    if (c != word[i]) return false;
  }
  return true;
}

// Appends a character to a value: U+FFFD for any that is not a Unicode scalar value.
void Append(char32_t c, std::string& out) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    platform::AppendUtf8(c, out);
  }
}

// The character of the UTF-8 sequence at s[pos] (a byte from 0x80 up) as the WHATWG decoder
// reads it: a malformed sequence is one U+FFFD for each longest start that could have become a
// character (a stray byte alone, "F0 9F 98" then ")" as one), so spans agree with a browser's.
Char Utf8At(View s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  std::size_t more = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the next byte
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1, c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2, c = b & 0x0F;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3, c = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {kReplacement, 1};
  }
  std::size_t i = pos + 1;
  for (; more > 0; --more, ++i) {
    if (i >= s.size()) return {kReplacement, i - pos};
    const auto next = static_cast<unsigned char>(s[i]);
    if (next < low || next > high) return {kReplacement, i - pos};
    low = 0x80, high = 0xBF;
    c = c << 6 | (next & 0x3F);
  }
  return {c, i - pos};
}

// What a token is, as far as url references go.
enum class Kind {
  End,          // the input has ended
  Space,        // white space
  String,       // a quoted string, value its text
  Url,          // an unquoted url(...) closed by its ')', value its URL
  UrlFunction,  // url( with a string to follow
  Import,       // the at-keyword @import
  Close,        // ')'
  Other,        // any other token, a bad string and a bad url among them
};

// A token and its span in the source, source[begin, end).
struct Token {
  Kind kind = Kind::End;
  std::size_t begin = 0, end = 0;
  std::string value;
};

// The tokens of CSS Syntax Level 3, read from raw bytes: the preprocessing (newlines, NUL,
// malformed UTF-8) is done a character at a time, so each token keeps its span in the source.
// Only what tells url references apart is kept of a token; the rest is Other. kPieces: whether
// it tells when a token looked at the end of the input (a piece that more bytes follow), which
// the last piece, a whole stylesheet most often, does without.
template <bool kPieces>
class Tokenizer {
 public:
  // Reads css from its start, which is inside a comment when in_comment says so.
  Tokenizer(View css, bool in_comment) : s_(css), in_comment_(in_comment) {}

  // The next token (End once the input has ended; comments are skipped).
  Token Next();
  // The name at the start of the input, escapes undone.
  std::string LeadingName() const {
    std::string out;
    Name(0, out);
    return out;
  }

  // Where the next token (or the comments before it) starts.
  std::size_t pos() const { return pos_; }
  // True when reading the last token looked at the end of the input (or close enough to it for
  // the bytes after it to change the token), so that it may differ once more bytes come.
  bool touched_end() const { return touched_end_; }
  // When the last token was End because a comment ran to the end of the input: where the search
  // for its "*/" began.
  std::optional<std::size_t> comment_cut() const { return comment_cut_; }

 private:
  // The character at pos after preprocessing.
  Char At(std::size_t pos) const;
  // The position after the character at pos.
  std::size_t Skip(std::size_t pos) const { return pos + At(pos).size; }
  // True when the characters at pos are '\' and something other than a newline.
  bool IsEscape(std::size_t pos) const { return At(pos).c == '\\' && At(pos + 1).c != '\n'; }
  // True when a name starts at pos (an identifier, not the '#' or '@' before one).
  bool StartsName(std::size_t pos) const;
  // True when a number starts at pos.
  bool StartsNumber(std::size_t pos) const;
  // The position after the white space from pos on.
  std::size_t SkipSpace(std::size_t pos) const;
  // True when "<!--" starts at pos.
  bool StartsCdo(std::size_t pos) const {
    if (s_.size() - pos < 4) Touch();
    return s_.compare(pos + 1, 3, "!--") == 0;
  }

  // The escape whose '\' comes just before pos, appended to out; the position after it.
  std::size_t Escape(std::size_t pos, std::string& out) const;
  // The name from pos on, escapes undone, appended to out; the position after it.
  std::size_t Name(std::size_t pos, std::string& out) const;
  // A number, a percentage or a dimension from pos on: the position after it.
  std::size_t Numeric(std::size_t pos) const;
  // The rest of a bad url from pos on: the position after its ')' (or the end).
  std::size_t BadUrlRest(std::size_t pos) const;

  // The token that starts with a name at pos_: an ident, a function or a url.
  void NameLike(Token& t);
  // The unquoted url whose text starts at pos_ (just after "url(").
  void Url(Token& t);
  // The string whose opening quote is at pos_.
  void String(Token& t);

  // Notes that the token looked at the end of the input.
  void Touch() const {
    if constexpr (kPieces) touched_end_ = true;
  }

  View s_;
  std::size_t pos_ = 0;
  bool in_comment_;
  mutable bool touched_end_ = false;
  std::optional<std::size_t> comment_cut_;
};

template <bool kPieces>
Char Tokenizer<kPieces>::At(std::size_t pos) const {
  if (pos >= s_.size()) {
    Touch();
    return {kEof, 0};
  }
  const auto b = static_cast<unsigned char>(s_[pos]);
  if (b < 0x80) {
    if (b == '\r') {
      if (pos + 1 >= s_.size()) Touch();
      return {'\n', pos + 1 < s_.size() && s_[pos + 1] == '\n' ? 2u : 1u};
    }
    if (b == '\f') return {'\n', 1};
    if (b == 0) return {kReplacement, 1};
    return {b, 1};
  }
  if (s_.size() - pos < 4) Touch();  // the sequence may be cut
  return Utf8At(s_, pos);
}

template <bool kPieces>
bool Tokenizer<kPieces>::StartsName(std::size_t pos) const {
  const char32_t c = At(pos).c;
  if (c == '-') {
    const char32_t d = At(pos + 1).c;
    return IsNameStart(d) || d == '-' || IsEscape(pos + 1);
  }
  return IsNameStart(c) || IsEscape(pos);
}

template <bool kPieces>
bool Tokenizer<kPieces>::StartsNumber(std::size_t pos) const {
  char32_t c = At(pos).c;
  if (c == '+' || c == '-') c = At(++pos).c;
  if (IsDigit(c)) return true;
  return c == '.' && IsDigit(At(pos + 1).c);
}

template <bool kPieces>
std::size_t Tokenizer<kPieces>::SkipSpace(std::size_t pos) const {
  for (Char c = At(pos); IsSpace(c.c); c = At(pos)) pos += c.size;
  return pos;
}

template <bool kPieces>
std::size_t Tokenizer<kPieces>::Escape(std::size_t pos, std::string& out) const {
  const Char first = At(pos);
  if (first.c == kEof) {
    Append(kReplacement, out);
    return pos;
  }
  if (!IsHex(first.c)) {
    Append(first.c, out);
    return pos + first.size;
  }
  char32_t value = 0;
  for (int n = 0; n < 6 && IsHex(At(pos).c); ++n, ++pos) {
    value = value * 16 + static_cast<char32_t>(platform::HexDigitValue(At(pos).c));
  }
  Append(value, out);
  // One white space character after the digits belongs to the escape (CR LF is one).
  const Char after = At(pos);
  return IsSpace(after.c) ? pos + after.size : pos;
}

template <bool kPieces>
std::size_t Tokenizer<kPieces>::Name(std::size_t pos, std::string& out) const {
  for (;;) {
    const Char c = At(pos);
    if (IsNameChar(c.c)) {
      Append(c.c, out);
      pos += c.size;
    } else if (IsEscape(pos)) {
      pos = Escape(pos + 1, out);
    } else {
      return pos;
    }
  }
}

template <bool kPieces>
std::size_t Tokenizer<kPieces>::Numeric(std::size_t pos) const {
  if (const char32_t c = At(pos).c; c == '+' || c == '-') ++pos;
  while (IsDigit(At(pos).c)) ++pos;
  if (At(pos).c == '.' && IsDigit(At(pos + 1).c)) {
    pos += 2;
    while (IsDigit(At(pos).c)) ++pos;
  }
  if (const char32_t e = At(pos).c; e == 'e' || e == 'E') {
    const char32_t d = At(pos + 1).c;
    const std::size_t digits = d == '+' || d == '-' ? pos + 2 : pos + 1;
    if (IsDigit(At(digits).c)) {
      pos = digits;
      while (IsDigit(At(pos).c)) ++pos;
    }
  }
  if (StartsName(pos)) {
    std::string unit;
    return Name(pos, unit);
  }
  return At(pos).c == '%' ? pos + 1 : pos;
}

template <bool kPieces>
std::size_t Tokenizer<kPieces>::BadUrlRest(std::size_t pos) const {
  std::string ignored;
  for (;;) {
    const Char c = At(pos);
    if (c.c == kEof) return pos;
    if (c.c == ')') return pos + 1;
    if (IsEscape(pos)) {
      pos = Escape(pos + 1, ignored);
      ignored.clear();
    } else {
      pos += c.size;
    }
  }
}

template <bool kPieces>
void Tokenizer<kPieces>::NameLike(Token& t) {
  std::string name;
  pos_ = Name(pos_, name);
  if (At(pos_).c != '(') {
    t.kind = Kind::Other;
    return;
  }
  ++pos_;
  if (!IsNamed(name, "url")) {
    t.kind = Kind::Other;
    return;
  }
  // Of the white space before a quote, all but one character goes with the function token.
  while (IsSpace(At(pos_).c) && IsSpace(At(Skip(pos_)).c)) pos_ = Skip(pos_);
  Char c = At(pos_);
  if (IsSpace(c.c)) c = At(pos_ + c.size);
  if (c.c == '"' || c.c == '\'') {
    t.kind = Kind::UrlFunction;
    return;
  }
  Url(t);
}

template <bool kPieces>
void Tokenizer<kPieces>::Url(Token& t) {
  t.kind = Kind::Other;
  pos_ = SkipSpace(pos_);
  for (;;) {
    const Char c = At(pos_);
    if (c.c == ')') {
      ++pos_;
      t.kind = Kind::Url;
      return;
    }
    // The standard gives a url token here, but one cut short is no reference to replace.
    if (c.c == kEof) return;
    if (IsSpace(c.c)) {
      pos_ = SkipSpace(pos_);
      if (At(pos_).c == ')') {
        ++pos_;
        t.kind = Kind::Url;
      } else {
        pos_ = BadUrlRest(pos_);
      }
      return;
    }
    if (c.c == '"' || c.c == '\'' || c.c == '(' || IsNonPrintable(c.c)) {
      pos_ = BadUrlRest(pos_);
      return;
    }
    if (c.c == '\\') {
      if (!IsEscape(pos_)) {
        pos_ = BadUrlRest(pos_);
        return;
      }
      pos_ = Escape(pos_ + 1, t.value);
    } else {
      Append(c.c, t.value);
      pos_ += c.size;
    }
  }
}

template <bool kPieces>
void Tokenizer<kPieces>::String(Token& t) {
  const char32_t quote = At(pos_).c;
  ++pos_;
  t.kind = Kind::String;
  for (;;) {
    const Char c = At(pos_);
    if (c.c == quote) {
      ++pos_;
      return;
    }
    // Cut by the end: still a string, but no ')' can follow it.
    if (c.c == kEof) return;
    if (c.c == '\n') {
      // A bad string; the newline is the next token's.
      t.kind = Kind::Other;
      return;
    }
    if (c.c == '\\') {
      const Char next = At(pos_ + 1);
      if (next.c == kEof) {
        ++pos_;
      } else if (next.c == '\n') {
        pos_ += 1 + next.size;
      } else {
        pos_ = Escape(pos_ + 1, t.value);
      }
    } else {
      Append(c.c, t.value);
      pos_ += c.size;
    }
  }
}

template <bool kPieces>
Token Tokenizer<kPieces>::Next() {
  touched_end_ = false;
  // Comments are no tokens; one cut by the end runs to it.
  for (;;) {
    std::size_t from = pos_;
    if (in_comment_) {
      in_comment_ = false;
    } else if (At(pos_).c == '/' && At(pos_ + 1).c == '*') {
      from = pos_ + 2;
    } else {
      break;
    }
    const std::size_t close = s_.find("*/", from);
    if (close == View::npos) {
      Touch();
      comment_cut_ = from;
      pos_ = s_.size();
      break;
    }
    pos_ = close + 2;
  }
  Token t;
  t.begin = pos_;
  const Char c = At(pos_);
  t.kind = Kind::Other;
  if (c.c == kEof) {
    t.kind = Kind::End;
  } else if (IsSpace(c.c)) {
    t.kind = Kind::Space;
    pos_ = SkipSpace(pos_);
  } else if (c.c == '"' || c.c == '\'') {
    String(t);
  } else if (c.c == ')') {
    t.kind = Kind::Close;
    ++pos_;
  } else if (IsDigit(c.c) || ((c.c == '+' || c.c == '-' || c.c == '.') && StartsNumber(pos_))) {
    pos_ = Numeric(pos_);
  } else if (c.c == '-' && At(pos_ + 1).c == '-' && At(pos_ + 2).c == '>') {
    pos_ += 3;  // -->
  } else if (StartsName(pos_)) {
    NameLike(t);
  } else if (c.c == '#' && (IsNameChar(At(pos_ + 1).c) || IsEscape(pos_ + 1))) {
    std::string name;
    pos_ = Name(pos_ + 1, name);
  } else if (c.c == '@' && StartsName(pos_ + 1)) {
    std::string name;
    pos_ = Name(pos_ + 1, name);
    if (IsNamed(name, "import")) t.kind = Kind::Import;
  } else if (c.c == '<' && StartsCdo(pos_)) {
    pos_ += 4;  // <!--, whose "--" would otherwise start a name
  } else {
    pos_ += c.size;  // a delimiter or punctuation
  }
  t.end = pos_;
  return t;
}

}  // namespace

std::vector<CssUrl> FindCssUrls(std::string_view css) {
  return FindCssUrlsInPiece(css, {}, false).urls;
}

namespace {

// FindCssUrlsInPiece, with more as kMore.
template <bool kMore>
CssPiece ReadPiece(std::string_view css, CssReading from) {
  constexpr bool more = kMore;
  CssPiece piece;
  std::vector<CssUrl>& urls = piece.urls;
  Tokenizer<kMore> tokenizer(css, from.in_comment);
  // The token after @import and white space names a stylesheet, not a resource.
  bool after_import = false;
  // A url( function so far holds: nothing but white space (Open), then one string (Held).
  enum class Function { None, Open, Held } function = Function::None;
  CssUrl held;
  bool held_skipped = false;
  // The last point between tokens where nothing was pending, and the references found by then:
  // where a piece that ends in an unfinished token stops.
  std::size_t safe = 0, safe_urls = 0;
  for (;;) {
    const bool pending = after_import || function != Function::None;
    if (!pending) {
      safe = tokenizer.pos();
      safe_urls = urls.size();
    }
    Token t = tokenizer.Next();
    if (more && tokenizer.touched_end()) {
      if (!pending && tokenizer.comment_cut()) {
        // A long comment need not be kept: the next piece starts inside it, at its last byte.
        piece.done = std::max(*tokenizer.comment_cut(), css.empty() ? 0 : css.size() - 1);
        piece.next.in_comment = true;
      } else {
        piece.done = safe;
        piece.next.in_comment = safe == 0 && from.in_comment;  // back where this piece began
        urls.resize(safe_urls);
      }
      return piece;
    }
    if (t.kind == Kind::End) break;
    if (t.kind == Kind::Space) continue;
    const bool skipped = after_import;
    after_import = false;
    switch (t.kind) {
      case Kind::Url:
        if (!skipped) urls.push_back({t.begin, t.end, std::move(t.value)});
        function = Function::None;
        break;
      case Kind::UrlFunction:
        function = Function::Open;
        held = {t.begin, 0, {}};
        held_skipped = skipped;
        break;
      case Kind::String:
        if (function == Function::Open) {
          function = Function::Held;
          held.value = std::move(t.value);
        } else {
          function = Function::None;
        }
        break;
      case Kind::Close:
        if (function == Function::Held && !held_skipped) {
          held.end = t.end;
          urls.push_back(std::move(held));
        }
        function = Function::None;
        break;
      case Kind::Import:
        after_import = true;
        function = Function::None;
        break;
      default:
        function = Function::None;
        break;
    }
  }
  piece.done = css.size();
  return piece;
}

}  // namespace

CssPiece FindCssUrlsInPiece(std::string_view css, CssReading from, bool more) {
  return more ? ReadPiece<true>(css, from) : ReadPiece<false>(css, from);
}

std::string CssIdentifierValue(std::string_view name) {
  return Tokenizer<false>(name, false).LeadingName();
}

std::string CssUrlText(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "url(\"";
  out.reserve(value.size() + 8);
  const auto plain = [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return !(b == '"' || b == '\\' || b < 0x20 || b == 0x7F);
  };
  for (std::size_t at = 0; at < value.size();) {
    // The runs that need no escape (a whole Base64 URI) go in at once.
    const auto from = value.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t run =
        static_cast<std::size_t>(std::find_if_not(from, value.end(), plain) - value.begin());
    out.append(value, at, run - at);
    if (run == value.size()) break;
    // The space ends the escape, so that a hex digit or a space after it stays itself.
    const auto b = static_cast<unsigned char>(value[run]);
    out += '\\';
    if (b >= 0x10) out += kHex[b >> 4];
    out += kHex[b & 0xF];
    out += ' ';
    at = run + 1;
  }
  out += "\")";
  return out;
}

}  // namespace content
