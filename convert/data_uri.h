// Data URIs read back into their bytes: the URI found in its input (alone, or in url(...) or
// src="..."), its Base64 decoded as browsers decode it, or its percent-escapes undone; and the
// read pipeline that feeds it a file or standard input piece by piece, as the encoder's does.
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

#include "convert/checks.h"
#include "convert/pipeline.h"
#include "platform/path.h"

namespace convert {

// Where the decoded bytes of one input go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Before any byte: the input's exact length when it is known (a file, or a standard input
  // that ended within the whole-read size); the bytes are never more than the input.
  virtual void Begin(std::optional<std::uint64_t> input_length) = 0;
  // Room for at least n bytes, n at most kMostRoom.
  virtual std::uint8_t* Room(std::size_t n) = 0;
  // The first n bytes of the last Room hold decoded bytes.
  virtual void Filled(std::size_t n) = 0;
  // The input was read to its end and decoded whole.
  virtual void End() = 0;

  static constexpr std::size_t kMostRoom = std::size_t{4} << 20;
};

// Finds the URI in an input given piece by piece and writes its bytes to the sink as they come.
// Throws Refusal: NotDataUri, BadByte and LoneCharacter (with the offset, counted from 0 at the
// input's first byte), Unclosed (with the missing character).
class DataUriDecoder {
 public:
  explicit DataUriDecoder(ByteSink& sink) : sink_(sink) {}

  // The input's next n bytes.
  void Feed(const std::uint8_t* in, std::size_t n);
  // The input has ended: its last bytes go to the sink (End is the caller's).
  void Finish();

 private:
  enum class Stage { Space, Lead, Header, Base64, Padding, Percent, Paren, Tag, Trail };

  // One piece of at most kPiece bytes; the bytes go to out.
  void Piece(const std::uint8_t* in, std::size_t n);
  void Lead(std::uint8_t c);
  void Header(std::uint8_t c, std::uint64_t at);
  // The Base64 ended (at its closing character, or at the end of the input): the last group.
  std::uint8_t* EndBase64(std::uint8_t* out);
  // A pending "%" or "%X" that turned out not to be an escape goes out as it was.
  std::uint8_t* FlushPercent(std::uint8_t* out);
  // After the URI's closing character: what the form still needs.
  void Closed();

  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  static constexpr std::size_t kLongestHeader = 255;

  ByteSink& sink_;
  Stage stage_ = Stage::Space;
  std::uint64_t offset_ = 0;    // of the piece's first byte
  std::string lead_;            // what came before "data:" and it, lower case
  std::string header_;          // between "data:" and ','
  char close_ = 0;              // the byte that ends the URI: '"', '\'', ')' or none
  bool paren_ = false;          // a ')' follows the closing quote
  bool tag_ = false;            // the rest of an <img> tag follows it
  std::uint8_t carry_[4] = {};  // the characters of a group not yet whole
  std::size_t carried_ = 0;
  std::uint64_t carry_at_ = 0;  // the offset of carry_[0]
  int pads_ = 0;
  std::uint64_t pad_at_ = 0;  // the offset of the first '='
  int percent_ = 0;           // 1 after a '%', 2 after '%' and a hex digit
  std::uint8_t percent_digit_ = 0;
};

// The read pipeline for decoding: a file is opened and checked once (its length against the
// limits, as the encoder's), read whole when it is short, so that a refusal leaves nothing in a
// sink that holds the bytes until End, and in pieces otherwise.
class DecodePipeline {
 public:
  explicit DecodePipeline(Limits limits) : limits_(limits) {}
  DecodePipeline(const DecodePipeline&) = delete;
  DecodePipeline& operator=(const DecodePipeline&) = delete;

  // Decodes the URI in the file into the sink. Throws Refusal for every failure of the file,
  // its checks, its URI and memory; whatever the sink throws passes through.
  void DecodeFile(const platform::Path& path, ByteSink& sink);
  // The same for standard input.
  void DecodeStandardInput(ByteSink& sink);

 private:
  void FileInto(const platform::Path& path, ByteSink& sink);
  void StandardInputInto(ByteSink& sink);

  const Limits limits_;
  PageBuffer buffer_;  // the reused read buffer
};

}  // namespace convert
