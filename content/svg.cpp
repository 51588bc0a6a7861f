#include "content/svg.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace content {
namespace {

using View = std::string_view;

// True for the whitespace of XML.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True for a byte that can start an XML name (any byte of a character beyond ASCII can).
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// True for a byte that can follow in an XML name.
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// True for a character XML 1.0 allows in a document.
bool IsXmlChar(std::uint32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// True when a and b differ at most in the case of their ASCII letters.
bool EqualsNoCase(View a, View b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// True when s is UTF-8 made only of characters XML allows.
bool AllXmlChars(View s) {
  for (std::size_t i = 0; i < s.size();) {
    // ASCII, nearly all of an SVG, is its own character: no call for it.
    if (const auto b = static_cast<unsigned char>(s[i]); b < 0x80) {
      if (!IsXmlChar(b)) return false;
      ++i;
      continue;
    }
    const std::optional<char32_t> c = platform::NextUtf8(s, i);
    if (!c || !IsXmlChar(*c)) return false;
  }
  return true;
}

// The end of the XML name that starts at s[at] (at itself when none does).
std::size_t NameEnd(View s, std::size_t at) {
  if (at >= s.size() || !IsNameStart(static_cast<unsigned char>(s[at]))) return at;
  while (at < s.size() && IsNameChar(static_cast<unsigned char>(s[at]))) ++at;
  return at;
}

// The first position from s[at] on that holds no whitespace.
std::size_t SkipSpace(View s, std::size_t at) {
  while (at < s.size() && IsSpace(s[at])) ++at;
  return at;
}

// True when the '&' at s[at] starts a reference to a character or to one of the five predefined
// entities; at then moves past its ';'.
bool SkipReference(View s, std::size_t& at) {
  std::size_t i = at + 1;
  const std::size_t n = s.size();
  if (i < n && s[i] == '#') {
    ++i;
    const bool hex = i < n && s[i] == 'x';
    if (hex) ++i;
    std::uint32_t code = 0;
    const std::size_t first = i;
    for (; i < n && s[i] != ';'; ++i) {
      const int digit = platform::HexDigitValue(s[i]);
      if (digit < 0 || digit >= (hex ? 16 : 10)) return false;
      code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      if (code > 0x10FFFF) return false;
    }
    if (i >= n || i == first || !IsXmlChar(code)) return false;
    at = i + 1;
    return true;
  }
  const std::size_t end = NameEnd(s, i);
  if (end >= n || s[end] != ';') return false;
  const View name = s.substr(i, end - i);
  if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos") {
    return false;
  }
  at = end + 1;
  return true;
}

// True when every '&' of s starts a reference and s holds no '<' (an attribute's value) or no
// "]]>" (text).
bool ReferencesWhole(View s) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      ++i;
    } else if (!SkipReference(s, i)) {
      return false;
    }
  }
  return true;
}

// The elements whose text is shown or run, where whitespace can matter.
bool KeepsSpace(View name) {
  const std::size_t colon = name.rfind(':');
  const View local = colon == View::npos ? name : name.substr(colon + 1);
  static constexpr View kNames[] = {"text",     "tspan",    "textPath", "tref",    "altGlyph",
                                    "flowRoot", "flowPara", "flowSpan", "flowDiv", "flowRegion",
                                    "title",    "desc",     "style",    "script",  "foreignObject"};
  return std::find(std::begin(kNames), std::end(kNames), local) != std::end(kNames);
}

struct Attribute {
  View name, value;
};

// What the tokenizer finds, in order.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual void ByteOrderMark() = 0;
  // The XML declaration; droppable when it says version 1.0 (and UTF-8, or no encoding).
  virtual void Declaration(View raw, bool droppable) = 0;
  virtual void Doctype(View raw) = 0;
  virtual void Instruction(View raw) = 0;
  virtual void Comment(View raw) = 0;
  virtual void CData(View body) = 0;  // between <![CDATA[ and ]]>
  // Character data inside the root element, references as they are.
  virtual void Text(View raw, bool keep_space) = 0;
  virtual void StartTag(View name, std::span<const Attribute> attributes, bool empty) = 0;
  virtual void EndTag(View name) = 0;
};

// Reads the XML declaration's pseudo-attributes (from just after "<?xml" to its "?>"): false
// when it is not one or names an encoding other than UTF-8; droppable when it says version 1.0.
bool ReadDeclaration(View body, bool& droppable) {
  droppable = false;
  bool first = true;
  for (std::size_t i = 0;;) {
    const std::size_t name_at = SkipSpace(body, i);
    if (name_at == body.size()) return !first;
    if (name_at == i) return false;
    const std::size_t name_end = NameEnd(body, name_at);
    const View name = body.substr(name_at, name_end - name_at);
    std::size_t at = SkipSpace(body, name_end);
    if (at >= body.size() || body[at] != '=') return false;
    at = SkipSpace(body, at + 1);
    if (at >= body.size() || (body[at] != '"' && body[at] != '\'')) return false;
    const std::size_t close = body.find(body[at], at + 1);
    if (close == View::npos) return false;
    const View value = body.substr(at + 1, close - at - 1);
    if (first) {
      if (name != "version") return false;
      droppable = value == "1.0";
    } else if (name == "encoding") {
      if (!EqualsNoCase(value, "utf-8")) return false;
    } else if (name != "standalone") {
      return false;
    }
    first = false;
    i = close + 1;
  }
}

// Reads s, telling the handler what it finds; false when s is not well-formed XML as far as
// this reading goes (or is left alone for its DOCTYPE or encoding).
bool Tokenize(View s, Handler& handler) {
  if (!AllXmlChars(s)) return false;
  const std::size_t n = s.size();
  std::size_t at = 0;
  if (s.starts_with("\xEF\xBB\xBF")) {
    handler.ByteOrderMark();
    at = 3;
  }
  if (s.substr(at).starts_with("<?xml") && at + 5 < n && IsSpace(s[at + 5])) {
    const std::size_t end = s.find("?>", at);
    bool droppable = false;
    if (end == View::npos || !ReadDeclaration(s.substr(at + 5, end - at - 5), droppable)) {
      return false;
    }
    handler.Declaration(s.substr(at, end + 2 - at), droppable);
    at = end + 2;
  }

  std::vector<std::pair<View, bool>> open;  // the open elements: name, keeps its whitespace
  std::vector<Attribute> attributes;
  std::vector<View> names;
  bool root_seen = false, doctype_seen = false;
  while (at < n) {
    if (s[at] != '<') {
      std::size_t end = s.find('<', at);
      if (end == View::npos) end = n;
      const View text = s.substr(at, end - at);
      if (open.empty()) {
        if (SkipSpace(text, 0) != text.size()) return false;
      } else {
        if (text.find("]]>") != View::npos || !ReferencesWhole(text)) return false;
        handler.Text(text, open.back().second);
      }
      at = end;
      continue;
    }
    const View rest = s.substr(at);
    if (rest.starts_with("<!--")) {
      // The first "--" ends the comment, and must be followed by '>'.
      const std::size_t end = s.find("--", at + 4);
      if (end == View::npos || end + 2 >= n || s[end + 2] != '>') return false;
      handler.Comment(s.substr(at, end + 3 - at));
      at = end + 3;
    } else if (rest.starts_with("<![CDATA[")) {
      const std::size_t end = s.find("]]>", at + 9);
      if (open.empty() || end == View::npos) return false;
      handler.CData(s.substr(at + 9, end - at - 9));
      at = end + 3;
    } else if (rest.starts_with("<!DOCTYPE")) {
      std::size_t i = at + 9;
      if (root_seen || doctype_seen || i >= n || !IsSpace(s[i])) return false;
      char quote = 0;
      for (; i < n; ++i) {
        const char c = s[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '[') {
          return false;  // an internal subset: its entities may stand for anything
        } else if (c == '>') {
          break;
        }
      }
      if (i >= n) return false;
      handler.Doctype(s.substr(at, i + 1 - at));
      doctype_seen = true;
      at = i + 1;
    } else if (rest.starts_with("<?")) {
      const std::size_t name_end = NameEnd(s, at + 2);
      const std::size_t end = s.find("?>", name_end);
      if (name_end == at + 2 || EqualsNoCase(s.substr(at + 2, name_end - at - 2), "xml") ||
          end == View::npos || (end != name_end && !IsSpace(s[name_end]))) {
        return false;
      }
      handler.Instruction(s.substr(at, end + 2 - at));
      at = end + 2;
    } else if (rest.starts_with("</")) {
      const std::size_t name_end = NameEnd(s, at + 2);
      const std::size_t close = SkipSpace(s, name_end);
      if (open.empty() || s.substr(at + 2, name_end - at - 2) != open.back().first || close >= n ||
          s[close] != '>') {
        return false;
      }
      handler.EndTag(open.back().first);
      open.pop_back();
      at = close + 1;
    } else {
      if (root_seen && open.empty()) return false;  // a second root
      std::size_t i = NameEnd(s, at + 1);
      if (i == at + 1) return false;
      const View name = s.substr(at + 1, i - at - 1);
      attributes.clear();
      bool empty = false;
      for (;;) {
        const std::size_t space_at = i;
        i = SkipSpace(s, i);
        if (i >= n) return false;
        if (s[i] == '>') {
          ++i;
          break;
        }
        if (s[i] == '/') {
          if (i + 1 >= n || s[i + 1] != '>') return false;
          empty = true;
          i += 2;
          break;
        }
        const std::size_t name_end = NameEnd(s, i);
        if (i == space_at || name_end == i) return false;
        const View attribute = s.substr(i, name_end - i);
        i = SkipSpace(s, name_end);
        if (i >= n || s[i] != '=') return false;
        i = SkipSpace(s, i + 1);
        if (i >= n || (s[i] != '"' && s[i] != '\'')) return false;
        const std::size_t close = s.find(s[i], i + 1);
        if (close == View::npos) return false;
        const View value = s.substr(i + 1, close - i - 1);
        if (value.find('<') != View::npos || !ReferencesWhole(value)) return false;
        attributes.push_back({attribute, value});
        i = close + 1;
      }
      names.clear();
      bool preserve = false;
      for (const Attribute& a : attributes) {
        names.push_back(a.name);
        if (a.name == "xml:space" && a.value == "preserve") preserve = true;
      }
      std::sort(names.begin(), names.end());
      if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
      const bool keep = (!open.empty() && open.back().second) || KeepsSpace(name) || preserve;
      root_seen = true;
      handler.StartTag(name, attributes, empty);
      if (!empty) open.emplace_back(name, keep);
      at = i;
    }
  }
  return root_seen && open.empty();
}

// Writes the minified text, never past its room.
class Minifier final : public Handler {
 public:
  Minifier(std::uint8_t* out, std::size_t room) : out_(out), room_(room) {}

  // The length written; nothing when it would not fit.
  std::optional<std::size_t> length() const {
    if (overflow_) return std::nullopt;
    return at_;
  }

  void ByteOrderMark() override { Put("\xEF\xBB\xBF"); }
  void Declaration(View raw, bool droppable) override {
    if (!droppable) Put(raw);
  }
  void Doctype(View raw) override { Put(raw); }
  void Instruction(View raw) override {
    EndRun();
    Put(raw);
  }
  void Comment(View raw) override {
    // Kept only where dropping it could make "]]>" of the text around it.
    if (at_ > 0 && !overflow_ && out_[at_ - 1] == ']') Put(raw);
  }
  void CData(View body) override {
    EndRun();
    Put("<![CDATA[");
    PutLines(body, '\n');
    Put("]]>");
  }
  void Text(View raw, bool keep_space) override {
    if (keep_space) {
      PutLines(raw, '\n');
      return;
    }
    for (const char c : raw) {
      if (IsSpace(c)) {
        space_ = true;
        continue;
      }
      if (space_) Put(" ");
      space_ = false;
      text_ = true;
      Put(View(&c, 1));
    }
  }
  void StartTag(View name, std::span<const Attribute> attributes, bool empty) override {
    EndRun();
    Put("<");
    Put(name);
    for (const Attribute& a : attributes) {
      // Single quotes unless the value holds one (then it holds no double quote).
      const View quote = a.value.find('\'') == View::npos ? "'" : "\"";
      Put(" ");
      Put(a.name);
      Put("=");
      Put(quote);
      PutLines(a.value, ' ');
      Put(quote);
    }
    Put(empty ? "/>" : ">");
  }
  void EndTag(View name) override {
    EndRun();
    Put("</");
    Put(name);
    Put(">");
  }

 private:
  void Put(View text) {
    if (overflow_ || text.size() > room_ - at_) {
      overflow_ = true;
      return;
    }
    std::copy(text.begin(), text.end(), out_ + at_);
    at_ += text.size();
  }
  // Writes text with its line ends as a parser reads them: CR LF and a lone CR as LF, and then
  // (in an attribute's value, `line_end` a space) every LF and tab as line_end.
  void PutLines(View text, char line_end) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      if (c == '\r' || c == '\n' || (line_end == ' ' && c == '\t')) c = line_end;
      Put(View(&c, 1));
    }
  }
  // The end of a run of text: a whitespace run at its end becomes a space, unless the run is
  // blank.
  void EndRun() {
    if (space_ && text_) Put(" ");
    space_ = text_ = false;
  }

  std::uint8_t* const out_;
  const std::size_t room_;
  std::size_t at_ = 0;
  bool overflow_ = false;
  bool space_ = false;  // the run of text has whitespace not yet written
  bool text_ = false;   // the run of text has more than whitespace
};

// Builds SvgOutline's string: each piece as a kind letter, its length, ':' and its text.
class Outline final : public Handler {
 public:
  std::string Take() {
    Flush();
    return std::move(out_);
  }

  void ByteOrderMark() override {}
  void Declaration(View, bool) override {}
  void Doctype(View raw) override { Piece('D', raw); }
  void Instruction(View raw) override {
    Flush();
    Piece('P', raw);
  }
  void Comment(View) override {}
  void CData(View body) override {
    Flush();
    Piece('C', Lines(body, '\n'));
  }
  void Text(View raw, bool keep_space) override {
    keep_ = keep_space;
    text_ += keep_space ? Lines(raw, '\n') : std::string(raw);
  }
  void StartTag(View name, std::span<const Attribute> attributes, bool empty) override {
    Flush();
    Piece('<', name);
    for (const Attribute& a : attributes) {
      Piece('A', a.name);
      Piece('=', Lines(a.value, ' '));
    }
    if (empty) Piece('/', name);
  }
  void EndTag(View name) override {
    Flush();
    Piece('/', name);
  }

 private:
  static std::string Lines(View text, char line_end) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      if (c == '\r' || c == '\n' || (line_end == ' ' && c == '\t')) c = line_end;
      lines += c;
    }
    return lines;
  }
  void Piece(char kind, View text) {
    out_ += kind;
    out_ += std::to_string(text.size());
    out_ += ':';
    out_ += text;
  }
  void Flush() {
    if (keep_) {
      if (!text_.empty()) Piece('V', text_);
    } else {
      std::string words;
      for (std::size_t i = 0; i < text_.size();) {
        if (IsSpace(text_[i])) {
          ++i;
          continue;
        }
        if (!words.empty()) words += ' ';
        while (i < text_.size() && !IsSpace(text_[i])) words += text_[i++];
      }
      if (!words.empty()) Piece('T', words);
    }
    text_.clear();
    keep_ = false;
  }

  std::string out_;
  std::string text_;  // the run of text so far
  bool keep_ = false;
};

}  // namespace

std::optional<std::size_t> MinifySvg(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  Minifier minifier(out, n);
  if (!Tokenize(View(reinterpret_cast<const char*>(in), n), minifier)) return std::nullopt;
  return minifier.length();
}

std::optional<std::string> SvgOutline(const std::uint8_t* in, std::size_t n) {
  Outline outline;
  if (!Tokenize(View(reinterpret_cast<const char*>(in), n), outline)) return std::nullopt;
  return outline.Take();
}

}  // namespace content
