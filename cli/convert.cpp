#include "cli/convert.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "cli/messages.h"
#include "encoder/clsB64.h"
#include "generate/generate.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace cli {
namespace {

// Output up to this size is put together in one buffer and written in one call, with no thread.
constexpr std::size_t kDirectBytes = std::size_t{1} << 20;

// The longest input whose Base64 text still has a signed 32-bit length.
constexpr std::uint64_t kLongestInput = std::uint64_t{INT32_MAX} / 4 * 3;

// Thrown when the writer has given up; the reason is told once, by Finish.
struct WriteFailed {};

// Reads standard input until dst[0..n) is full or the input ends; the count read.
std::size_t ReadStdinFull(std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const std::size_t got = platform::ReadStandardInput(dst + done, n - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

void Complain(std::string_view name, std::string_view message) {
  std::string line = "vellumix-cli: ";
  line.append(name);
  line += ": ";
  line.append(message);
  line += '\n';
  platform::WriteError(line);
}

Converter::Converter(Options options, std::optional<std::intptr_t> output)
    : options_(std::move(options)), out_(output ? platform::StdOut(*output) : platform::StdOut()) {}

Converter::~Converter() {
  writer_.reset();
  if (input_ != nullptr) platform::FreePages(input_, input_size_);
}

Writer& Converter::writer() {
  if (!writer_) writer_ = std::make_unique<Writer>(out_, kPieceBytes / 3 * 4);
  return *writer_;
}

std::uint8_t* Converter::Input(std::size_t n) {
  if (input_size_ < n) {
    if (input_ != nullptr) platform::FreePages(input_, input_size_);
    input_size_ = 0;
    // Whole pages: the system copies into a page-aligned buffer several times faster than into
    // one a few bytes off (as the C heap's large blocks are).
    input_ = static_cast<std::uint8_t*>(platform::AllocatePages(n));
    if (input_ == nullptr) throw std::bad_alloc();
    input_size_ = n;
  }
  return input_;
}

std::size_t Converter::InputPiece(const MediaType& type) {
  // A percent-encoded byte takes up to three characters: a piece's output still fits a buffer.
  return type.encoding == Encoding::Percent ? kPieceBytes / 3 * 4 / 3 : kPieceBytes;
}

std::size_t Converter::EncodeInto(const MediaType& type, const std::uint8_t* in, std::size_t n,
                                  std::uint8_t* out) const {
  if (type.encoding == Encoding::Percent) return PercentEncodeInto(in, n, out);
  static const clsB64 encoder;
  return encoder.EncodeInto(in, n, out);
}

template <class Body>
Outcome Converter::Guarded(std::string_view name, Body&& body) {
  line_open_ = false;
  std::string message;
  try {
    return body();
  } catch (const platform::Failure& failure) {
    message = Text(generate::FailureMessage(failure.fault()));
  } catch (const std::bad_alloc&) {
    message = Text(generate::FailureMessage(platform::Fault::OutOfMemory));
  } catch (const TooLarge&) {
    message = Text(kTooLarge, {std::to_string(*options_.max_size)});
  } catch (const WriteFailed&) {
    return Outcome::Cut;
  }
  Complain(name, message);
  return line_open_ ? Outcome::Cut : Outcome::Refused;
}

Outcome Converter::Convert(const std::u16string& path_text, std::string_view name) {
  const generate::Check check = generate::CheckFile(path_text);
  if (!check.message.empty()) {
    Complain(name, Text(check.message));
    return Outcome::Refused;
  }
  const std::optional<MediaType> type =
      options_.type ? options_.type
                    : FormatFor(generate::Extension(path_text), options_.standard_types);
  if (!type) {
    Complain(name, Text(generate::kUnknownFormat));
    return Outcome::Refused;
  }
  return Guarded(name, [&] { return ConvertOpen(check.path, *type); });
}

Outcome Converter::ConvertStandardInput() {
  return Guarded("-", [&] { return ConvertStdinOpen(*options_.type); });
}

std::uint8_t* Converter::Acquire(Writer& w) {
  std::uint8_t* out = w.Acquire();
  if (out == nullptr) throw WriteFailed{};
  return out;
}

void Converter::PutHead(Writer& w, const MediaType& type) {
  line_open_ = true;
  w.Put(LineStart(options_.wrapping));
  w.Put(type.prefix);
}

void Converter::PutPieces(Writer& w, const MediaType& type, const std::uint8_t* in, std::size_t n) {
  const std::size_t step = InputPiece(type);
  for (std::size_t at = 0; at < n; at += step) {
    const std::size_t piece = std::min(step, n - at);
    std::uint8_t* out = Acquire(w);
    w.Submit(out, EncodeInto(type, in + at, piece, out));
  }
}

Outcome Converter::PutWhole(const std::uint8_t* in, std::size_t n, const MediaType& type) {
  const std::string_view start = LineStart(options_.wrapping);
  const std::string_view end = LineEnd(options_.wrapping);
  const std::size_t text =
      type.encoding == Encoding::Percent ? PercentLength(in, n) : (n + 2) / 3 * 4;
  const std::size_t line_size = start.size() + type.prefix.size() + text + end.size();
  if (!writer_ && line_size <= kDirectBytes) {
    // A short line goes out in one write, with no thread to start.
    if (direct_.size() < line_size) direct_.resize(line_size);
    std::uint8_t* at = std::copy(start.begin(), start.end(), direct_.data());
    at = std::copy(type.prefix.begin(), type.prefix.end(), at);
    at += EncodeInto(type, in, n, at);
    at = std::copy(end.begin(), end.end(), at);
    line_open_ = true;
    if (!out_.Write(direct_.data(), static_cast<std::size_t>(at - direct_.data()))) {
      direct_failed_ = true;
      throw WriteFailed{};
    }
    return Outcome::Done;
  }
  Writer& w = writer();
  PutHead(w, type);
  PutPieces(w, type, in, n);
  w.Put(end);
  return Outcome::Done;
}

Outcome Converter::ConvertOpen(const std::u16string& path, const MediaType& type) {
  platform::InputFile file(path);
  const std::int64_t length = file.opened().size;
  clsB64::EncodedLength(length);  // too large to encode: refused before a byte is written
  if (length == 0) throw platform::Failure(platform::Fault::Empty);
  if (options_.max_size && static_cast<std::uint64_t>(length) > *options_.max_size)
    throw TooLarge{};
  const auto n = static_cast<std::size_t>(length);

  if (n <= kWholeBytes) {
    // Read and checked whole before anything is written: all or nothing.
    std::uint8_t* in = Input(n);
    file.ReadExactly(in, n);
    return PutWhole(in, n, type);
  }

  // Longer files stream. The file is checked once it has been read to its end, before the
  // last piece and the newline go out; a change found then leaves the line visibly cut.
  Writer& w = writer();
  std::uint8_t* in = Input(kReadBytes);
  PutHead(w, type);
  const std::size_t step = InputPiece(type);
  for (std::size_t left = n; left > 0;) {
    std::uint8_t* out = Acquire(w);
    std::size_t filled = 0;
    for (std::size_t piece = std::min(step, left); piece > 0;) {
      const std::size_t want = std::min(kReadBytes, piece);
      if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
      piece -= want;
      left -= want;
      if (left == 0) file.ExpectEnd();
      filled += EncodeInto(type, in, want, out + filled);
    }
    w.Submit(out, filled);
  }
  w.Put(LineEnd(options_.wrapping));
  return Outcome::Done;
}

Outcome Converter::ConvertStdinOpen(const MediaType& type) {
  // Standard input has no length to check first. Its first part is read whole, so that a short
  // input is all or nothing as a short file is; with a limit below that size, one byte past the
  // limit is enough to refuse it before anything is written.
  const std::uint64_t limit = options_.max_size.value_or(UINT64_MAX);
  const std::size_t whole = limit < kWholeBytes ? static_cast<std::size_t>(limit) + 1 : kWholeBytes;
  std::uint8_t* in = Input(whole);
  const std::size_t got = ReadStdinFull(in, whole);
  if (got > limit) throw TooLarge{};
  if (got == 0) throw platform::Failure(platform::Fault::Empty);
  if (got < whole) return PutWhole(in, got, type);

  // More may follow: what is in the buffer goes out, and the rest streams behind it. Past a
  // limit above the whole-read size, the line is cut as a changed file's is.
  Writer& w = writer();
  PutHead(w, type);
  PutPieces(w, type, in, got);
  const std::size_t step = InputPiece(type);
  std::uint64_t total = got;
  for (bool more = true; more;) {
    std::uint8_t* out = Acquire(w);
    std::size_t filled = 0;
    for (std::size_t piece = step; piece > 0 && more;) {
      const std::size_t want = std::min(kReadBytes, piece);
      const std::size_t read = ReadStdinFull(in, want);
      more = read == want;
      total += read;
      // The same bound as a file's length, where its text would no longer fit the encoder's
      // signed 32-bit count.
      const bool too_long = total > kLongestInput;
      if (total > limit || too_long) {
        w.Submit(out, filled);
        if (too_long) throw platform::Failure(platform::Fault::Overflow);
        throw TooLarge{};
      }
      piece -= read;
      filled += EncodeInto(type, in, read, out + filled);
    }
    w.Submit(out, filled);
  }
  w.Put(LineEnd(options_.wrapping));
  return Outcome::Done;
}

bool Converter::Finish() {
  if (direct_failed_ || (writer_ && !writer_->Drain())) {
    const std::string reason = direct_failed_ ? out_.ErrorText() : writer_->ErrorText();
    platform::WriteError("vellumix-cli: " + Text(kWriteError, {reason}) + "\n");
    return false;
  }
  return true;
}

}  // namespace cli
