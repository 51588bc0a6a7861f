#include "convert/data_uri.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#include "encoder/alphabet.h"
#include "encoder/kernels.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/output.h"

namespace convert {
namespace {

// ASCII white space, as the WHATWG counts it: tab, line feed, form feed, carriage return, space.
bool IsSpace(std::uint8_t c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool InAlphabet(std::uint8_t c) {
  return (encoder::kDecodeTables.at[0][c] & encoder::kBad) == 0;
}

// The value of a hex digit, or -1.
int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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

void DataUriDecoder::Feed(const std::uint8_t* in, std::size_t n) {
  for (std::size_t at = 0; at < n; at += kPiece) Piece(in + at, std::min(kPiece, n - at));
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
    stage_ = tail == ";base64" ? Stage::Base64 : Stage::Percent;
    return;
  }
  if (!InHeader(c)) Refuse(Message::BadByte, at);
  if (header_.size() == kLongestHeader) NotDataUri();
  header_ += static_cast<char>(c);
}

std::uint8_t* DataUriDecoder::EndBase64(std::uint8_t* out) {
  // Padding is right only where it completes the last group: "=" after three characters,
  // "==" after two; without it, one lone character cannot make a byte.
  if (pads_ != 0 && pads_ != 4 - static_cast<int>(carried_)) Refuse(Message::BadByte, pad_at_);
  if (carried_ == 1) Refuse(Message::LoneCharacter, carry_at_);
  if (carried_ > 1) {
    // The bits under the missing characters are dropped, whatever they hold, as browsers do.
    std::uint8_t group[4] = {carry_[0], carry_[1], 'A', 'A'};
    if (carried_ == 3) group[2] = carry_[2];
    const std::uint32_t bits = encoder::GroupBits(group);
    *out++ = static_cast<std::uint8_t>(bits >> 16);
    if (carried_ == 3) *out++ = static_cast<std::uint8_t>(bits >> 8);
  }
  carried_ = 0;
  return out;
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

void DataUriDecoder::Piece(const std::uint8_t* in, std::size_t n) {
  const bool base64 = stage_ == Stage::Base64 || stage_ == Stage::Padding;
  std::uint8_t* const room = sink_.Room(base64 ? (carried_ + n) / 4 * 3 + 3 : n + 8);
  std::uint8_t* out = room;
  const encoder::DecodeFn decode = encoder::ActiveKernel().decode;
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
      case Stage::Base64: {
        std::size_t j = i;
        if (carried_ == 0) {
          // Whole groups straight through the kernel, up to the first byte outside the
          // alphabet; the characters of its group before it are carried.
          const std::size_t good = decode(in + i, (n - i) & ~std::size_t{3}, out);
          out += good / 4 * 3;
          carried_ = good % 4;
          carry_at_ = at + good - carried_;
          std::copy(in + i + good - carried_, in + i + good, carry_);
          i += good;
          if (i == n) continue;
          j = i;  // the byte that stopped it, or one of the last three
        }
        const std::uint8_t b = in[j];
        if (InAlphabet(b)) {
          carry_[carried_++] = b;
          if (carried_ == 4) {
            const std::uint32_t bits = encoder::GroupBits(carry_);
            *out++ = static_cast<std::uint8_t>(bits >> 16);
            *out++ = static_cast<std::uint8_t>(bits >> 8);
            *out++ = static_cast<std::uint8_t>(bits);
            carried_ = 0;
          }
        } else if (b == '=') {
          stage_ = Stage::Padding;
          pads_ = 1;
          pad_at_ = offset_ + j;
        } else if (close_ != 0 && b == static_cast<std::uint8_t>(close_)) {
          out = EndBase64(out);
          Closed();
        } else if (!IsSpace(b)) {
          Refuse(Message::BadByte, offset_ + j);
        }
        break;
      }
      case Stage::Padding:
        if (c == '=') {
          if (++pads_ > 2) Refuse(Message::BadByte, pad_at_);
        } else if (close_ != 0 && c == static_cast<std::uint8_t>(close_)) {
          out = EndBase64(out);
          Closed();
        } else if (!IsSpace(c)) {
          Refuse(Message::BadByte, pad_at_);
        }
        break;
      case Stage::Percent:
        // A URL parser drops tabs and line breaks before it decodes, even inside an escape.
        if (c == '\t' || c == '\n' || c == '\r') break;
        if (percent_ != 0 && HexValue(c) >= 0) {
          if (percent_ == 1) {
            percent_digit_ = c;
            percent_ = 2;
          } else {
            *out++ = static_cast<std::uint8_t>(HexValue(percent_digit_) * 16 + HexValue(c));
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
  sink_.Filled(static_cast<std::size_t>(out - room));
  offset_ += n;
}

void DataUriDecoder::Finish() {
  switch (stage_) {
    case Stage::Space:
    case Stage::Lead:
    case Stage::Header:
      NotDataUri();
    case Stage::Base64:
    case Stage::Padding:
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
  std::uint8_t* const room = sink_.Room(3);
  const std::uint8_t* const end = stage_ == Stage::Percent ? FlushPercent(room) : EndBase64(room);
  sink_.Filled(static_cast<std::size_t>(end - room));
  stage_ = Stage::Trail;
}

void DecodePipeline::DecodeFile(const platform::Path& path, ByteSink& sink) {
  Refusing([&] { FileInto(path, sink); });
}

void DecodePipeline::DecodeStandardInput(ByteSink& sink) {
  Refusing([&] { StandardInputInto(sink); });
}

void DecodePipeline::FileInto(const platform::Path& path, ByteSink& sink) {
  platform::InputFile file(path);
  const std::uint64_t length = static_cast<std::uint64_t>(file.opened().size);
  CheckLength(length, limits_.max_size);
  const auto n = static_cast<std::size_t>(length);
  DataUriDecoder decoder(sink);

  if (n <= std::min(limits_.whole_bytes, Pipeline::kMostWholeBytes)) {
    std::uint8_t* in = buffer_.Get(n);
    file.ReadExactly(in, n);
    sink.Begin(length);
    decoder.Feed(in, n);
    decoder.Finish();
    sink.End();
    return;
  }

  std::uint8_t* in = buffer_.Get(Pipeline::kReadBytes);
  sink.Begin(length);
  for (std::size_t left = n; left > 0;) {
    const std::size_t want = std::min(Pipeline::kReadBytes, left);
    if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
    left -= want;
    if (left == 0) file.ExpectEnd();  // before the last piece: a changed file never completes
    decoder.Feed(in, want);
  }
  decoder.Finish();
  sink.End();
}

void DecodePipeline::StandardInputInto(ByteSink& sink) {
  // As the encoder's: up to the whole-read size, standard input is read whole (one byte more
  // tells whether it has ended), and an input past the limit is refused before any decoding.
  const std::uint64_t limit = limits_.max_size.value_or(UINT64_MAX);
  std::size_t whole =
      std::max(std::min(limits_.whole_bytes, Pipeline::kMostWholeBytes), Pipeline::kReadBytes);
  if (limit < whole) whole = static_cast<std::size_t>(limit);
  std::uint8_t* in = buffer_.Get(std::max(whole + 1, Pipeline::kReadBytes));
  const std::size_t got = ReadStdinFull(in, whole + 1);
  if (got > limit) throw Refusal{Message::OverMaxSize, std::to_string(limit)};
  DataUriDecoder decoder(sink);
  if (got <= whole) {
    CheckLength(got, limits_.max_size);
    sink.Begin(got);
    decoder.Feed(in, got);
    decoder.Finish();
    sink.End();
    return;
  }

  std::uint64_t total = got;
  sink.Begin(std::nullopt);
  decoder.Feed(in, got);
  for (bool more = true; more;) {
    const std::size_t read = ReadStdinFull(in, Pipeline::kReadBytes);
    more = read == Pipeline::kReadBytes;
    total += read;
    if (total > static_cast<std::uint64_t>(clsB64::kMaxInput)) {
      throw Refusal{Message::TooLargeToConvert, {}};
    }
    if (total > limit) throw Refusal{Message::OverMaxSize, std::to_string(limit)};
    decoder.Feed(in, read);
  }
  decoder.Finish();
  sink.End();
}

}  // namespace convert
