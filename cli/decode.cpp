#include "cli/decode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/report.h"
#include "content/data_uri.h"
#include "convert/messages.h"
#include "convert/parallel.h"
#include "convert/quote.h"
#include "platform/console.h"

namespace cli {

// A piece for each of the read's buffers (one more than the workers, each of which may hold
// the output of its 2 MiB of text until this thread takes it) and one more, which this thread
// fills or the writer writes: a worker waiting for a piece always gets one.
ByteOutput::ByteOutput(std::optional<std::intptr_t> handle, int workers)
    : stream_(handle, kPieceBytes, workers > 1 ? workers + 2 : OutputStream::kOneFillerBuffers) {}

void ByteOutput::Begin(const convert::Format& /*format*/,
                       std::optional<std::uint64_t> input_length) {
  held_ = input_length && *input_length <= convert::kWholeBytes;
  held_at_ = 0;
  pieces_taken_ = false;
  // The bytes are at most half as many again as the input (the most an escape gives), with
  // the room the decoder asks for past them; untouched, the pages past the bytes cost nothing.
  const std::size_t most = held_ ? static_cast<std::size_t>(*input_length) * 3 / 2 + 64 : 0;
  if (held_ && held_bytes_.size() < most) held_bytes_.resize(most);
  // The workers of a long input take pieces of the writer: it is made here, before them.
  if (!held_) stream_.writer();
}

std::uint8_t* ByteOutput::Room(std::size_t n) {
  if (held_) {
    if (held_bytes_.size() < held_at_ + n) held_bytes_.resize(held_at_ + n);
    return held_bytes_.data() + held_at_;
  }
  std::uint8_t* room = stream_.Room(n, pieces_taken_ ? INT_MAX : OutputStream::kOneFillerBuffers);
  if (room == nullptr) throw WriteFailed{};
  return room;
}

void ByteOutput::Filled(std::size_t n) {
  if (held_) {
    held_at_ += n;
  } else {
    stream_.Filled(n);
  }
}

void ByteOutput::End() {
  if (!held_) {
    stream_.Flush();
    return;
  }
  held_ = false;
  if (!stream_.threaded()) {
    if (!stream_.WriteDirect(held_bytes_.data(), held_at_)) throw WriteFailed{};
    return;
  }
  // Behind bytes the writer still has queued: through it, in its pieces.
  for (std::size_t at = 0; at < held_at_;) {
    std::uint8_t* piece = stream_.writer().Acquire();
    if (piece == nullptr) throw WriteFailed{};
    const std::size_t n = std::min(kPieceBytes, held_at_ - at);
    std::memcpy(piece, held_bytes_.data() + at, n);
    stream_.writer().Submit(piece, n);
    at += n;
  }
}

// The pieces of the parallel read come after Begin, which made the writer, and only for an
// input that is not held.
std::uint8_t* ByteOutput::TakePiece() {
  pieces_taken_ = true;
  std::uint8_t* piece = stream_.writer().Acquire();
  if (piece == nullptr) throw WriteFailed{};
  return piece;
}

void ByteOutput::PutPiece(std::uint8_t* piece, std::size_t n) {
  stream_.Flush();
  stream_.writer().Submit(piece, n);
}

void ByteOutput::DropPiece(std::uint8_t* piece) noexcept {
  stream_.writer().Return(piece);
}

void ByteOutput::Abandon() {
  if (held_) {
    held_ = false;
  } else {
    stream_.Flush();
  }
}

bool ByteOutput::Finish() {
  return stream_.Finish();
}

int RunDecode(const Options& options, int workers) {
  // As for encoding: the -o file takes FILE's place only when every input was decoded.
  OutputTarget target;
  if (!target.Open(options.output)) return 1;

  int status = 0;
  {
    // A URI read whole is read on the workers; its decoding goes in order, on this thread.
    const convert::ParallelReading reading(workers);
    convert::Pipeline pipeline({convert::kWholeBytes, options.max_size}, &reading);
    ByteOutput output(target.handle(), workers);
    for (const platform::Path& input : options.files) {
      const bool standard_input = IsDash(input);
      content::DataUriDecoder decoder;
      try {
        if (standard_input) {
          pipeline.ConvertStandardInput(decoder, output);
        } else {
          pipeline.ConvertFile(input, decoder, output);
        }
      } catch (const convert::Refusal& refusal) {
        Complain(standard_input ? "-" : convert::QuoteName(input),
                 standard_input ? refusal.message : MessageOf(input, refusal), refusal.argument);
        output.Abandon();
        status = 1;
      } catch (const ByteOutput::WriteFailed&) {
        status = 1;
      }
      // The bytes of the inputs run together: none may follow a missing one.
      if (status != 0) break;
    }
    if (!output.Finish()) status = 1;
  }
  status = target.Close(status);
  return status;
}

}  // namespace cli
