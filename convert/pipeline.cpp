#include "convert/pipeline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/output.h"

namespace convert {
namespace {

// The first bytes of an input, for the format's choice.
std::span<const std::uint8_t> Head(const std::uint8_t* in, std::size_t n) {
  return {in, n};
}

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

void Pipeline::Encode(const Format& format, const std::uint8_t* in, std::size_t n, Sink& sink,
                      bool ends) {
  // A percent-encoded byte takes up to three characters, a Base64 group of three takes four.
  const std::size_t step =
      format.encoding == Encoding::Percent ? Sink::kMostRoom / 3 : Sink::kMostRoom / 4 * 3;
  for (std::size_t at = 0; at < n; at += step) {
    const std::size_t piece = std::min(step, n - at);
    std::uint8_t* out = sink.Room(MostText(format.encoding, piece));
    sink.Filled(format.encoding == Encoding::Percent
                    ? PercentEncodeInto(in + at, piece, out, ends && at + piece == n)
                    : encoder_.EncodeInto(in + at, piece, out));
  }
}

void Pipeline::Whole(const Format& format, const std::uint8_t* in, std::size_t n, Sink& sink) {
  sink.Head(in, n);
  if (format.encoding == Encoding::Percent && minify_ != nullptr && n > 0) {
    if (minified_.size() < n) minified_.resize(n);
    if (const auto length = minify_(in, n, minified_.data())) {
      in = minified_.data();
      n = *length;
    }
  }
  const Format form = ShorterForm(format, in, n);
  sink.Begin(form, n);
  Encode(form, in, n, sink, true);
  sink.End();
}

void Pipeline::ConvertFile(const platform::Path& path, const Format& format, Sink& sink) {
  ConvertFile(
      path, [&](std::span<const std::uint8_t>) { return format; }, sink);
}

void Pipeline::ConvertStandardInput(const Format& format, Sink& sink) {
  ConvertStandardInput([&](std::span<const std::uint8_t>) { return format; }, sink);
}

void Pipeline::ConvertFile(const platform::Path& path, const Choose& choose, Sink& sink) {
  Refusing([&] { FileInto(path, choose, sink); });
}

void Pipeline::ConvertStandardInput(const Choose& choose, Sink& sink) {
  Refusing([&] { StandardInputInto(choose, sink); });
}

void Pipeline::FileInto(const platform::Path& path, const Choose& choose, Sink& sink) {
  platform::InputFile file(path);
  const std::uint64_t length = static_cast<std::uint64_t>(file.opened().size);
  CheckLength(length, limits_.max_size);
  const auto n = static_cast<std::size_t>(length);

  if (n <= std::min(limits_.whole_bytes, kMostWholeBytes)) {
    std::uint8_t* in = buffer_.Get(n);
    file.ReadExactly(in, n);
    Whole(choose(Head(in, n)), in, n, sink);
    return;
  }

  // The first piece decides the format of the whole file. A streamed SVG goes as Base64: which
  // form is shorter is known only at its end.
  std::uint8_t* in = buffer_.Get(kReadBytes);
  const std::size_t first = std::min(kReadBytes, n);
  if (file.ReadFull(in, first) != first) file.ThrowNotWhole();
  const Format form = Base64Form(choose(Head(in, first)));
  sink.Begin(form, length);
  sink.Head(in, first);
  Stream(file, n, form, in, sink);
  sink.End();
}

void Pipeline::Stream(platform::InputFile& file, std::size_t n, const Format& format,
                      std::uint8_t* in, Sink& sink) {
  for (std::size_t left = n, want = std::min(kReadBytes, n);;) {
    left -= want;
    if (left == 0) file.ExpectEnd();  // before the last piece: a changed file never completes
    Encode(format, in, want, sink, left == 0);
    if (left == 0) break;
    want = std::min(kReadBytes, left);
    if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
  }
}

void Pipeline::StandardInputInto(const Choose& choose, Sink& sink) {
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
    Whole(choose(Head(in, got)), in, got, sink);
    return;
  }

  // More follows: what is in the buffer goes out in whole 3-byte groups (only the end of the
  // text may be padded), and the rest streams behind it, its line cut should it pass a limit.
  std::uint64_t total = got;
  std::size_t carried = got % 3;
  const Format form = Base64Form(choose(Head(in, got)));
  sink.Begin(form, std::nullopt);
  sink.Head(in, got);
  Encode(form, in, got - carried, sink, false);
  std::memmove(in, in + got - carried, carried);
  for (bool more = true; more;) {
    const std::size_t read = ReadStdinFull(in + carried, kReadBytes - carried);
    more = read == kReadBytes - carried;
    total += read;
    if (total > static_cast<std::uint64_t>(clsB64::kMaxInput)) {
      throw Refusal{Message::TooLargeToConvert, {}};
    }
    if (total > limit) throw Refusal{Message::OverMaxSize, std::to_string(limit)};
    Encode(form, in, carried + read, sink, !more);
    carried = 0;
  }
  sink.End();
}

}  // namespace convert
