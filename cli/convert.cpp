#include "cli/convert.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "encoder/clsB64.h"
#include "generate/generate.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace cli {
namespace {

// Output up to this size is put together in one buffer and written in one call, with no thread.
constexpr std::size_t kDirectBytes = std::size_t{1} << 20;

// Thrown when the writer has given up; the reason is told once, by Finish.
struct WriteFailed {};

}  // namespace

void Complain(std::string_view name, std::u16string_view message) {
  const std::string text = platform::ToUtf8(message);
  std::fprintf(stderr, "vellumix-cli: %.*s: %s\n", static_cast<int>(name.size()), name.data(),
               text.c_str());
}

Converter::Converter() = default;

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

Outcome Converter::Convert(const std::u16string& path_text, std::string_view name) {
  const generate::Check check = generate::CheckPath(path_text);
  if (!check.message.empty()) {
    Complain(name, check.message);
    return Outcome::Refused;
  }
  const std::string prefix = platform::ToUtf8(check.prefix);
  line_open_ = false;
  platform::Fault fault;
  try {
    return ConvertOpen(check.path, prefix);
  } catch (const platform::Failure& failure) {
    fault = failure.fault();
  } catch (const std::bad_alloc&) {
    fault = platform::Fault::OutOfMemory;
  } catch (const WriteFailed&) {
    return Outcome::Cut;
  }
  Complain(name, generate::FailureMessage(fault));
  return line_open_ ? Outcome::Cut : Outcome::Refused;
}

std::uint8_t* Converter::Acquire(Writer& w) {
  std::uint8_t* out = w.Acquire();
  if (out == nullptr) throw WriteFailed{};
  return out;
}

Outcome Converter::ConvertOpen(const std::u16string& path, std::string_view prefix) {
  platform::InputFile file(path);
  const std::int64_t length = file.opened().size;
  clsB64::EncodedLength(length);  // too large to encode: refused before a byte is written
  if (length == 0) throw platform::Failure(platform::Fault::Empty);
  const auto n = static_cast<std::size_t>(length);
  const clsB64 encoder;

  if (n <= kWholeBytes) {
    // Read and checked whole before anything is written: all or nothing.
    std::uint8_t* in = Input(n);
    file.ReadExactly(in, n);
    const std::size_t text = (n + 2) / 3 * 4;
    if (!writer_ && prefix.size() + text + 1 <= kDirectBytes) {
      // A short line goes out in one write, with no thread to start.
      if (direct_.size() < prefix.size() + text + 1) direct_.resize(prefix.size() + text + 1);
      std::uint8_t* line = direct_.data();
      std::copy(prefix.begin(), prefix.end(), line);
      const std::size_t end = prefix.size() + encoder.EncodeInto(in, n, line + prefix.size());
      line[end] = '\n';
      line_open_ = true;
      if (!out_.Write(line, end + 1)) {
        direct_failed_ = true;
        throw WriteFailed{};
      }
      return Outcome::Done;
    }
    Writer& w = writer();
    line_open_ = true;
    w.Put(prefix);
    for (std::size_t at = 0; at < n; at += kPieceBytes) {
      const std::size_t piece = std::min(kPieceBytes, n - at);
      std::uint8_t* out = Acquire(w);
      w.Submit(out, encoder.EncodeInto(in + at, piece, out));
    }
    w.Put("\n");
    return Outcome::Done;
  }

  // Longer files stream. The file is checked once it has been read to its end, before the
  // last piece and the newline go out; a change found then leaves the line visibly cut.
  Writer& w = writer();
  std::uint8_t* in = Input(kReadBytes);
  line_open_ = true;
  w.Put(prefix);
  for (std::size_t left = n; left > 0;) {
    std::uint8_t* out = Acquire(w);
    std::size_t filled = 0;
    for (std::size_t piece = std::min(kPieceBytes, left); piece > 0;) {
      const std::size_t want = std::min(kReadBytes, piece);
      if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
      piece -= want;
      left -= want;
      if (left == 0) file.ExpectEnd();
      filled += encoder.EncodeInto(in, want, out + filled);
    }
    w.Submit(out, filled);
  }
  w.Put("\n");
  return Outcome::Done;
}

bool Converter::Finish() {
  if (direct_failed_ || (writer_ && !writer_->Drain())) {
    std::fprintf(stderr, "vellumix-cli: write error: %s\n", out_.ErrorText().c_str());
    return false;
  }
  return true;
}

}  // namespace cli
