// One file's data URI on standard output, streamed: the file is read a piece at a time into one
// reused buffer, and the pieces are encoded and written while the next is read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/forms.h"
#include "cli/writer.h"
#include "platform/output.h"

namespace cli {

enum class Outcome {
  Done,     // the whole line is out, newline and all
  Refused,  // nothing of this file was written; the next file may follow
  Cut,      // part of the line is out and the input turned out to be wrong: stop here
};

struct Options {
  Wrapping wrapping = Wrapping::None;
  bool standard_types = false;
  std::optional<MediaType> type;          // every input taken as this format, whatever its name
  std::optional<std::uint64_t> max_size;  // longer inputs are refused
};

class Converter {
 public:
  // Files up to this size are read whole before a byte is written, so that for them a failure
  // leaves no trace on standard output. Longer files stream; only their final newline waits
  // for the end-of-file checks.
  static constexpr std::size_t kWholeBytes = (std::size_t{16} << 20) / 3 * 3;
  // The input a piece of output holds: 3 MiB in, 4 MiB of text out (a multiple of 3, so that
  // only the last piece of a file gets padding).
  static constexpr std::size_t kPieceBytes = std::size_t{3} << 20;
  // The input read at a time, small enough that it is still in the cache when it is encoded.
  static constexpr std::size_t kReadBytes = std::size_t{3} << 16;

  // Writes to standard output, or to the open file `output` when it is given.
  explicit Converter(Options options, std::optional<std::intptr_t> output = std::nullopt);
  ~Converter();

  // Writes the data URI of the file at path_text and a newline. Messages go to standard error
  // after `name` (the argument as the user gave it).
  Outcome Convert(const std::u16string& path_text, std::string_view name);
  // The same for standard input, whose format options.type gives.
  Outcome ConvertStandardInput();

  // Waits for everything to be written; false (with the reason on standard error) when a write
  // failed.
  bool Finish();

 private:
  struct TooLarge {};  // thrown for an input longer than options_.max_size
  template <class Body>
  Outcome Guarded(std::string_view name, Body&& body);
  Outcome ConvertOpen(const std::u16string& path, const MediaType& type);
  Outcome ConvertStdinOpen(const MediaType& type);
  Outcome PutWhole(const std::uint8_t* in, std::size_t n, const MediaType& type);
  void PutHead(Writer& w, const MediaType& type);
  // Encodes in[0..n), already read and checked, into output pieces and queues them.
  void PutPieces(Writer& w, const MediaType& type, const std::uint8_t* in, std::size_t n);
  std::size_t EncodeInto(const MediaType& type, const std::uint8_t* in, std::size_t n,
                         std::uint8_t* out) const;
  static std::size_t InputPiece(const MediaType& type);
  Writer& writer();
  std::uint8_t* Acquire(Writer& w);  // a buffer to fill; throws when the output has failed
  std::uint8_t* Input(std::size_t n);

  const Options options_;
  platform::StdOut out_;
  std::unique_ptr<Writer> writer_;  // made on the first file long enough to need it
  std::uint8_t* input_ = nullptr;   // the one read buffer
  std::size_t input_size_ = 0;
  std::vector<std::uint8_t> direct_;  // a short line, put together for one write
  bool direct_failed_ = false;
  bool line_open_ = false;  // part of the current file's line has been handed to the output
};

// Reports a refused or failed file on standard error: "vellumix-cli: NAME: MESSAGE".
void Complain(std::string_view name, std::string_view message);

}  // namespace cli
