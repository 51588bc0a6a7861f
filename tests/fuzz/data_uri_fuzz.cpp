// The data URI decoder on any input, fed whole and in pieces of every size the input picks:
// both give what a plain reference, written from the rules in content/data_uri.h (the form's
// escapes, then the URL as the fetch standard reads it) and working on the whole input at once,
// gives (the bytes, or the same refusal at the same offset); made apart as the parallel read
// makes a long URI's plain Base64, it gives what it gives fed whole. And the stream decoder on
// every kernel this CPU runs gives what the plain kernel gives, in both modes, into another buffer
// and (strict) in place.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/data_uri.h"
#include "content/html_refs.h"
#include "encoder/stream.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

using convert::Message;

struct Result {
  std::string bytes;
  std::optional<Message> refusal;
  std::string argument;
  bool operator==(const Result&) const = default;
};

Result Refused(Message m, std::size_t at) {
  return {{}, m, std::to_string(at)};
}
Result Refused(Message m, std::string argument = {}) {
  return {{}, m, std::move(argument)};
}

const std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool Space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
int Value(char c) {
  const std::size_t v = kAlphabet.find(c);
  return v == std::string_view::npos ? -1 : static_cast<int>(v);
}
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes with the offset in the input that each comes from.
struct Text {
  std::string bytes;
  std::vector<std::size_t> at;
  void Add(char c, std::size_t offset) {
    bytes += c;
    at.push_back(offset);
  }
};

// The WHATWG's forgiving Base64 of a body: the white space removed, one or two "=" at the end of
// a length that divides by 4 removed, then any other byte outside the alphabet refused, then a
// length leaving 1 refused.
Result ForgivingBase64(const Text& body) {
  std::string kept;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < body.bytes.size(); ++i) {
    if (!Space(body.bytes[i])) {
      kept += body.bytes[i];
      at.push_back(body.at[i]);
    }
  }
  std::size_t n = kept.size();
  if (n % 4 == 0 && n > 0 && kept[n - 1] == '=') n -= (n >= 2 && kept[n - 2] == '=') ? 2 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (Value(kept[i]) < 0) return Refused(Message::BadByte, at[i]);
  }
  for (std::size_t i = n; i < kept.size(); ++i) {
    if (kept[i] != '=') return Refused(Message::BadByte, at[i]);
  }
  if (n % 4 == 1) return Refused(Message::LoneCharacter, at[n - 1]);
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    bits = bits << 6 | static_cast<unsigned>(Value(kept[i]));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return {out, std::nullopt, {}};
}

// The body percent-decoded: each byte an escape gives comes from the escape's '%'.
Text PercentDecode(const Text& body) {
  Text out;
  const std::string& b = body.bytes;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '%' && i + 2 < b.size() && Hex(b[i + 1]) >= 0 && Hex(b[i + 2]) >= 0) {
      out.Add(static_cast<char>(Hex(b[i + 1]) * 16 + Hex(b[i + 2])), body.at[i]);
      i += 2;
    } else {
      out.Add(b[i], body.at[i]);
    }
  }
  return out;
}

void AddUtf8(std::uint32_t c, std::size_t at, Text& out) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string utf8;
  platform::AppendUtf8(c, utf8);
  for (const char b : utf8) out.Add(b, at);
}

// The URL inside a CSS url(...) or string from in[p] on, its escapes undone, up to the unescaped
// close; false when the input ends first. bad_at: where an unquoted url holds an escaped newline.
bool CssUrl(std::string_view in, std::size_t& p, char close, bool quoted, Text& url,
            std::optional<std::size_t>& bad_at) {
  for (; p < in.size(); ++p) {
    const char c = in[p];
    if (c == close) return true;
    if (c != '\\') {
      url.Add(c, p);
      continue;
    }
    const std::size_t escape = p++;
    if (p == in.size()) return false;
    if (Hex(in[p]) >= 0) {
      std::uint32_t value = 0;
      int digits = 0;
      for (; p < in.size() && Hex(in[p]) >= 0 && digits < 6; ++p, ++digits) {
        value = value * 16 + static_cast<std::uint32_t>(Hex(in[p]));
      }
      AddUtf8(value, escape, url);
      if (p < in.size() && Space(in[p])) continue;  // taken with the escape
      --p;
    } else if (in[p] == '\n' || in[p] == '\r' || in[p] == '\f') {
      if (!quoted && !bad_at) bad_at = escape;
    } else {
      url.Add(in[p], escape);
    }
  }
  return false;
}

// The URL of an HTML attribute value in[p, close), its character references decoded.
Text HtmlUrl(std::string_view value, std::size_t base) {
  Text url;
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      url.Add(value[i], base + i);
      ++i;
      continue;
    }
    std::string decoded;
    const std::size_t next = content::AppendAttributeReference(value, i, decoded);
    for (const char b : decoded) url.Add(b, base + i);
    i = next;
  }
  return url;
}

// The whole input at once. The second value is false where the reference cannot tell the
// decoder's refusal exactly (a Base64 URI with no closing character, or with an unquoted url's
// bad escape, after a bad byte: the decoder, reading forwards, may refuse at the bad byte before
// it knows).
std::pair<Result, bool> Reference(std::string_view in) {
  std::string low(in);
  for (char& c : low) c = Lower(c);
  std::size_t p = 0;
  while (p < in.size() && Space(in[p])) ++p;
  char close = 0;
  bool paren = false, tag = false, css = false, quoted = false;
  const std::string_view rest = std::string_view(low).substr(p);
  const auto starts = [&](std::string_view s, std::size_t from) {
    return std::string_view(low).substr(from).starts_with(s);
  };
  if (rest.starts_with("data:")) {
    p += 5;
  } else if (rest.starts_with("url(")) {
    p += 4;
    css = true;
    if (p < in.size() && (in[p] == '"' || in[p] == '\'')) {
      close = in[p++];
      paren = quoted = true;
    } else {
      close = ')';
    }
    if (!starts("data:", p)) return {Refused(Message::NotDataUri), true};
    p += 5;
  } else {
    if (rest.starts_with("<img")) {
      p += 4;
      if (p >= in.size() || !Space(in[p])) return {Refused(Message::NotDataUri), true};
      while (p < in.size() && Space(in[p])) ++p;
      tag = true;
    }
    if (!starts("src=", p) || p + 4 >= in.size() || (in[p + 4] != '"' && in[p + 4] != '\'')) {
      return {Refused(Message::NotDataUri), true};
    }
    close = in[p + 4];
    p += 5;
    if (!starts("data:", p)) return {Refused(Message::NotDataUri), true};
    p += 5;
  }

  // The URL after "data:", and whether the input holds its end.
  Text raw;
  bool closed = true;
  std::optional<std::size_t> bad_escape;
  if (close == 0) {
    for (; p < in.size(); ++p) raw.Add(in[p], p);
  } else if (css) {
    closed = CssUrl(in, p, close, quoted, raw, bad_escape);
  } else {
    const std::size_t end = in.find(close, p);
    closed = end != std::string_view::npos;
    raw = HtmlUrl(in.substr(p, closed ? end - p : std::string_view::npos), p);
    p = closed ? end : in.size();
  }
  // Tabs and line breaks dropped; controls and spaces at the end dropped.
  Text url;
  for (std::size_t i = 0; i < raw.bytes.size(); ++i) {
    const char c = raw.bytes[i];
    if (c != '\t' && c != '\n' && c != '\r') url.Add(c, raw.at[i]);
  }

  // The header, up to the first comma (255 bytes at most, no fragment before it).
  std::size_t comma = 0;
  for (;; ++comma) {
    const bool ended = comma == url.bytes.size();
    if (!ended && url.bytes[comma] == ',') break;
    if (ended || url.bytes[comma] == '#' || comma == 255) {
      if (bad_escape && (ended || url.at[comma] > *bad_escape)) {
        return {Refused(Message::BadByte, *bad_escape), true};
      }
      return {Refused(Message::NotDataUri), true};
    }
  }
  std::string header = url.bytes.substr(0, comma);
  while (header.ends_with(' ')) header.pop_back();
  for (char& c : header) c = Lower(c);
  bool base64 = header.ends_with("base64");
  if (base64) {
    header.resize(header.size() - 6);
    while (header.ends_with(' ')) header.pop_back();
    base64 = header.ends_with(';');
  }
  if (bad_escape) return {Refused(Message::BadByte, *bad_escape), !base64};
  if (!closed) return {Refused(Message::Unclosed, std::string(1, close)), !base64};

  // The body: up to the fragment, controls and spaces at its end dropped.
  Text body;
  for (std::size_t i = comma + 1; i < url.bytes.size() && url.bytes[i] != '#'; ++i) {
    body.Add(url.bytes[i], url.at[i]);
  }
  const bool fragment = body.bytes.size() + comma + 1 < url.bytes.size();
  if (!fragment) {
    while (!body.bytes.empty() && static_cast<unsigned char>(body.bytes.back()) <= 0x20) {
      body.bytes.pop_back();
      body.at.pop_back();
    }
  }
  const Text decoded = PercentDecode(body);
  Result result = base64 ? ForgivingBase64(decoded) : Result{decoded.bytes, {}, {}};
  if (result.refusal) return {result, true};
  std::size_t q = close == 0 ? in.size() : p + 1;
  if (paren) {
    while (q < in.size() && Space(in[q])) ++q;
    if (q == in.size()) return {Refused(Message::Unclosed, ")"), true};
    if (in[q] != ')') return {Refused(Message::BadByte, q), true};
    ++q;
  }
  if (tag) {
    while (q < in.size() && in[q] != '>') {
      if (in[q] == '<') return {Refused(Message::BadByte, q), true};
      ++q;
    }
    if (q == in.size()) return {Refused(Message::Unclosed, ">"), true};
    ++q;
  }
  for (; q < in.size(); ++q) {
    if (!Space(in[q])) return {Refused(Message::BadByte, q), true};
  }
  return {result, true};
}

class Collect final : public convert::Sink {
 public:
  void Begin(const convert::Format&, std::optional<std::uint64_t>) override {}
  std::uint8_t* Room(std::size_t n) override {
    FUZZ_CHECK(n <= kMostRoom);
    room_.assign(n, 0);
    return room_.data();
  }
  void Filled(std::size_t n) override {
    FUZZ_CHECK(n <= room_.size());
    bytes.append(room_.begin(), room_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void End() override {}
  std::string bytes;

 private:
  std::vector<std::uint8_t> room_;
};

// Decodes the input in pieces of the sizes step gives in turn (0: whole).
Result Decode(std::string_view in, unsigned step) {
  Collect sink;
  content::DataUriDecoder decoder;
  try {
    decoder.Start(reinterpret_cast<const std::uint8_t*>(in.data()), in.size(), in.size(), sink);
    unsigned seed = step;
    for (std::size_t at = 0; at < in.size();) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t n = step == 0 ? in.size() : 1 + (seed >> 16) % (2 * step);
      const std::size_t piece = std::min(n, in.size() - at);
      decoder.Feed(reinterpret_cast<const std::uint8_t*>(in.data()) + at, piece, sink);
      at += piece;
    }
    decoder.Finish(sink);
  } catch (const convert::Refusal& refusal) {
    return {{}, refusal.message, refusal.argument};
  }
  return {sink.bytes, std::nullopt, {}};
}

// Decodes the input as the parallel read does: `first` bytes through Feed, then pieces of
// `piece` bytes (a multiple of 4), the plain stretch of each made apart by Plain before any of
// them is fed, and used where the decoder, in order, is at a group's start when it gets there.
Result DecodeApart(std::string_view in, std::size_t first, std::size_t piece) {
  Collect sink;
  content::DataUriDecoder decoder;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(in.data());
  try {
    decoder.Start(bytes, in.size(), in.size(), sink);
    first = std::min(first, in.size());
    decoder.Feed(bytes, first, sink);
    const std::size_t phase = decoder.PlainAt().value_or(0);
    struct Made {
      std::optional<convert::Transform::Stretch> stretch;
      std::vector<std::uint8_t> text;
    };
    std::vector<Made> made;
    for (std::size_t at = first; at < in.size(); at += piece) {
      const std::size_t n = std::min(piece, in.size() - at);
      Made m;
      m.text.resize(encoder::DecodeRoom(n));
      m.stretch = decoder.Plain(bytes + at, n, phase, m.text.data());
      made.push_back(std::move(m));
    }
    bool plain = true;
    for (std::size_t k = 0, at = first; at < in.size(); ++k, at += piece) {
      const std::size_t n = std::min(piece, in.size() - at);
      std::size_t done = 0;
      bool used = false;
      if (const auto& s = made[k].stretch; plain && s) {
        decoder.Feed(bytes + at, s->begin, sink);
        done = s->begin;
        if (decoder.PlainAt() == std::optional<std::size_t>(0)) {
          decoder.SkipPlain(s->end - s->begin);
          done = s->end;
          std::copy_n(made[k].text.data(), s->size, sink.Room(s->size));
          sink.Filled(s->size);
          used = true;
        }
      }
      decoder.Feed(bytes + at + done, n - done, sink);
      plain = used;
    }
    decoder.Finish(sink);
  } catch (const convert::Refusal& refusal) {
    return {{}, refusal.message, refusal.argument};
  }
  return {sink.bytes, std::nullopt, {}};
}

// What one kernel's stream decoder makes of the input, as one run and its final step.
struct Decoded {
  encoder::DecodeStatus status, final_status;
  std::size_t read;
  std::uint64_t at, final_at;
  std::string bytes;
  bool operator==(const Decoded&) const = default;
};

// Decodes data[0..size) with the kernel, out of place, or in place (strict only).
Decoded StreamDecode(const encoder::Kernel& kernel, encoder::DecodeMode mode,
                     const std::uint8_t* data, std::size_t size, bool in_place) {
  std::vector<std::uint8_t> text(data, data + size);
  std::vector<std::uint8_t> room(encoder::DecodeRoom(size) + 3);
  std::uint8_t* out = in_place ? text.data() : room.data();
  encoder::DecodeState state;
  encoder::DecodeInit(state, mode, kernel);
  const encoder::DecodeResult r = encoder::Decode(state, text.data(), size, out);
  Decoded d{r.status, encoder::DecodeStatus::Ok, r.read, r.at, 0, {}};
  d.bytes.assign(out, out + r.written);
  if (r.status == encoder::DecodeStatus::Ok || r.status == encoder::DecodeStatus::Stopped) {
    std::uint8_t last[3];
    const encoder::DecodeResult f = encoder::DecodeFinal(state, last);
    d.final_status = f.status;
    d.final_at = f.at;
    d.bytes.append(last, last + f.written);
  }
  return d;
}

void CheckKernels(const std::uint8_t* data, std::size_t size) {
  const std::vector<const encoder::Kernel*> kernels = encoder::SupportedKernels();
  for (const encoder::DecodeMode mode :
       {encoder::DecodeMode::Strict, encoder::DecodeMode::Forgiving}) {
    const Decoded plain = StreamDecode(*kernels.front(), mode, data, size, false);
    for (const encoder::Kernel* k : kernels) {
      FUZZ_CHECK(StreamDecode(*k, mode, data, size, false) == plain);
      if (mode == encoder::DecodeMode::Strict) {
        FUZZ_CHECK(StreamDecode(*k, mode, data, size, true) == plain);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = fuzz::Bytes(data, size);
  const auto [want, exact] = Reference(in);
  for (const unsigned step : {0u, 1u, 3u, 17u}) {
    const Result got = Decode(in, step);
    if (exact) {
      FUZZ_CHECK(got == want);
    } else {
      FUZZ_CHECK(got.refusal == Message::Unclosed || got.refusal == Message::BadByte);
    }
  }
  // Made apart, the same as fed whole, whatever the piece boundaries.
  const Result whole = Decode(in, 0);
  for (const auto& [first, piece] :
       {std::pair<std::size_t, std::size_t>{13, 8}, {14, 12}, {15, 4}, {16, 20}, {size / 2, 16}}) {
    FUZZ_CHECK(DecodeApart(in, first, piece) == whole);
  }
  CheckKernels(data, size);
  return 0;
}
