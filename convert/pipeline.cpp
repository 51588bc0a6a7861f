#include "convert/pipeline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace convert {
namespace {

// The text of one Room: small enough to stay in the cache until the sink writes it, so that a
// sink that writes as it goes starts early and its reader works alongside the encoding.
constexpr std::size_t kStepText = std::size_t{64} << 10;
// The input of one Room: a piece whose text, with the bytes the codec carries, fits kStepText.
constexpr std::size_t kBase64Step = (kStepText / 4 - 1) * 3;
// A percent-encoded byte takes up to three characters.
constexpr std::size_t kPercentStep = kStepText / 3;

}  // namespace

std::uint8_t* Sink::TakePiece() {
  auto* piece = static_cast<std::uint8_t*>(platform::AllocateLarge(kMostRoom));
  if (piece == nullptr) throw std::bad_alloc();
  return piece;
}

void Sink::PutPiece(std::uint8_t* piece, std::size_t n) {
  struct Free {
    Sink* sink;
    std::uint8_t* piece;
    ~Free() { sink->DropPiece(piece); }
  } free{this, piece};
  std::memcpy(Room(n), piece, n);
  Filled(n);
}

void Sink::DropPiece(std::uint8_t* piece) noexcept {
  platform::FreeLarge(piece, kMostRoom);
}

void Transform::Whole(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
                      Sink& sink) {
  Start(in, n, length, sink);
  Feed(in, n, sink);
  Finish(sink);
}

void UriEncoder::Whole(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
                       Sink& sink) {
  const Format format = plan_.Choose({in, n});
  sink.Head(in, n);
  if (format.encoding != Encoding::Percent) {
    BeginBase64(format, length, sink);
    Feed(in, n, sink);
    Finish(sink);
    return;
  }
  if (n > 0) {
    if (rewritten_.size() < n) rewritten_.resize(n);
    if (const auto rewritten = plan_.Rewrite(in, n, rewritten_.data())) {
      in = rewritten_.data();
      n = *rewritten;
    }
  }
  const Format form = plan_.Form(format, in, n);
  if (form.encoding == Encoding::Base64) {
    BeginBase64(form, length, sink);
    Feed(in, n, sink);
    Finish(sink);
    return;
  }
  sink.Begin(form, length);
  for (std::size_t at = 0; at < n; at += kPercentStep) {
    const std::size_t piece = std::min(kPercentStep, n - at);
    std::uint8_t* out = sink.Room(MostText(Encoding::Percent, piece));
    sink.Filled(PercentEncodeInto(in + at, piece, out, at + piece == n));
  }
}

void UriEncoder::Start(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
                       Sink& sink) {
  // The first piece decides the format of the whole input. A streamed SVG goes as Base64: which
  // form is shorter is known only at its end.
  const Format format = Base64Form(plan_.Choose({in, n}));
  sink.Head(in, n);
  BeginBase64(format, length, sink);
}

void UriEncoder::BeginBase64(const Format& format, std::optional<std::uint64_t> length,
                             Sink& sink) {
  sink.Begin(format, length);
  encoder::EncodeInit(state_);
}

void UriEncoder::Feed(const std::uint8_t* in, std::size_t n, Sink& sink) {
  for (std::size_t at = 0; at < n; at += kBase64Step) {
    const std::size_t piece = std::min(kBase64Step, n - at);
    std::uint8_t* out = sink.Room(encoder::EncodeRoom(piece + 2));
    sink.Filled(encoder::Encode(state_, in + at, piece, out));
  }
}

void UriEncoder::Finish(Sink& sink) {
  std::uint8_t* out = sink.Room(4);
  sink.Filled(encoder::EncodeFinal(state_, out));
}

std::size_t UriEncoder::Apart(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                              bool last) const {
  encoder::EncodeState state;
  encoder::EncodeInit(state, *state_.kernel);
  std::size_t written = encoder::Encode(state, in, n, out);
  if (last) written += encoder::EncodeFinal(state, out + written);
  return written;
}

void Pipeline::ConvertFile(const platform::Path& path, Transform& transform, Sink& sink) {
  Refusing([&] { FileInto(path, transform, sink); });
}

void Pipeline::ConvertStandardInput(Transform& transform, Sink& sink) {
  Refusing([&] { StandardInputInto(transform, sink); });
}

void Pipeline::FileInto(const platform::Path& path, Transform& transform, Sink& sink) {
  platform::InputFile file(path);
  const std::uint64_t length = static_cast<std::uint64_t>(file.opened().size);
  CheckLength(length, limits_.max_size);
  const auto n = static_cast<std::size_t>(length);

  if (n <= std::min(limits_.whole_bytes, kMostWholeBytes)) {
    std::uint8_t* in = buffer_.Get(n);
    if (reading_ == nullptr || !reading_->ReadWhole(file, in, n)) file.ReadExactly(in, n);
    transform.Whole(in, n, length, sink);
    sink.End();
    return;
  }

  std::uint8_t* in = buffer_.Get(kReadBytes);
  const std::size_t first = std::min(kReadBytes, n);
  if (file.ReadFull(in, first) != first) file.ThrowNotWhole();
  transform.Start(in, first, length, sink);
  if (reading_ == nullptr || !reading_->Stream(file, n, in, first, transform, sink)) {
    StreamHere(file, n, in, first, transform, sink);
  }
  transform.Finish(sink);
  sink.End();
}

void Pipeline::StreamHere(platform::InputFile& file, std::size_t n, std::uint8_t* in,
                          std::size_t first, Transform& transform, Sink& sink) {
  for (std::size_t left = n, want = first;;) {
    left -= want;
    if (left == 0) file.ExpectEnd();  // before the last piece: a changed file never completes
    transform.Feed(in, want, sink);
    if (left == 0) break;
    want = std::min(kReadBytes, left);
    if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
  }
}

void Pipeline::StandardInputInto(Transform& transform, Sink& sink) {
  // Up to the whole-read size, standard input is read whole, so that it is all or nothing as a
  // short file is: one byte more than that size (or than a lower limit) is read to tell whether
  // it has ended, and an input past the limit is refused before the sink sees any of it.
  const std::uint64_t limit = limits_.max_size.value_or(UINT64_MAX);
  std::size_t whole = std::max(std::min(limits_.whole_bytes, kMostWholeBytes), kReadBytes);
  if (limit < whole) whole = static_cast<std::size_t>(limit);
  std::uint8_t* in = buffer_.Get(std::max(whole + 1, kReadBytes));
  const std::size_t got = ReadStdinFull(in, whole + 1);
  if (got > limit) throw Refusal{Message::OverMaxSize, std::to_string(limit)};
  if (got <= whole) {
    CheckLength(got, limits_.max_size);
    transform.Whole(in, got, got, sink);
    sink.End();
    return;
  }

  // More follows: it streams behind what is in the buffer, its output cut should it pass a limit.
  std::uint64_t total = got;
  transform.Start(in, got, std::nullopt, sink);
  transform.Feed(in, got, sink);
  for (bool more = true; more;) {
    const std::size_t read = ReadStdinFull(in, kReadBytes);
    more = read == kReadBytes;
    total += read;
    if (total > static_cast<std::uint64_t>(clsB64::kMaxInput)) {
      throw Refusal{Message::TooLargeToConvert, {}};
    }
    if (total > limit) throw Refusal{Message::OverMaxSize, std::to_string(limit)};
    transform.Feed(in, read, sink);
  }
  transform.Finish(sink);
  sink.End();
}

}  // namespace convert
