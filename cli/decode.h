// vellumix-cli --decode: the data URI in each input turned back into its bytes, written one
// input after another to standard output or the -o file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "cli/options.h"
#include "cli/writer.h"
#include "convert/pipeline.h"
#include "encoder/byte_array.h"
#include "platform/output.h"

namespace cli {

// Where the decoded bytes go. An input of known length up to convert::kWholeBytes is held until its
// URI has been decoded whole, then written in one call, so a refusal leaves nothing of it;
// longer ones go out through the writer thread in pieces as they are decoded.
class ByteOutput final : public convert::Sink {
 public:
  static constexpr std::size_t kPieceBytes = convert::Sink::kMostRoom;

  // Thrown when the output has failed; the reason is told once, by Finish.
  struct WriteFailed {};

  // Writes to standard output, or to the open file `handle` when it is given; `workers`
  // threads of the read pipeline may fill its pieces at once.
  explicit ByteOutput(std::optional<std::intptr_t> handle, int workers = 1);

  void Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) override;
  std::uint8_t* Room(std::size_t n) override;
  void Filled(std::size_t n) override;
  void End() override;
  std::uint8_t* TakePiece() override;
  void PutPiece(std::uint8_t* piece, std::size_t n) override;
  void DropPiece(std::uint8_t* piece) noexcept override;
  // Not into a pipe that takes pages: the few bytes between two pieces would take a page each.
  bool PiecesAmidRoom() const override { return !stream_.gifts(); }

  // After a refusal: what a streamed input gave so far goes out; a held one is dropped.
  void Abandon();
  // Waits for everything to be written; false (with the reason on standard error) when a
  // write failed.
  bool Finish();

 private:
  OutputStream stream_;  // the writer made on the first input long enough to need it
  // The workers of the parallel read have taken pieces of the writer for this input: this
  // thread's own pieces may then be any that are free, or it could wait for a piece that a
  // worker holds until this thread takes its output.
  std::atomic<bool> pieces_taken_ = false;
  bool held_ = false;  // the current input's bytes are kept in held_bytes_
  ByteArray held_bytes_;
  std::size_t held_at_ = 0;
};

// Decodes every input of options (whose decode is set), a long file read on `workers` threads;
// the exit status.
int RunDecode(const Options& options, int workers);

}  // namespace cli
