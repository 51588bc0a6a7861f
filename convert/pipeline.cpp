#include "convert/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "convert/sniff.h"
#include "convert/svg.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/output.h"

namespace convert {
namespace {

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

// Runs body, turning the file services' failures and a lack of memory into a Refusal.
template <class Body>
void Refusing(Body&& body) {
  try {
    body();
  } catch (const platform::Failure& failure) {
    throw Refusal{MessageFor(failure.fault()), {}};
  } catch (const std::bad_alloc&) {
    throw Refusal{Message::OutOfMemory, {}};
  } catch (const std::length_error&) {
    throw Refusal{Message::OutOfMemory, {}};
  }
}

// The first bytes of an input, as far as a sniffer looks.
std::span<const std::uint8_t> Head(const std::uint8_t* in, std::size_t n) {
  return {in, std::min(n, kSniffBytes)};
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

Pipeline::~Pipeline() {
  if (buffer_ != nullptr) platform::FreePages(buffer_, buffer_size_);
}

std::uint8_t* Pipeline::Buffer(std::size_t n) {
  if (buffer_size_ < n) {
    if (buffer_ != nullptr) platform::FreePages(buffer_, buffer_size_);
    buffer_size_ = 0;
    // Whole pages: the system copies into a page-aligned buffer several times faster than into
    // one a few bytes off (as the C heap's large blocks are).
    buffer_ = static_cast<std::uint8_t*>(platform::AllocatePages(n));
    if (buffer_ == nullptr) throw std::bad_alloc();
    buffer_size_ = n;
  }
  return buffer_;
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
  if (format.encoding == Encoding::Percent && minify_svg_ && n > 0) {
    if (minified_.size() < n) minified_.resize(n);
    if (const auto length = MinifySvg(in, n, minified_.data())) {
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
    std::uint8_t* in = Buffer(n);
    file.ReadExactly(in, n);
    Whole(choose(Head(in, n)), in, n, sink);
    return;
  }

  // The first piece decides the format of the whole file. A streamed SVG goes as Base64: which
  // form is shorter is known only at its end.
  std::uint8_t* in = Buffer(kReadBytes);
  const std::size_t first = std::min(kReadBytes, n);
  if (file.ReadFull(in, first) != first) file.ThrowNotWhole();
  const Format form = Base64Form(choose(Head(in, first)));
  sink.Begin(form, length);
  sink.Head(in, first);
  if (limits_.workers > 1 && n >= kParallelBytes) {
    FileInParallel(file, n, form, in, sink);
    sink.End();
    return;
  }
  for (std::size_t left = n, want = first;;) {
    left -= want;
    if (left == 0) file.ExpectEnd();  // before the last piece: a changed file never completes
    Encode(form, in, want, sink, left == 0);
    if (left == 0) break;
    want = std::min(kReadBytes, left);
    if (file.ReadFull(in, want) != want) file.ThrowNotWhole();
  }
  sink.End();
}

void Pipeline::FileInParallel(const platform::InputFile& file, std::size_t n, const Format& format,
                              const std::uint8_t* first, Sink& sink) {
  // The input of one piece: what fills a sink's buffer, in whole 3-byte groups for Base64.
  const std::size_t piece_bytes =
      format.encoding == Encoding::Percent ? Sink::kMostRoom / 3 : Sink::kMostRoom / 4 * 3;
  const std::size_t count = (n + piece_bytes - 1) / piece_bytes;

  // A piece's text once a worker has made it, or why it could not be made.
  struct Made {
    bool ready = false;
    std::uint8_t* text = nullptr;
    std::size_t size = 0;
    std::exception_ptr failure;
  };
  std::vector<Made> made(count);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;        // the first piece no worker has taken
  bool stopping = false;       // set once the pieces still to come are not wanted
  std::exception_ptr no_room;  // a worker found no buffer: the conversion ends with it

  const auto work = [&] {
    std::uint8_t* in = nullptr;
    try {
      in = static_cast<std::uint8_t*>(platform::AllocatePages(kReadBytes));
      if (in == nullptr) throw std::bad_alloc();
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!no_room) no_room = std::current_exception();
      changed.notify_all();
      return;
    }
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping || next == count) break;
      }
      // The buffer comes before the piece, so the earliest piece taken always has one and the
      // buffers that later pieces hold can never keep it waiting.
      std::uint8_t* text = nullptr;
      try {
        text = sink.TakePiece();
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!no_room) no_room = std::current_exception();
        changed.notify_all();
        break;
      }
      std::size_t k = 0;
      {
        std::lock_guard lock(mutex);
        if (stopping || next == count) {
          sink.DropPiece(text);
          break;
        }
        k = next++;
      }
      const std::size_t start = k * piece_bytes;
      const std::size_t end = std::min(n, start + piece_bytes);
      Made piece{true, text, 0, nullptr};
      try {
        for (std::size_t at = start; at < end;) {
          const std::size_t want = std::min(kReadBytes, end - at);
          // The first bytes were read before the format was chosen from them: they are the
          // ones converted.
          const std::uint8_t* bytes = in;
          if (at == 0) {
            bytes = first;
          } else if (file.ReadFullAt(in, want, at) != want) {
            file.ThrowNotWhole();
          }
          piece.size += format.encoding == Encoding::Percent
                            ? PercentEncodeInto(bytes, want, text + piece.size)
                            : encoder_.EncodeInto(bytes, want, text + piece.size);
          at += want;
        }
      } catch (...) {
        piece.failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      if (stopping) {
        sink.DropPiece(text);
        break;
      }
      made[k] = piece;
      changed.notify_all();
    }
    platform::FreePages(in, kReadBytes);
  };

  const int workers =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(limits_.workers), count));
  std::vector<std::thread> threads;
  // Ends the workers and gives back every text not handed over, on the way out however it goes.
  const auto stop = [&] {
    std::vector<std::uint8_t*> unwanted;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (Made& m : made) {
        if (m.ready && m.text != nullptr) unwanted.push_back(std::exchange(m.text, nullptr));
      }
    }
    // Given back before the join: a worker waiting for a buffer gets one, sees the stop and ends.
    for (std::uint8_t* text : unwanted) sink.DropPiece(text);
    for (std::thread& t : threads) t.join();
  };
  try {
    for (int i = 0; i < workers; ++i) {
      try {
        threads.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // the system has no more threads to give: those started read it all
      }
    }
    if (threads.empty()) throw std::bad_alloc();
    for (std::size_t k = 0; k < count; ++k) {
      Made piece;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return made[k].ready || no_room; });
        if (!made[k].ready) std::rethrow_exception(no_room);
        piece = std::exchange(made[k], Made{true, nullptr, 0, nullptr});
      }
      if (piece.failure) {
        sink.DropPiece(piece.text);
        std::rethrow_exception(piece.failure);
      }
      if (k + 1 == count) {
        // Every other piece is out, and the file has been read to n: the last piece waits for
        // the check that it ends there unchanged, so a changed file never completes.
        try {
          file.ExpectEndAt(n);
        } catch (...) {
          sink.DropPiece(piece.text);
          throw;
        }
      }
      sink.PutPiece(piece.text, piece.size);
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
}

void Pipeline::StandardInputInto(const Choose& choose, Sink& sink) {
  // Up to the whole-read size, standard input is read whole, so that it is all or nothing as a
  // short file is: one byte more than that size (or than a lower limit) is read to tell whether
  // it has ended, and an input past the limit is refused before the sink sees any of it.
  const std::uint64_t limit = limits_.max_size.value_or(UINT64_MAX);
  std::size_t whole = std::max(std::min(limits_.whole_bytes, kMostWholeBytes), kReadBytes);
  if (limit < whole) whole = static_cast<std::size_t>(limit);
  std::uint8_t* in = Buffer(std::max(whole + 1, kReadBytes));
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
