// Data URIs read back into their bytes: the URI found in its input (alone, or in url(...) or
// src="..."), its Base64 decoded as browsers decode it, or its percent-escapes undone, as the
// read pipeline feeds it a file or standard input piece by piece.
//
// What an input may hold, and nothing more: white space, then one of
//   data:...          url(data:...)   url("data:...")   url('data:...')
//   src="data:..."    src='data:...'  <img src="data:..." ...>   (names in any case)
// then white space. The URI is data:[TYPE][;base64],DATA, its header at most 255 bytes.
// Base64 DATA is the WHATWG's forgiving Base64: ASCII white space anywhere is dropped, the "="
// padding may be left out, and anything else outside the alphabet is refused at its offset.
// Other DATA is percent-decoded as a browser does: "%" and two hex digits give their byte, any
// other "%" stays as it is, tabs and line breaks are dropped, every other byte is itself.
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

 private:
  enum class Stage { Space, Lead, Header, Base64, Percent, Paren, Tag, Trail };

  // One piece of at most kPiece bytes; the bytes go to the sink.
  void Piece(const std::uint8_t* in, std::size_t n, convert::Sink& sink);
  void Lead(std::uint8_t c);
  void Header(std::uint8_t c, std::uint64_t at);
  // The Base64 from in[0..n) on, to out: how many bytes of in it took (all of them, or up to and
  // with the byte that closed the URI); out moves past what was written.
  std::size_t Base64(const std::uint8_t* in, std::size_t n, std::uint8_t*& out);
  // The Base64 ended (at its closing character, or at the end of the input): the last group.
  std::uint8_t* EndBase64(std::uint8_t* out);
  // A pending "%" or "%X" that turned out not to be an escape goes out as it was.
  std::uint8_t* FlushPercent(std::uint8_t* out);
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
  encoder::DecodeState base64_{};
  std::uint64_t base64_at_ = 0;  // the offset of the Base64's first character
  int percent_ = 0;              // 1 after a '%', 2 after '%' and a hex digit
  std::uint8_t percent_digit_ = 0;
};

}  // namespace content
