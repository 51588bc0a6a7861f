// Where vellumix-cli's lines go: standard output or the -o file, each input's text as it comes
// out of the read pipeline. A short line is put together and written in one call; a longer one
// goes through the writer thread in pieces, so that reading and encoding the next piece overlap
// with writing this one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/writer.h"
#include "convert/pipeline.h"
#include "platform/output.h"

namespace cli {

// What goes before the data URI and after it (newline included).
std::string_view LineStart(Wrapping wrapping);
std::string_view LineEnd(Wrapping wrapping);

class LineOutput final : public convert::Sink {
 public:
  // Lines up to this size are written in one call, with no thread.
  static constexpr std::size_t kDirectBytes = std::size_t{1} << 20;
  // The text of a piece the writer takes: 4 MiB.
  static constexpr std::size_t kPieceBytes = convert::Sink::kMostRoom;

  // Thrown when the output has failed; the reason is told once, by Finish.
  struct WriteFailed {};

  // Writes to standard output, or to the open file `handle` when it is given; `workers` threads
  // of the read pipeline may fill its pieces at once.
  LineOutput(Wrapping wrapping, std::optional<std::intptr_t> handle, int workers = 1);
  ~LineOutput() override;

  // Before each input: nothing of its line is out yet.
  void NewLine() { line_open_ = false; }
  // True when part of the current line has been handed to the output, so a failure now leaves
  // it cut.
  bool line_open() const { return line_open_; }
  // Hands over what the cut line holds so far; the line gets no end.
  void Abandon();

  void Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) override;
  std::uint8_t* Room(std::size_t n) override;
  void Filled(std::size_t n) override;
  void End() override;
  std::uint8_t* TakePiece() override;
  void PutPiece(std::uint8_t* piece, std::size_t n) override;
  void DropPiece(std::uint8_t* piece) noexcept override;

  // Waits for everything to be written; false (with the reason on standard error) when a
  // write failed.
  bool Finish();

 private:
  Writer& writer();
  void SubmitPiece();

  const Wrapping wrapping_;
  const int buffers_;  // the writer's pieces filled or queued at once
  platform::StdOut out_;
  std::unique_ptr<Writer> writer_;  // made on the first line long enough to need it
  bool direct_ = false;             // the current line is put together in direct_line_
  std::vector<std::uint8_t> direct_line_;
  std::size_t direct_at_ = 0;
  bool direct_failed_ = false;
  std::uint8_t* piece_ = nullptr;  // the writer's buffer being filled
  std::size_t piece_at_ = 0;
  bool line_open_ = false;
};

}  // namespace cli
