#include "cli/output.h"

#include <algorithm>

#include "convert/messages.h"
#include "platform/console.h"

namespace cli {

std::string_view LineStart(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "url(\"";
    case Wrapping::Html:
      return "<img src=\"";
    case Wrapping::None:
      break;
  }
  return {};
}

std::string_view LineEnd(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "\")\n";
    case Wrapping::Html:
      return "\" alt=\"\">\n";
    case Wrapping::None:
      break;
  }
  return "\n";
}

// One piece for each worker to fill and one being written (three when pieces are filled one at a
// time), but no more than six of 4 MiB, so that the peak stays within 32 MiB at any count.
LineOutput::LineOutput(Wrapping wrapping, std::optional<std::intptr_t> handle, int workers)
    : wrapping_(wrapping),
      buffers_(workers > 1 ? std::min(workers + 1, 6) : 3),
      out_(handle ? platform::StdOut(*handle) : platform::StdOut()) {}

LineOutput::~LineOutput() {
  writer_.reset();
}

Writer& LineOutput::writer() {
  if (!writer_) writer_ = std::make_unique<Writer>(out_, kPieceBytes, buffers_);
  return *writer_;
}

void LineOutput::Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) {
  const std::string_view start = LineStart(wrapping_);
  const std::string_view end = LineEnd(wrapping_);
  const std::size_t most =
      input_length && *input_length <= kDirectBytes
          ? start.size() + format.prefix.size() +
                convert::MostText(format.encoding, static_cast<std::size_t>(*input_length)) +
                end.size()
          : SIZE_MAX;
  direct_ = !writer_ && most <= kDirectBytes;
  if (direct_) {
    // A short line goes out in one write, with no thread to start.
    if (direct_line_.size() < most) direct_line_.resize(most);
    std::uint8_t* at = std::copy(start.begin(), start.end(), direct_line_.data());
    at = std::copy(format.prefix.begin(), format.prefix.end(), at);
    direct_at_ = static_cast<std::size_t>(at - direct_line_.data());
    return;
  }
  Writer& w = writer();
  line_open_ = true;
  w.Put(start);
  w.Put(format.prefix);
}

std::uint8_t* LineOutput::Room(std::size_t n) {
  if (direct_) return direct_line_.data() + direct_at_;
  if (piece_ != nullptr && piece_at_ + n > kPieceBytes) SubmitPiece();
  if (piece_ == nullptr) {
    piece_ = writer().Acquire();
    if (piece_ == nullptr) throw WriteFailed{};
    piece_at_ = 0;
  }
  return piece_ + piece_at_;
}

void LineOutput::Filled(std::size_t n) {
  (direct_ ? direct_at_ : piece_at_) += n;
}

void LineOutput::SubmitPiece() {
  writer().Submit(piece_, piece_at_);
  piece_ = nullptr;
  piece_at_ = 0;
}

// The pieces of the parallel read come after Begin, which made the writer, so these never make
// it on a worker's thread.
std::uint8_t* LineOutput::TakePiece() {
  std::uint8_t* piece = writer_->Acquire();
  if (piece == nullptr) throw WriteFailed{};
  return piece;
}

void LineOutput::PutPiece(std::uint8_t* piece, std::size_t n) {
  if (piece_ != nullptr) SubmitPiece();
  writer_->Submit(piece, n);
}

void LineOutput::DropPiece(std::uint8_t* piece) noexcept {
  writer_->Return(piece);
}

void LineOutput::End() {
  const std::string_view end = LineEnd(wrapping_);
  if (direct_) {
    std::uint8_t* at = std::copy(end.begin(), end.end(), direct_line_.data() + direct_at_);
    line_open_ = true;
    if (!out_.Write(direct_line_.data(), static_cast<std::size_t>(at - direct_line_.data()))) {
      direct_failed_ = true;
      throw WriteFailed{};
    }
    return;
  }
  if (piece_ != nullptr) SubmitPiece();
  writer().Put(end);
}

void LineOutput::Abandon() {
  if (!direct_ && piece_ != nullptr) SubmitPiece();
}

bool LineOutput::Finish() {
  if (direct_failed_ || (writer_ && !writer_->Drain())) {
    const std::string reason = direct_failed_ ? out_.ErrorText() : writer_->ErrorText();
    platform::WriteError("vellumix-cli: " + convert::Text(convert::Message::WriteError, {reason}) +
                         "\n");
    return false;
  }
  return true;
}

}  // namespace cli
