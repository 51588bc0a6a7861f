// One file's data URI on standard output, streamed: the file is read a piece at a time into one
// reused buffer, and the pieces are encoded and written while the next is read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/writer.h"
#include "platform/output.h"

namespace cli {

enum class Outcome {
  Done,     // the whole line is out, newline and all
  Refused,  // nothing of this file was written; the next file may follow
  Cut,      // part of the line is out and the file turned out to have changed: stop here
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

  Converter();
  ~Converter();

  // Writes the data URI of the file at path_text and a newline. Messages go to standard error
  // after `name` (the argument as the user gave it).
  Outcome Convert(const std::u16string& path_text, std::string_view name);

  // Waits for everything to be written; false (with the reason on standard error) when a write
  // failed.
  bool Finish();

 private:
  Outcome ConvertOpen(const std::u16string& path, std::string_view prefix);
  Writer& writer();
  std::uint8_t* Acquire(Writer& w);  // a buffer to fill; throws when the output has failed
  std::uint8_t* Input(std::size_t n);

  platform::StdOut out_;
  std::unique_ptr<Writer> writer_;  // made on the first file long enough to need it
  std::uint8_t* input_ = nullptr;   // the one read buffer
  std::size_t input_size_ = 0;
  std::vector<std::uint8_t> direct_;  // a short line, put together for one write
  bool direct_failed_ = false;
  bool line_open_ = false;  // part of the current file's line has been handed to the output
};

// Reports a refused or failed file on standard error: "vellumix-cli: NAME: MESSAGE".
void Complain(std::string_view name, std::u16string_view message);

}  // namespace cli
