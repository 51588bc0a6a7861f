// Standard output as the command-line tool streams into it: bytes as they are, plain writes,
// and where the system has them, a larger pipe and pages handed to the pipe instead of copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class StdOut {
 public:
  // Prepares standard output: binary mode on Windows, a larger buffer when it is a pipe on Linux.
  StdOut();
  StdOut(const StdOut&) = delete;
  StdOut& operator=(const StdOut&) = delete;

  // True when Gift may be used: standard output is a pipe that takes whole pages.
  bool gifts() const { return gifts_; }

  // Writes all n bytes; false when the stream refuses them (ErrorText says why).
  bool Write(const std::uint8_t* data, std::size_t n);
  // Hands the pages under data[0..n) to the pipe instead of copying them. The pipe keeps
  // referring to those pages after the call, so they must come from AllocatePages and must
  // never be written again: free them with FreePages once the call has returned.
  bool Gift(const std::uint8_t* data, std::size_t n);

  // What the last failed Write or Gift ran into, for a message.
  std::string ErrorText() const;

 private:
  bool gifts_ = false;
  int error_ = 0;
};

// Fresh whole pages, page-aligned and never handed out before, or nullptr.
void* AllocatePages(std::size_t n) noexcept;
void FreePages(void* p, std::size_t n) noexcept;

}  // namespace platform
