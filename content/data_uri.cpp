#include "content/data_uri.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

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

// What may come before the URI's "data:", lower case, with the byte that closes the URI, and
// what follows that byte.
struct Form {
  std::string_view lead;
  char close;
  bool paren;
  bool tag;
};
constexpr Form kForms[] = {
    {"data:", 0, false, false},
    {"url(data:", ')', false, false},
    {"url(\"data:", '"', true, false},
    {"url('data:", '\'', true, false},
    {"src=\"data:", '"', false, false},
    {"src='data:", '\'', false, false},
    {"<img src=\"data:", '"', false, true},
    {"<img src='data:", '\'', false, true},
};

[[noreturn]] void Refuse(Message message, std::uint64_t at) {
  throw Refusal{message, std::to_string(at)};
}

[[noreturn]] void NotDataUri() {
  throw Refusal{Message::NotDataUri, {}};
}

// A byte the header of a URI may hold: printable ASCII but for quotes, parentheses, angle
// brackets and the backslash, none of which a media type has and some of which end the forms.
bool InHeader(std::uint8_t c) {
  return c >= 0x20 && c < 0x7F &&
         std::string_view("\"'()<>\\").find(static_cast<char>(c)) == std::string_view::npos;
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
      stage_ = Stage::Header;
      return;
    }
    if (form.lead.starts_with(lead_)) maybe = true;
  }
  if (!maybe) NotDataUri();
}

void DataUriDecoder::Header(std::uint8_t c, std::uint64_t at) {
  if (c == ',') {
    std::string_view type = header_;
    while (type.ends_with(' ')) type.remove_suffix(1);
    std::string tail(type.substr(type.size() - std::min<std::size_t>(type.size(), 7)));
    for (char& t : tail) t = static_cast<char>(Lower(static_cast<std::uint8_t>(t)));
    if (tail == ";base64") {
      stage_ = Stage::Base64;
      encoder::DecodeInit(base64_, encoder::DecodeMode::Forgiving);
      base64_at_ = at + 1;
    } else {
      stage_ = Stage::Percent;
    }
    return;
  }
  if (!InHeader(c)) Refuse(Message::BadByte, at);
  if (header_.size() == kLongestHeader) NotDataUri();
  header_ += static_cast<char>(c);
}

std::size_t DataUriDecoder::Base64(const std::uint8_t* in, std::size_t n, std::uint8_t*& out) {
  const encoder::DecodeResult r = encoder::Decode(base64_, in, n, out);
  out += r.written;
  switch (r.status) {
    case encoder::DecodeStatus::Ok:
      return n;
    case encoder::DecodeStatus::Stopped:
      // A byte the Base64 cannot hold: the end of the URI when it is its closing character.
      if (close_ != 0 && in[r.read] == static_cast<std::uint8_t>(close_)) {
        out = EndBase64(out);
        Closed();
        return r.read + 1;
      }
      [[fallthrough]];
    case encoder::DecodeStatus::Bad:
    case encoder::DecodeStatus::Lone:
      break;
  }
  Refuse(r.status == encoder::DecodeStatus::Lone ? Message::LoneCharacter : Message::BadByte,
         base64_at_ + r.at);
}

std::uint8_t* DataUriDecoder::EndBase64(std::uint8_t* out) {
  // Padding is right only where it completes the last group, and one lone character cannot make
  // a byte; the bits under missing characters are dropped, whatever they hold, as browsers do.
  const encoder::DecodeResult r = encoder::DecodeFinal(base64_, out);
  if (r.status == encoder::DecodeStatus::Lone) Refuse(Message::LoneCharacter, base64_at_ + r.at);
  if (r.status != encoder::DecodeStatus::Ok) Refuse(Message::BadByte, base64_at_ + r.at);
  return out + r.written;
}

std::uint8_t* DataUriDecoder::FlushPercent(std::uint8_t* out) {
  if (percent_ >= 1) *out++ = '%';
  if (percent_ == 2) *out++ = percent_digit_;
  percent_ = 0;
  return out;
}

void DataUriDecoder::Closed() {
  stage_ = paren_ ? Stage::Paren : tag_ ? Stage::Tag : Stage::Trail;
}

void DataUriDecoder::Piece(const std::uint8_t* in, std::size_t n, convert::Sink& sink) {
  // Neither form writes more bytes than it reads, but for a group or an escape begun before.
  std::uint8_t* const room = sink.Room(n + 8);
  std::uint8_t* out = room;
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
      case Stage::Header:
        Header(c, at);
        break;
      case Stage::Base64:
        i += Base64(in + i, n - i, out);
        continue;
      case Stage::Percent:
        // A URL parser drops tabs and line breaks before it decodes, even inside an escape.
        if (c == '\t' || c == '\n' || c == '\r') break;
        if (percent_ != 0 && platform::HexDigitValue(c) >= 0) {
          if (percent_ == 1) {
            percent_digit_ = c;
            percent_ = 2;
          } else {
            *out++ = static_cast<std::uint8_t>(platform::HexDigitValue(percent_digit_) * 16 +
                                               platform::HexDigitValue(c));
            percent_ = 0;
          }
          break;
        }
        out = FlushPercent(out);
        if (c == '%') {
          percent_ = 1;
        } else if (close_ != 0 && c == static_cast<std::uint8_t>(close_)) {
          Closed();
        } else {
          *out++ = c;
        }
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
  sink.Filled(static_cast<std::size_t>(out - room));
  offset_ += n;
}

void DataUriDecoder::Finish(convert::Sink& sink) {
  switch (stage_) {
    case Stage::Space:
    case Stage::Lead:
    case Stage::Header:
      NotDataUri();
    case Stage::Base64:
    case Stage::Percent:
      if (close_ != 0) throw Refusal{Message::Unclosed, std::string(1, close_)};
      break;
    case Stage::Paren:
      throw Refusal{Message::Unclosed, ")"};
    case Stage::Tag:
      throw Refusal{Message::Unclosed, ">"};
    case Stage::Trail:
      return;
  }
  std::uint8_t* const room = sink.Room(3);
  const std::uint8_t* const end = stage_ == Stage::Percent ? FlushPercent(room) : EndBase64(room);
  sink.Filled(static_cast<std::size_t>(end - room));
  stage_ = Stage::Trail;
}

}  // namespace content
