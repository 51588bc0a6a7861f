// The command-line tool's output, written on a thread of its own so that reading and encoding
// the next piece of a file overlap with writing this one. Pieces go out in the order given.
#pragma once

#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/output.h"

namespace cli {

class Writer {
 public:
  // Buffers of piece_bytes each, at most `buffers` of them filled or queued at once.
  Writer(platform::StdOut& out, std::size_t piece_bytes, int buffers = 3);
  ~Writer();  // writes what is queued, then stops the thread
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::size_t piece_bytes() const { return piece_bytes_; }

  // A buffer of piece_bytes() to fill, waiting while every buffer is queued, or `most` of them
  // are out (filled, queued or being written) when it is less; nullptr when a write has
  // failed. Throws std::bad_alloc when no memory is left. Any thread may ask.
  std::uint8_t* Acquire(int most = INT_MAX);
  // Queues the first n bytes of a buffer from Acquire; the buffer is not touched again.
  void Submit(std::uint8_t* buffer, std::size_t n);
  // Gives back a buffer from Acquire unwritten; any thread.
  void Return(std::uint8_t* buffer) { Release(buffer); }
  // Queues a copy of a short text (a prefix, a newline).
  void Put(std::string_view text);
  // Waits until everything queued is written; false when a write failed.
  bool Drain();
  // The failed write's reason.
  std::string ErrorText() const { return out_.ErrorText(); }

 private:
  struct Piece {
    std::uint8_t* buffer = nullptr;  // from Acquire, or null for text
    std::size_t size = 0;
    std::string text;
  };
  void Loop();
  void Release(std::uint8_t* buffer);

  platform::StdOut& out_;
  const std::size_t piece_bytes_;
  const bool gifts_;
  const int buffers_;
  int free_slots_;
  std::vector<std::uint8_t*> spare_;  // written buffers to fill again (not when gifting)
  std::deque<Piece> queue_;
  bool busy_ = false;  // the thread is writing a piece taken off the queue
  bool failed_ = false;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

// Standard output or the -o file as both outputs use it (lines, decoded bytes): written in one
// call while no thread is needed, and once one is, through a Writer (made on first use) in
// pieces filled in place.
class OutputStream {
 public:
  // Writes to standard output, or to the open file `handle` when it is given; the writer has
  // `buffers` pieces of piece_bytes.
  OutputStream(std::optional<std::intptr_t> handle, std::size_t piece_bytes, int buffers = 3);
  ~OutputStream();  // writes what the writer has queued
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Whether the writer has been made: from then on everything goes through it, in order.
  bool threaded() const { return writer_ != nullptr; }
  // True when the output is a pipe that takes pages instead of copies of them.
  bool gifts() const { return out_.gifts(); }
  Writer& writer();
  // Room for n bytes (at most piece_bytes) in the piece being filled, the full one handed over
  // first; nullptr when a write has failed. One thread fills these pieces, so no more than
  // kOneFillerBuffers are out at once: one filled, one written, one waiting.
  // `most` out at once in all, when other threads fill pieces of the writer too.
  std::uint8_t* Room(std::size_t n, int most = kOneFillerBuffers);
  static constexpr int kOneFillerBuffers = 3;
  void Filled(std::size_t n) { piece_at_ += n; }
  // Hands over the piece being filled, if there is one.
  void Flush();
  // Writes in one call, with no thread (before the writer is made); false when this write or
  // an earlier one failed.
  bool WriteDirect(const std::uint8_t* data, std::size_t n);
  // The same, handing the pages under data[0..n) to the pipe (gifts() must be true): they come
  // from platform::AllocatePages and are never written again.
  bool GiftDirect(const std::uint8_t* data, std::size_t n);
  // Waits for everything to be written; false (with the reason on standard error) when a
  // write failed.
  bool Finish();

 private:
  platform::StdOut out_;
  const std::size_t piece_bytes_;
  const int buffers_;
  std::unique_ptr<Writer> writer_;
  std::uint8_t* piece_ = nullptr;  // the writer's buffer being filled
  std::size_t piece_at_ = 0;
  bool direct_failed_ = false;
};

}  // namespace cli
