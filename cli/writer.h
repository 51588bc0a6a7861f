// The command-line tool's output, written on a thread of its own so that reading and encoding
// the next piece of a file overlap with writing this one. Pieces go out in the order given.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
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

  // A buffer of piece_bytes() to fill, waiting while every buffer is queued; nullptr when a
  // write has failed. Throws std::bad_alloc when no memory is left. Any thread may ask.
  std::uint8_t* Acquire();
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

}  // namespace cli
