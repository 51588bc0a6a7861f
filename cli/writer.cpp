/*
 * Moves writing to a separate thread, with a direct path for short text. A caller gets a buffer
 * from Acquire, fills it and gives it up with Submit; Loop writes the queue in order and frees the
 * slot. One mutex and one condition variable cover the queue, the slots and the flags.
 * OutputStream gathers text into pieces, starts the writer on first use and reports failure in
 * Finish.
 */
#include "cli/writer.h"

#include <algorithm>
#include <new>

#include "cli/report.h"
#include "platform/memory.h"

namespace cli {

Writer::Writer(platform::StdOut& out, std::size_t piece_bytes, int buffers)
    : out_(out),
      piece_bytes_(piece_bytes),
      gifts_(out.gifts()),
      buffers_(buffers),
      free_slots_(buffers) {
  // Started in the body, when the members Loop uses are initialized.
  thread_ = std::thread([this] { Loop(); });
}

// Loop empties the queue before it returns, so the join waits for queued text. The spare buffers
// are freed only after that.
Writer::~Writer() {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  for (std::uint8_t* b : spare_) platform::FreeLarge(b, piece_bytes_);
}

// Waits for a slot; null means a write has failed. `most` limits the slots in use: with 6 buffers
// and a `most` of 2, keep_free is 4, so the call waits until at least 5 are free.
std::uint8_t* Writer::Acquire(int most) {
  const int keep_free = buffers_ - std::min(most, buffers_);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failed_ || free_slots_ > keep_free; });
  if (failed_) return nullptr;
  // The slot is taken before the lock is dropped, so allocating outside the lock can't exceed the
  // limit; a failed allocation gives it back.
  --free_slots_;
  if (!spare_.empty()) {
    std::uint8_t* b = spare_.back();
    spare_.pop_back();
    return b;
  }
  lock.unlock();
  // A pipe that takes gifts gets fresh pages every time: a page handed over may still be read
  // from long after the call, so it is never written again.
  void* b = gifts_ ? platform::AllocatePages(piece_bytes_) : platform::AllocateLarge(piece_bytes_);
  if (b == nullptr) {
    lock.lock();
    ++free_slots_;
    throw std::bad_alloc();
  }
  return static_cast<std::uint8_t*>(b);
}

void Writer::Submit(std::uint8_t* buffer, std::size_t n) {
  {
    std::unique_lock lock(mutex_);
    queue_.push_back({buffer, n, {}});
  }
  changed_.notify_all();
}

// The text is copied into the queue and takes no slot, so this never waits for one. A null buffer
// marks such an entry.
void Writer::Put(std::string_view text) {
  if (text.empty()) return;
  {
    std::unique_lock lock(mutex_);
    queue_.push_back({nullptr, text.size(), std::string(text)});
  }
  changed_.notify_all();
}

bool Writer::Drain() {
  std::unique_lock lock(mutex_);
  // busy_ covers the piece that has left the queue but is still being written.
  changed_.wait(lock, [this] { return failed_ || (queue_.empty() && !busy_); });
  return !failed_;
}

void Writer::Release(std::uint8_t* buffer) {
  if (gifts_) {
    platform::FreePages(buffer, piece_bytes_);
    std::unique_lock lock(mutex_);
    ++free_slots_;
  } else {
    std::unique_lock lock(mutex_);
    spare_.push_back(buffer);
    ++free_slots_;
  }
  // Return comes from any thread, and another may be waiting in Acquire for this place.
  changed_.notify_all();
}

void Writer::Loop() {
  for (;;) {
    Piece piece;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to write
      piece = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop, so Drain can't find an empty queue and an idle writer
      // in between.
      busy_ = true;
    }
    bool ok = true;
    bool failed_before;
    {
      std::unique_lock lock(mutex_);
      // The lock is released again before writing, so other threads can queue and acquire
      // meanwhile.
      failed_before = failed_;
    }
    // After a failed write nothing more goes out: the rest would not follow on from it.
    if (!failed_before) {
      if (piece.buffer == nullptr) {
        ok = out_.Write(reinterpret_cast<const std::uint8_t*>(piece.text.data()), piece.size);
      } else if (gifts_) {
        ok = out_.Gift(piece.buffer, piece.size);
      } else {
        ok = out_.Write(piece.buffer, piece.size);
      }
    }
    // Done after a failure too, so that every buffer is given back.
    if (piece.buffer != nullptr) Release(piece.buffer);
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      if (!ok) failed_ = true;
    }
    changed_.notify_all();
  }
}

OutputStream::OutputStream(std::optional<std::intptr_t> handle, std::size_t piece_bytes,
                           int buffers)
    : out_(handle ? platform::StdOut(*handle) : platform::StdOut()),
      piece_bytes_(piece_bytes),
      buffers_(buffers) {}

OutputStream::~OutputStream() {
  // Ends the thread while out_, which it writes to, still exists.
  writer_.reset();
}

Writer& OutputStream::writer() {
  if (!writer_) writer_ = std::make_unique<Writer>(out_, piece_bytes_, buffers_);
  return *writer_;
}

// A piece that can't take n more bytes is submitted short. A fresh piece isn't checked, so n must
// not exceed piece_bytes_.
std::uint8_t* OutputStream::Room(std::size_t n, int most) {
  if (piece_ != nullptr && piece_at_ + n > piece_bytes_) Flush();
  if (piece_ == nullptr) {
    piece_ = writer().Acquire(most);
    if (piece_ == nullptr) return nullptr;
    piece_at_ = 0;
  }
  return piece_ + piece_at_;
}

void OutputStream::Flush() {
  // With nothing gathered this returns before writer(), so it doesn't start the thread.
  if (piece_ == nullptr) return;
  writer().Submit(piece_, piece_at_);
  piece_ = nullptr;
  piece_at_ = 0;
}

bool OutputStream::WriteDirect(const std::uint8_t* data, std::size_t n) {
  // The first failure sticks: later calls write nothing and return false.
  if (!direct_failed_ && !out_.Write(data, n)) direct_failed_ = true;
  return !direct_failed_;
}

bool OutputStream::GiftDirect(const std::uint8_t* data, std::size_t n) {
  if (!direct_failed_ && !out_.Gift(data, n)) direct_failed_ = true;
  return !direct_failed_;
}

bool OutputStream::Finish() {
  // Without a direct failure, this waits for the queue to empty or a write to fail. The reason is
  // taken from the side that failed.
  if (direct_failed_ || (writer_ && !writer_->Drain())) {
    Say(convert::Message::WriteError, {direct_failed_ ? out_.ErrorText() : writer_->ErrorText()});
    return false;
  }
  return true;
}

}  // namespace cli
