#include "content/data_uri.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "content/html_refs.h"
#include "convert/checks.h"
#include "convert/messages.h"
#include "platform/text.h"

namespace content {
namespace {

using convert::Message;
using convert::Refusal;

// ASCII white space, as the WHATWG counts it: tab, line feed, form feed, carriage return, space.
bool IsSpace(std::uint8_t c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The byte in lower case when it is an ASCII letter, else as it is.
std::uint8_t Lower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// An ASCII letter or digit.
bool IsAlnum(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'z');
}

// What may come before the URI's "data:", lower case, with the byte that closes the URI, what
// follows that byte, and whose escapes the URI is written with.
struct Form {
  std::string_view lead;
  char close;
  bool paren;
  bool tag;
  int wrap;  // DataUriDecoder::Wrap
};
constexpr Form kForms[] = {
    {"data:", 0, false, false, 0},
    {"url(data:", ')', false, false, 1},
    {"url(\"data:", '"', true, false, 2},
    {"url('data:", '\'', true, false, 2},
    {"src=\"data:", '"', false, false, 3},
    {"src='data:", '\'', false, false, 3},
    {"<img src=\"data:", '"', false, true, 3},
    {"<img src='data:", '\'', false, true, 3},
};

[[noreturn]] void Refuse(Message message, std::uint64_t at) {
  throw Refusal{message, std::to_string(at)};
}

[[noreturn]] void NotDataUri() {
  throw Refusal{Message::NotDataUri, {}};
}

// True when the header (the URL's bytes between "data:" and ',') makes the body Base64: with the
// spaces at its ends left out, it ends in ';', perhaps spaces, then "base64" in any case.
bool SaysBase64(std::string_view header) {
  while (header.ends_with(' ')) header.remove_suffix(1);
  if (header.size() < 7) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (Lower(static_cast<std::uint8_t>(header[header.size() - 6 + i])) != "base64"[i]) {
      return false;
    }
  }
  header.remove_suffix(6);
  while (header.ends_with(' ')) header.remove_suffix(1);
  return header.ends_with(';');
}

}  // namespace

void DataUriDecoder::Start(const std::uint8_t* /*in*/, std::size_t /*n*/,
                           std::optional<std::uint64_t> length, convert::Sink& sink) {
  sink.Begin(convert::kDecodedBytes, length);
}

void DataUriDecoder::Feed(const std::uint8_t* in, std::size_t n, convert::Sink& sink) {
  for (std::size_t at = 0; at < n; at += kPiece) Piece(in + at, std::min(kPiece, n - at), sink);
}

void DataUriDecoder::Lead(std::uint8_t c) {
  c = Lower(c);
  // "<img" and "src=" may be apart by any white space; it is kept as one space.
  if (lead_.starts_with("<img") && lead_.size() <= 5 && IsSpace(c)) {
    if (lead_.size() == 4) lead_ += ' ';
    return;
  }
  lead_ += static_cast<char>(c);
  bool maybe = false;
  for (const Form& form : kForms) {
    if (form.lead == lead_) {
      close_ = form.close;
      paren_ = form.paren;
      tag_ = form.tag;
      wrap_ = static_cast<Wrap>(form.wrap);
      stage_ = Stage::Header;
      return;
    }
    if (form.lead.starts_with(lead_)) maybe = true;
  }
  if (!maybe) NotDataUri();
}

void DataUriDecoder::Raw(std::uint8_t c, std::uint64_t at) {
  switch (escape_) {
    case Escape::None:
      if (close_ != 0 && c == static_cast<std::uint8_t>(close_)) {
        EndUri();
        Closed();
      } else if (c == '\\' && (wrap_ == Wrap::CssUrl || wrap_ == Wrap::CssString)) {
        escape_ = Escape::Css;
        escape_at_ = at;
      } else if (c == '&' && wrap_ == Wrap::Html) {
        escape_ = Escape::Reference;
        escape_at_ = at;
      } else {
        Url(c, at);
      }
      return;
    case Escape::Css:
      if (platform::HexDigitValue(c) >= 0) {
        escape_ = Escape::CssHex;
        escape_value_ = static_cast<std::uint32_t>(platform::HexDigitValue(c));
        escape_digits_ = 1;
        return;
      }
      escape_ = Escape::None;
      if (c == '\n' || c == '\r' || c == '\f') {
        // In a string a backslash before a newline joins the lines; an unquoted url cannot
        // hold it.
        if (wrap_ == Wrap::CssUrl) Refuse(Message::BadByte, escape_at_);
        return;
      }
      Url(c, escape_at_);
      return;
    case Escape::CssHex:
      if (platform::HexDigitValue(c) >= 0 && escape_digits_ < 6) {
        escape_value_ = escape_value_ * 16 + static_cast<std::uint32_t>(platform::HexDigitValue(c));
        ++escape_digits_;
        return;
      }
      escape_ = Escape::None;
      EmitCodePoint(escape_value_, escape_at_);
      // One white space character after the digits belongs to the escape (of CR LF, the LF
      // that follows is dropped with the URL's line breaks).
      if (!IsSpace(c)) Raw(c, at);
      return;
    case Escape::Reference:
      if (c == '#') {
        escape_ = Escape::Number;
        escape_value_ = 0;
        escape_digits_ = 0;
        escape_x_ = 0;
        return;
      }
      if (IsAlnum(c)) {
        escape_ = Escape::Name;
        name_.assign(1, '&');
        name_ += static_cast<char>(c);
        return;
      }
      escape_ = Escape::None;
      Url('&', escape_at_);
      Raw(c, at);
      return;
    case Escape::Number: {
      if (escape_digits_ == 0 && escape_x_ == 0 && (c == 'x' || c == 'X')) {
        escape_x_ = static_cast<char>(c);
        return;
      }
      const int digit = platform::HexDigitValue(c);
      if (digit >= 0 && (escape_x_ != 0 || digit <= 9)) {
        // Past U+10FFFF the number only has to stay past it.
        escape_value_ = std::min<std::uint32_t>(
            escape_value_ * (escape_x_ != 0 ? 16 : 10) + static_cast<std::uint32_t>(digit),
            0x110000);
        ++escape_digits_;
        return;
      }
      escape_ = Escape::None;
      if (escape_digits_ == 0) {  // "&#" or "&#x" and no digit: the text as it is
        Url('&', escape_at_);
        Url('#', escape_at_);
        if (escape_x_ != 0) Url(static_cast<std::uint8_t>(escape_x_), escape_at_);
        Raw(c, at);
        return;
      }
      // The reader of attribute values maps the number as the standard does.
      std::string text;
      AppendAttributeReference("&#" + std::to_string(escape_value_) + ";", 0, text);
      for (const char b : text) Url(static_cast<std::uint8_t>(b), escape_at_);
      if (c != ';') Raw(c, at);
      return;
    }
    case Escape::Name: {
      if (IsAlnum(c) && name_.size() < 1 + kLongestReferenceName) {
        name_ += static_cast<char>(c);
        return;
      }
      // The reference with the byte after it, which the legacy rule looks at.
      escape_ = Escape::None;
      const std::string raw = name_ + static_cast<char>(c);
      name_.clear();
      std::string text;
      const std::size_t took = AppendAttributeReference(raw, 0, text);
      for (const char b : text) Url(static_cast<std::uint8_t>(b), escape_at_);
      if (took == raw.size()) return;  // the ';' ended the reference
      // Letters and digits the reference did not take stay as they are.
      for (std::size_t i = took; i + 1 < raw.size(); ++i) {
        Url(static_cast<std::uint8_t>(raw[i]), escape_at_);
      }
      Raw(c, at);
      return;
    }
  }
}

void DataUriDecoder::EmitCodePoint(std::uint32_t c, std::uint64_t at) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string text;
  platform::AppendUtf8(c, text);
  for (const char b : text) Url(static_cast<std::uint8_t>(b), at);
}

void DataUriDecoder::Url(std::uint8_t c, std::uint64_t at) {
  // A URL parser drops tabs and line breaks before anything else, even inside an escape.
  if (c == '\t' || c == '\n' || c == '\r') return;
  switch (stage_) {
    case Stage::Header:
      Header(c);
      return;
    case Stage::Body:
      // C0 controls and spaces at the end of the URL are no part of it: they wait for a byte
      // that shows they are not at the end. Base64 drops white space wherever it stands, so
      // there it need not wait, nor show anything.
      if (base64_body_ && IsSpace(c)) {
        Body(c, at);
        return;
      }
      if (c <= 0x20) {
        if (held_.empty()) held_at_ = at;
        held_ += static_cast<char>(c);
        return;
      }
      FlushHeld();
      Body(c, at);
      return;
    default:  // the fragment, which is no part of what the URL names
      return;
  }
}

void DataUriDecoder::Header(std::uint8_t c) {
  // A fragment before the comma leaves the URL without one.
  if (c == '#') NotDataUri();
  if (c == ',') {
    stage_ = Stage::Body;
    base64_body_ = SaysBase64(header_);
    if (base64_body_) encoder::DecodeInit(base64_, encoder::DecodeMode::Forgiving);
    return;
  }
  if (header_.size() == kLongestHeader) NotDataUri();
  header_ += static_cast<char>(c);
}

void DataUriDecoder::Body(std::uint8_t c, std::uint64_t at) {
  if (percent_ != 0) {
    if (platform::HexDigitValue(c) >= 0) {
      if (percent_ == 1) {
        percent_digit_ = c;
        percent_ = 2;
      } else {
        percent_ = 0;
        Byte(static_cast<std::uint8_t>(platform::HexDigitValue(percent_digit_) * 16 +
                                       platform::HexDigitValue(c)),
             percent_at_);
      }
      return;
    }
    FlushPercent();
  }
  if (c == '%') {
    percent_ = 1;
    percent_at_ = at;
  } else if (c == '#') {
    stage_ = Stage::Fragment;
  } else {
    Byte(c, at);
  }
}

void DataUriDecoder::Byte(std::uint8_t b, std::uint64_t at) {
  if (!base64_body_) {
    *out_++ = b;
    return;
  }
  base64_.offset = at;
  const encoder::DecodeResult r = encoder::Decode(base64_, &b, 1, out_);
  out_ += r.written;
  if (r.status != encoder::DecodeStatus::Ok) Refuse(Message::BadByte, r.at);
}

void DataUriDecoder::FlushPercent() {
  const int pending = percent_;
  percent_ = 0;
  if (pending >= 1) Byte('%', percent_at_);
  if (pending == 2) Byte(percent_digit_, percent_at_ + 1);
}

void DataUriDecoder::FlushHeld() {
  for (std::size_t i = 0; i < held_.size(); ++i) {
    Body(static_cast<std::uint8_t>(held_[i]), held_at_ + i);
  }
  held_.clear();
}

void DataUriDecoder::EndUri() {
  if (stage_ == Stage::Header) NotDataUri();
  held_.clear();
  FlushPercent();
  if (!base64_body_) return;
  // Padding is right only where it completes the last group, and one lone character cannot make
  // a byte; the bits under missing characters are dropped, whatever they hold, as browsers do.
  const encoder::DecodeResult r = encoder::DecodeFinal(base64_, out_);
  if (r.status == encoder::DecodeStatus::Lone) Refuse(Message::LoneCharacter, r.at);
  if (r.status != encoder::DecodeStatus::Ok) Refuse(Message::BadByte, r.at);
  out_ += r.written;
}

void DataUriDecoder::Closed() {
  stage_ = paren_ ? Stage::Paren : tag_ ? Stage::Tag : Stage::Trail;
}

void DataUriDecoder::Piece(const std::uint8_t* in, std::size_t n, convert::Sink& sink) {
  // Base64 and percent-escapes give fewer bytes than they take; of the forms' escapes, "\0" gives
  // the most, three bytes of U+FFFD for two. Held bytes and a named reference begun before may
  // go out with this piece's. A long run of held bytes is taken as part of the URL, so that they
  // stay within the room a piece may have.
  std::uint8_t* const room = sink.Room(n + n / 2 + 16 + held_.size() + name_.size());
  out_ = room;
  if (held_.size() >= kPiece) FlushHeld();
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t c = in[i];
    const std::uint64_t at = offset_ + i;
    switch (stage_) {
      case Stage::Space:
        if (!IsSpace(c)) {
          stage_ = Stage::Lead;
          continue;
        }
        break;
      case Stage::Lead:
        Lead(c);
        break;
      case Stage::Body:
        if (base64_body_ && escape_ == Escape::None && percent_ == 0 && held_.empty()) {
          // Straight through the kernels up to the first byte outside the alphabet, which is
          // then read as what it is.
          base64_.offset = at;
          const encoder::DecodeResult r = encoder::Decode(base64_, in + i, n - i, out_);
          out_ += r.written;
          if (r.status == encoder::DecodeStatus::Ok) {
            i = n;
            continue;
          }
          if (r.status != encoder::DecodeStatus::Stopped) Refuse(Message::BadByte, r.at);
          i += r.read;
          Raw(in[i], offset_ + i);
          break;
        }
        Raw(c, at);
        break;
      case Stage::Header:
      case Stage::Fragment:
        Raw(c, at);
        break;
      case Stage::Paren:
        if (c == ')') {
          stage_ = Stage::Trail;
        } else if (!IsSpace(c)) {
          Refuse(Message::BadByte, at);
        }
        break;
      case Stage::Tag:
        // The rest of the tag, up to its '>', is not read.
        if (c == '>') {
          stage_ = Stage::Trail;
        } else if (c == '<') {
          Refuse(Message::BadByte, at);
        }
        break;
      case Stage::Trail:
        if (!IsSpace(c)) Refuse(Message::BadByte, at);
        break;
    }
    ++i;
  }
  sink.Filled(static_cast<std::size_t>(out_ - room));
  offset_ += n;
}

std::optional<std::size_t> DataUriDecoder::PlainAt() const {
  if (stage_ != Stage::Body || !base64_body_ || escape_ != Escape::None || percent_ != 0 ||
      !held_.empty() || base64_.pads != 0) {
    return std::nullopt;
  }
  return base64_.carried;
}

std::optional<convert::Transform::Stretch> DataUriDecoder::Plain(const std::uint8_t* in,
                                                                 std::size_t n, std::size_t phase,
                                                                 std::uint8_t* out) const {
  // Lines (what base64 writes, 76 columns) begin with a group: the stretch is the whole lines
  // after the first line break. Without one, the groups go on from before in[0].
  Stretch s;
  const auto* first_break = static_cast<const std::uint8_t*>(std::memchr(in, '\n', n));
  if (first_break != nullptr) {
    s.begin = static_cast<std::size_t>(first_break - in) + 1;
    s.end = n;
    while (s.end > s.begin && in[s.end - 1] != '\n') --s.end;
  } else {
    s.begin = (4 - phase % 4) % 4;
    s.end = s.begin + (n - std::min(n, s.begin)) / 4 * 4;
  }
  if (s.end <= s.begin) return std::nullopt;
  // What Piece does with the stretch from a group's start, with a state of its own: taken
  // whole, no group left open, no padding (which may only end the body).
  encoder::DecodeState state;
  encoder::DecodeInit(state, encoder::DecodeMode::Forgiving);
  const encoder::DecodeResult r = encoder::Decode(state, in + s.begin, s.end - s.begin, out);
  if (r.status != encoder::DecodeStatus::Ok || state.carried != 0 || state.pads != 0) {
    return std::nullopt;
  }
  s.size = r.written;
  return s;
}

void DataUriDecoder::Finish(convert::Sink& sink) {
  switch (stage_) {
    case Stage::Space:
    case Stage::Lead:
    case Stage::Header:
      NotDataUri();
    case Stage::Body:
    case Stage::Fragment:
      if (close_ != 0) throw Refusal{Message::Unclosed, std::string(1, close_)};
      break;
    case Stage::Paren:
      throw Refusal{Message::Unclosed, ")"};
    case Stage::Tag:
      throw Refusal{Message::Unclosed, ">"};
    case Stage::Trail:
      return;
  }
  std::uint8_t* const room = sink.Room(8);
  out_ = room;
  EndUri();
  sink.Filled(static_cast<std::size_t>(out_ - room));
  stage_ = Stage::Trail;
}

}  // namespace content
