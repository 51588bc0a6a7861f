#include "cli/decode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/messages.h"
#include "convert/quote.h"
#include "platform/console.h"

namespace cli {
namespace {

void Say(convert::Message message, std::initializer_list<std::string_view> args = {}) {
  platform::WriteError("vellumix-cli: " + convert::Text(message, args) + "\n");
}

// "vellumix-cli: NAME: MESSAGE", the name quoted (convert::QuoteName).
void Complain(std::string_view name, convert::Message message, std::string_view argument) {
  platform::WriteError("vellumix-cli: " + std::string(name) + ": " +
                       convert::Text(message, {argument}) + "\n");
}

}  // namespace

ByteOutput::ByteOutput(std::optional<std::intptr_t> handle)
    : out_(handle ? platform::StdOut(*handle) : platform::StdOut()) {}

ByteOutput::~ByteOutput() {
  writer_.reset();
}

Writer& ByteOutput::writer() {
  if (!writer_) writer_ = std::make_unique<Writer>(out_, kPieceBytes);
  return *writer_;
}

void ByteOutput::Begin(std::optional<std::uint64_t> input_length) {
  held_ = input_length && *input_length <= kWholeBytes;
  held_at_ = 0;
  // The bytes are never more than the input.
  if (held_ && held_bytes_.size() < *input_length) held_bytes_.resize(*input_length);
}

std::uint8_t* ByteOutput::Room(std::size_t n) {
  if (held_) {
    if (held_bytes_.size() < held_at_ + n) held_bytes_.resize(held_at_ + n);
    return held_bytes_.data() + held_at_;
  }
  if (piece_ != nullptr && piece_at_ + n > kPieceBytes) SubmitPiece();
  if (piece_ == nullptr) {
    piece_ = writer().Acquire();
    if (piece_ == nullptr) throw WriteFailed{};
    piece_at_ = 0;
  }
  return piece_ + piece_at_;
}

void ByteOutput::Filled(std::size_t n) {
  (held_ ? held_at_ : piece_at_) += n;
}

void ByteOutput::SubmitPiece() {
  writer().Submit(piece_, piece_at_);
  piece_ = nullptr;
  piece_at_ = 0;
}

void ByteOutput::End() {
  if (!held_) {
    if (piece_ != nullptr) SubmitPiece();
    return;
  }
  held_ = false;
  if (!writer_) {
    if (!out_.Write(held_bytes_.data(), held_at_)) {
      direct_failed_ = true;
      throw WriteFailed{};
    }
    return;
  }
  // Behind bytes the writer still has queued: through it, in its pieces.
  for (std::size_t at = 0; at < held_at_;) {
    std::uint8_t* piece = writer().Acquire();
    if (piece == nullptr) throw WriteFailed{};
    const std::size_t n = std::min(kPieceBytes, held_at_ - at);
    std::memcpy(piece, held_bytes_.data() + at, n);
    writer().Submit(piece, n);
    at += n;
  }
}

void ByteOutput::Abandon() {
  if (held_) {
    held_ = false;
  } else if (piece_ != nullptr) {
    SubmitPiece();
  }
}

bool ByteOutput::Finish() {
  if (direct_failed_ || (writer_ && !writer_->Drain())) {
    const std::string reason = direct_failed_ ? out_.ErrorText() : writer_->ErrorText();
    Say(convert::Message::WriteError, {reason});
    return false;
  }
  return true;
}

int RunDecode(const Options& options) {
  // As for encoding: with -o, a new file beside FILE takes its place only when every input
  // was decoded and written.
  std::optional<platform::ReplacementFile> target;
  const std::string target_name = options.output ? convert::InlineName(*options.output) : "";
  if (options.output) {
    target.emplace(*options.output);
    if (!target->Create()) {
      Say(target->in_place() ? convert::Message::NoReplace : convert::Message::NoTemporary,
          {target_name, target->ErrorText()});
      return 1;
    }
  }

  int status = 0;
  {
    convert::DecodePipeline pipeline({ByteOutput::kWholeBytes, options.max_size});
    ByteOutput output(target ? std::optional(target->handle()) : std::nullopt);
    for (const platform::Path& input : options.files) {
      const bool standard_input = IsDash(input);
      try {
        if (standard_input) {
          pipeline.DecodeStandardInput(output);
        } else {
          pipeline.DecodeFile(input, output);
        }
      } catch (const convert::Refusal& refusal) {
        Complain(standard_input ? "-" : convert::QuoteName(input), refusal.message,
                 refusal.argument);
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
  if (target) {
    if (status != 0) {
      target->Discard();
      if (!target->in_place()) Say(convert::Message::OutputKept, {target_name});
    } else if (!target->Commit()) {
      Say(convert::Message::NoReplace, {target_name, target->ErrorText()});
      status = 1;
    }
  }
  return status;
}

}  // namespace cli
