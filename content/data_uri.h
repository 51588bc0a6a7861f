// Data URIs read back into their bytes: the URI found in its input (alone, or in url(...) or
// src="..."), read as a browser reads it, as the read pipeline feeds it a file or standard input
// piece by piece.
//
// What an input may hold, and nothing more: white space, then one of
//   data:...          url(data:...)   url("data:...")   url('data:...')
//   src="data:..."    src='data:...'  <img src="data:..." ...>   (names in any case)
// then white space. First the form's own escapes are undone: CSS escapes ("\2b ", "\'") inside
// url(...), HTML character references ("&amp;", "&#43;") in src="...". What that gives is the
// URL, read as the fetch standard's data: URL processor reads it: tabs and line breaks are
// dropped, and so are controls and spaces at its end (up to a MiB of them); a fragment ("#...")
// is no part of it; the header is any bytes up to the first comma (at most 255 here); the body
// is percent-decoded ("%" and two hex digits give their byte, any other "%" stays as it is).
// When the header ends in ";base64" (in any case, with spaces allowed before "base64" and after
// it), the decoded body is the WHATWG's forgiving Base64: ASCII white space anywhere is dropped,
// the "=" padding may be left out, and anything else outside the alphabet is refused at its
// offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "convert/pipeline.h"
#include "encoder/stream.h"

namespace content {

// Finds the URI in an input given piece by piece and writes its bytes to the sink as they come:
// the read pipeline's transform for decoding. Throws Refusal: NotDataUri, BadByte and
// LoneCharacter (with the offset, counted from 0 at the input's first byte), Unclosed (with the
// missing character). One decoder reads one input.
class DataUriDecoder final : public convert::Transform {
 public:
  DataUriDecoder() = default;

  void Start(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
             convert::Sink& sink) override;
  // The input's next n bytes.
  void Feed(const std::uint8_t* in, std::size_t n, convert::Sink& sink) override;
  // The input has ended: its last bytes go to the sink (End is the pipeline's).
  void Finish(convert::Sink& sink) override;

  // A Base64 body's whole groups, in lines or not, are decoded apart when no escape,
  // percent-escape or held byte of the URL is pending.
  std::size_t PlainGroup() const override { return 4; }
  std::optional<std::size_t> PlainAt() const override;
  std::optional<Stretch> Plain(const std::uint8_t* in, std::size_t n, std::size_t phase,
                               std::uint8_t* out) const override;
  void SkipPlain(std::size_t n) override { offset_ += n; }

 private:
  enum class Stage { Space, Lead, Header, Body, Fragment, Paren, Tag, Trail };
  // The escapes of the form around the URI.
  enum class Wrap { None, CssUrl, CssString, Html };
  // Where an escape of the form stands: none, after "\", in its hex digits; after "&", in a
  // numeric reference (after "&#"), in a named one.
  enum class Escape { None, Css, CssHex, Reference, Number, Name };

  // One piece of at most kPiece bytes; the bytes go to the sink.
  void Piece(const std::uint8_t* in, std::size_t n, convert::Sink& sink);
  void Lead(std::uint8_t c);
  // A byte of the input inside the URI, at offset at: the form's escapes and its closing byte.
  void Raw(std::uint8_t c, std::uint64_t at);
  // A code point an escape gave (U+FFFD for one that is no character), as UTF-8 bytes of the URL.
  void EmitCodePoint(std::uint32_t c, std::uint64_t at);
  // A byte of the URL, once the form's escapes are undone; at is where it came from.
  void Url(std::uint8_t c, std::uint64_t at);
  void Header(std::uint8_t c);
  // A byte of the body, percent-escapes still in it.
  void Body(std::uint8_t c, std::uint64_t at);
  // A byte of the decoded body: itself, or a character of its Base64.
  void Byte(std::uint8_t b, std::uint64_t at);
  // A pending "%" or "%X" that turned out not to be an escape goes on as it was.
  void FlushPercent();
  // The held controls and spaces turned out not to end the URL: they go on as they were.
  void FlushHeld();
  // The URI has ended (at its closing byte, or at the end of the input): the last bytes.
  void EndUri();
  // After the URI's closing character: what the form still needs.
  void Closed();

  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  static constexpr std::size_t kLongestHeader = 255;

  Stage stage_ = Stage::Space;
  std::uint64_t offset_ = 0;  // of the piece's first byte
  std::string lead_;          // what came before "data:" and it, lower case
  std::string header_;        // between "data:" and ','
  char close_ = 0;            // the byte that ends the URI: '"', '\'', ')' or none
  bool paren_ = false;        // a ')' follows the closing quote
  bool tag_ = false;          // the rest of an <img> tag follows it
  Wrap wrap_ = Wrap::None;
  bool base64_body_ = false;  // the header ends in ";base64"
  encoder::DecodeState base64_{};
  std::uint8_t* out_ = nullptr;  // where the piece's next output byte goes
  Escape escape_ = Escape::None;
  std::uint64_t escape_at_ = 0;     // the offset of the escape's '\\' or '&'
  std::uint32_t escape_value_ = 0;  // the number its digits give so far
  int escape_digits_ = 0;           // how many digits it has
  char escape_x_ = 0;               // the 'x' or 'X' of a hex reference, or none
  std::string name_;                // a named reference so far, its '&' first
  std::string held_;                // controls and spaces of the body that may end the URL
  std::uint64_t held_at_ = 0;
  int percent_ = 0;  // 1 after a '%', 2 after '%' and a hex digit
  std::uint8_t percent_digit_ = 0;
  std::uint64_t percent_at_ = 0;
};

}  // namespace content
