#include "convert/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/output.h"

namespace convert {
namespace {

// Starts up to n threads that run work. Where the system gives fewer, those started do all of
// it; none at all is as good as no room.
template <typename Work>
void StartWorkers(std::vector<std::thread>& threads, std::size_t n, const Work& work) {
  for (std::size_t i = 0; i < n; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) throw std::bad_alloc();
}

}  // namespace

bool ParallelReading::ReadWhole(platform::InputFile& file, std::uint8_t* in, std::size_t n) const {
  if (workers_ <= 1 || n < kParallelBytes) return false;
  // Stretches of whole huge pages, so that each thread faults in pages of its own.
  constexpr std::size_t kAlign = platform::kHugePageBytes;
  const std::size_t most = static_cast<std::size_t>(workers_);
  const std::size_t stretch = ((n + most - 1) / most + kAlign - 1) / kAlign * kAlign;
  const std::size_t count = (n + stretch - 1) / stretch;
  struct Read {
    std::size_t want = 0, got = 0;
    std::exception_ptr failure;
  };
  std::vector<Read> reads(count);
  const auto read = [&](std::size_t k) {
    const std::size_t at = k * stretch;
    reads[k].want = std::min(stretch, n - at);
    try {
      reads[k].got = file.ReadFullAt(in + at, reads[k].want, at);
    } catch (...) {
      reads[k].failure = std::current_exception();
    }
  };
  // This thread reads the first stretch; a stretch whose thread does not start, it reads too.
  std::vector<std::thread> threads;
  std::vector<std::size_t> here = {0};
  for (std::size_t k = 1; k < count; ++k) {
    try {
      threads.emplace_back(read, k);
    } catch (const std::system_error&) {
      here.push_back(k);
    }
  }
  for (const std::size_t k : here) read(k);
  for (std::thread& t : threads) t.join();
  for (const Read& r : reads) {
    if (r.failure) std::rethrow_exception(r.failure);
  }
  for (const Read& r : reads) {
    if (r.got != r.want) file.ThrowNotWhole();
  }
  file.ExpectEndAt(n);
  return true;
}

void ParallelReading::ReadAhead(platform::InputFile& file, std::size_t n, const std::uint8_t* in,
                                std::size_t first, Transform& transform, Sink& sink) const {
  // The first bytes were read before the transform started: they go first, as they are.
  if (first == n) file.ExpectEndAt(n);
  transform.Feed(in, first, sink);
  if (first == n) return;
  const std::size_t rest = n - first;
  const std::size_t count = (rest + kAheadBytes - 1) / kAheadBytes;
  // Buffers enough for each worker to read one piece while this thread transforms another.
  const std::size_t slots = std::min(count, static_cast<std::size_t>(workers_) + 1);
  // Where the input is plain, each worker also makes the output of the piece's stretch of whole
  // groups (the transform finds it: after the first line break, or while there is none, as far
  // into a group as the first piece began). This thread feeds the bytes before the stretch and,
  // when the transform is then at a group's start, hands its output over for it, and feeds the
  // rest. A piece with no plain stretch, or whose stretch does not begin at a group, goes through
  // Feed whole, as it would on one thread.
  const std::size_t group = sink.PiecesAmidRoom() ? transform.PlainGroup() : 0;
  const std::size_t phase = transform.PlainAt().value_or(0);
  struct Piece {
    bool ready = false;
    std::size_t want = 0, got = 0;
    std::exception_ptr failure;
    std::uint8_t* text = nullptr;  // from TakePiece: the output of the piece's plain stretch
    Transform::Stretch plain;
  };
  std::vector<Piece> pieces(count);
  std::vector<std::uint8_t*> buffers(slots, nullptr);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;  // the first piece no worker has taken
  std::size_t fed = 0;   // the pieces transformed: their buffers may be read into again
  bool stopping = false;
  // Whether the workers make the plain output: once a piece is not plain, those after it are
  // most likely not either (lines of white space, or the end), and go through Feed unmade.
  bool plain = group != 0;

  const auto work = [&] {
    for (;;) {
      std::size_t k = 0;
      bool make = false;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || next == count || next < fed + slots; });
        if (stopping || next == count) return;
        k = next++;
        make = plain;
      }
      Piece piece{true, std::min(kAheadBytes, rest - k * kAheadBytes), 0, nullptr, nullptr, {}};
      try {
        std::uint8_t* const bytes = buffers[k % slots];
        piece.got = file.ReadFullAt(bytes, piece.want, first + k * kAheadBytes);
        if (make) {
          // Past a failed output the piece goes through Feed, which meets the same failure.
          try {
            piece.text = sink.TakePiece();
          } catch (...) {
          }
          const std::optional<Transform::Stretch> made =
              piece.text == nullptr ? std::nullopt
                                    : transform.Plain(bytes, piece.got, phase, piece.text);
          if (made) piece.plain = *made;
        }
      } catch (...) {
        piece.failure = std::current_exception();
      }
      if (piece.plain.end == 0 && piece.text != nullptr) {
        sink.DropPiece(std::exchange(piece.text, nullptr));
      }
      std::lock_guard lock(mutex);
      pieces[k] = piece;
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  const auto stop = [&] {
    std::vector<std::uint8_t*> unwanted;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (Piece& p : pieces) {
        if (p.text != nullptr) unwanted.push_back(std::exchange(p.text, nullptr));
      }
    }
    // Given back before the join: a worker waiting for a buffer gets one, sees the stop and ends.
    for (std::uint8_t* text : unwanted) sink.DropPiece(text);
    changed.notify_all();
    for (std::thread& t : threads) t.join();
    for (std::uint8_t* b : buffers) platform::FreePages(b, kAheadBytes);
  };
  try {
    for (std::uint8_t*& b : buffers) {
      b = static_cast<std::uint8_t*>(platform::AllocatePages(kAheadBytes));
      if (b == nullptr) throw std::bad_alloc();
    }
    StartWorkers(threads, std::min(static_cast<std::size_t>(workers_), count), work);
    for (std::size_t k = 0; k < count; ++k) {
      Piece piece;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return pieces[k].ready; });
        piece = std::exchange(pieces[k], Piece{true, 0, 0, nullptr, nullptr, {}});
      }
      // Gives back the plain output unless it was handed over.
      struct Text {
        Sink& sink;
        std::uint8_t* text;
        ~Text() {
          if (text != nullptr) sink.DropPiece(text);
        }
      } text{sink, piece.text};
      if (piece.failure) std::rethrow_exception(piece.failure);
      if (piece.got != piece.want) file.ThrowNotWhole();
      // Before the last piece: a changed file never completes.
      if (k + 1 == count) file.ExpectEndAt(n);
      const std::uint8_t* const bytes = buffers[k % slots];
      std::size_t done = 0;
      bool made = false;
      if (text.text != nullptr) {
        transform.Feed(bytes, piece.plain.begin, sink);
        done = piece.plain.begin;
        if (transform.PlainAt() == std::optional<std::size_t>(0)) {
          transform.SkipPlain(piece.plain.end - piece.plain.begin);
          done = piece.plain.end;
          sink.PutPiece(std::exchange(text.text, nullptr), piece.plain.size);
          made = true;
        }
      }
      transform.Feed(bytes + done, piece.got - done, sink);
      {
        std::lock_guard lock(mutex);
        fed = k + 1;
        if (!made) plain = false;
      }
      changed.notify_all();
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
}

bool ParallelReading::Stream(platform::InputFile& file, std::size_t n, std::uint8_t* in,
                             std::size_t first_bytes, Transform& transform, Sink& sink) const {
  const std::size_t piece_bytes = transform.ApartBytes();
  if (workers_ <= 1 || n < kParallelBytes) return false;
  if (piece_bytes == 0) {
    ReadAhead(file, n, in, first_bytes, transform, sink);
    return true;
  }
  const std::uint8_t* const first = in;
  const std::size_t count = (n + piece_bytes - 1) / piece_bytes;
  constexpr std::size_t kReadBytes = Pipeline::kReadBytes;
  // Where the workers write their pieces themselves, when the sink has room for all of them in
  // one place and the transform knows each one's length before it is made; else each piece
  // goes into a buffer from TakePiece.
  const std::size_t piece_text = transform.ApartText(piece_bytes);
  const std::size_t all_text =
      piece_text == 0
          ? 0
          : (count - 1) * piece_text + transform.ApartText(n - (count - 1) * piece_bytes);
  std::uint8_t* const place = piece_text == 0 ? nullptr : sink.Place(all_text);
  const auto give_back = [&](std::uint8_t* text) noexcept {
    if (place == nullptr && text != nullptr) sink.DropPiece(text);
  };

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
    std::uint8_t* buffer = nullptr;
    try {
      buffer = static_cast<std::uint8_t*>(platform::AllocatePages(kReadBytes));
      if (buffer == nullptr) throw std::bad_alloc();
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
        if (place == nullptr) text = sink.TakePiece();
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
          give_back(text);
          break;
        }
        k = next++;
      }
      if (place != nullptr) text = place + k * piece_text;
      const std::size_t start = k * piece_bytes;
      const std::size_t end = std::min(n, start + piece_bytes);
      Made piece{true, text, 0, nullptr};
      try {
        for (std::size_t at = start; at < end;) {
          const std::size_t want = std::min(kReadBytes, end - at);
          // The first bytes were read before the format was chosen from them: they are the
          // ones converted.
          const std::uint8_t* bytes = buffer;
          if (at == 0) {
            bytes = first;
          } else if (file.ReadFullAt(buffer, want, at) != want) {
            file.ThrowNotWhole();
          }
          at += want;
          piece.size += transform.Apart(bytes, want, text + piece.size, at == n);
        }
      } catch (...) {
        piece.failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      if (stopping) {
        give_back(text);
        break;
      }
      made[k] = piece;
      changed.notify_all();
    }
    platform::FreePages(buffer, kReadBytes);
  };

  const int workers =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers_), count));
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
    for (std::uint8_t* text : unwanted) give_back(text);
    for (std::thread& t : threads) t.join();
  };
  try {
    StartWorkers(threads, static_cast<std::size_t>(workers), work);
    for (std::size_t k = 0; k < count; ++k) {
      Made piece;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return made[k].ready || no_room; });
        if (!made[k].ready) std::rethrow_exception(no_room);
        piece = std::exchange(made[k], Made{true, nullptr, 0, nullptr});
      }
      if (piece.failure) {
        give_back(piece.text);
        std::rethrow_exception(piece.failure);
      }
      if (k + 1 == count) {
        // Every other piece is out, and the file has been read to n: the last piece waits for
        // the check that it ends there unchanged, so a changed file never completes.
        try {
          file.ExpectEndAt(n);
        } catch (...) {
          give_back(piece.text);
          throw;
        }
      }
      if (place == nullptr) {
        sink.PutPiece(piece.text, piece.size);
      } else {
        sink.Filled(piece.size);  // in its place already
      }
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
  return true;
}

}  // namespace convert
