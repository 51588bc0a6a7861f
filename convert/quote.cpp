#include "convert/quote.h"

#include <cstdint>
#include <vector>

namespace convert {
namespace {

// One character of the name: its bytes, and whether it is shown as they are.
struct Unit {
  std::size_t at = 0;
  std::size_t size = 1;
  bool printable = true;
  bool surrogate = false;  // an unpaired UTF-16 surrogate, in the three bytes UTF-8 would give it
};

bool Continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at name[at] (1 to 4) and its code point; 0
// when the bytes there are not one.
std::size_t DecodeAt(std::string_view name, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (name.size() - at < size) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (!Continuation(byte(i))) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return size;
}

// False for what a terminal may act on or show as a line break, and for the noncharacters.
bool Printable(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
  if (code == 0x2028 || code == 0x2029) return false;
  if (code >= 0xFDD0 && code <= 0xFDEF) return false;
  return (code & 0xFFFE) != 0xFFFE;
}

// True when name[at] starts the three bytes UTF-8's pattern gives a surrogate (ED A0..BF 80..BF),
// which no well-formed UTF-8 holds.
bool SurrogateAt(std::string_view name, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
  return name.size() - at >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF &&
         Continuation(byte(2));
}

// The name's characters; with `surrogates`, a surrogate's three bytes are one character (a
// UTF-16 name's unpaired one), else three bytes that are not UTF-8.
std::vector<Unit> Units(std::string_view name, bool surrogates) {
  std::vector<Unit> units;
  for (std::size_t at = 0; at < name.size();) {
    if (surrogates && SurrogateAt(name, at)) {
      units.push_back(Unit{at, 3, false, true});
      at += 3;
      continue;
    }
    char32_t code = 0;
    const std::size_t size = DecodeAt(name, at, code);
    units.push_back(size == 0 ? Unit{at, 1, false} : Unit{at, size, Printable(code)});
    at += size == 0 ? 1 : size;
  }
  return units;
}

// The letter of a C escape for a control character, or 0 for one shown in octal.
char EscapeLetter(unsigned char c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

// How one printable ASCII character at index i of a name of n bytes stands with a shell.
enum class Kind {
  Plain,       // never needs quotes
  Compatible,  // needs quotes, and reads the same between double quotes ("it's")
  Special,     // needs quotes; only single quotes hold it as it is
  Harmless,    // needs no quotes, but is not taken for itself between double quotes
};

Kind KindOf(char c, std::size_t i, std::size_t n) {
  switch (c) {
    case '{':
    case '}':
      if (n != 1) return Kind::Harmless;
      return Kind::Compatible;
    case '#':
    case '~':
      return i == 0 ? Kind::Compatible : Kind::Harmless;
    case ' ':
    case '\'':
      return Kind::Compatible;
    case '!':
    case '"':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '`':
    case '|':
      return Kind::Special;
    default:
      return Kind::Plain;  // letters, digits, %+,-./:]_@
  }
}

// The name quoted; with `surrogates`, a surrogate's three bytes are shown as \uD800 is.
std::string Quote(std::string_view name, Quoting quoting, bool surrogates) {
  const std::vector<Unit> units = Units(name, surrogates);
  bool needs_quotes = name.empty() || quoting == Quoting::Always;
  bool has_apostrophe = false;
  bool all_compatible = true;  // every character reads the same between double quotes
  for (const Unit& u : units) {
    if (!u.printable) {
      needs_quotes = true;
      all_compatible = false;
    } else if (u.size == 1) {
      const char c = name[u.at];
      const Kind kind = KindOf(c, u.at, name.size());
      if (kind == Kind::Compatible || kind == Kind::Special) needs_quotes = true;
      if (kind == Kind::Special || kind == Kind::Harmless) all_compatible = false;
      if (c == '\'') has_apostrophe = true;
    }
  }
  if (!needs_quotes) return std::string(name);
  // An apostrophe reads better between double quotes than as '\'', when nothing else there
  // would be taken specially.
  std::string out;
  if (has_apostrophe && all_compatible) {
    out.reserve(name.size() + 2);
    out.append(1, '"').append(name).append(1, '"');
    return out;
  }

  out.push_back('\'');
  bool in_escapes = false;  // within a $'...' run
  for (const Unit& u : units) {
    const std::string_view bytes = name.substr(u.at, u.size);
    if (!u.printable) {
      if (!in_escapes) out += "'$'";
      in_escapes = true;
      if (u.surrogate) {
        const unsigned code = 0xD000u | ((static_cast<unsigned char>(bytes[1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(bytes[2]) & 0x3Fu);
        constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
        continue;
      }
      for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        out += '\\';
        if (const char letter = EscapeLetter(c); letter != 0) {
          out += letter;
        } else {
          out += static_cast<char>('0' + (c >> 6));
          out += static_cast<char>('0' + ((c >> 3) & 7));
          out += static_cast<char>('0' + (c & 7));
        }
      }
      continue;
    }
    if (bytes == "'") {
      out += "'\\''";  // closes whichever quotes are open, then opens plain ones again
    } else {
      if (in_escapes) out += "''";
      out += bytes;
    }
    in_escapes = false;
  }
  out += '\'';
  return out;
}

}  // namespace

std::string QuoteName(std::string_view name, Quoting quoting) {
  return Quote(name, quoting, false);
}

std::string QuoteName(std::u16string_view name, Quoting quoting) {
  // UTF-8, but for an unpaired surrogate the three bytes its code point would have.
  std::string bytes;
  bytes.reserve(name.size() * 3);
  for (std::size_t i = 0; i < name.size(); ++i) {
    char32_t code = name[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (name[++i] - 0xDC00);
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return Quote(bytes, quoting, true);
}

std::string QuoteName(const platform::Path& path, Quoting quoting) {
#ifdef _WIN32
  return QuoteName(std::u16string_view(reinterpret_cast<const char16_t*>(path.native().data()),
                                       path.native().size()),
                   quoting);
#else
  return QuoteName(path.native(), quoting);
#endif
}

}  // namespace convert
