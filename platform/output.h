// Standard output as the command-line tool streams into it: bytes as they are, plain writes,
// and where the system has them, a larger pipe and pages handed to the pipe instead of copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/path.h"

namespace platform {

class StdOut {
 public:
  // Standard output, written as bytes straight to its descriptor or handle (no C runtime
  // stream, so no text mode on Windows), with a larger buffer when it is a pipe on Linux.
  StdOut();
  // Writes to another open descriptor or handle instead (a ReplacementFile's, standard error),
  // which stays the caller's and is left as it is.
  explicit StdOut(std::intptr_t handle);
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
  std::intptr_t handle_;
  bool gifts_ = false;
  int error_ = 0;
};

// A new file beside a target, to be written instead of it: it takes the target's place only on
// Commit, so that until then whatever file had the target's name stays as it was.
class ReplacementFile {
 public:
  explicit ReplacementFile(Path target);
  ~ReplacementFile();  // removes the new file unless it was committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the new file in the target's folder, with a name no other file has, and the mode a
  // new file normally gets; false when it cannot (ErrorText says why).
  bool Create();
  std::intptr_t handle() const { return handle_; }
  // Closes the new file and moves it onto the target's name; false when either step fails, and
  // then the new file is removed.
  bool Commit();
  // Closes and removes the new file.
  void Discard();

  std::string ErrorText() const;

 private:
  Path target_;
  Path temporary_;
  std::intptr_t handle_ = -1;
  bool open_ = false;
  int error_ = 0;
};

// The name of attempt number `attempt` at a temporary file beside target: same folder, a name
// that starts with a dot and ends in a value that differs from one attempt and process to the
// next.
Path TemporaryNameBeside(const Path& target, unsigned attempt);

// Fresh whole pages, page-aligned and never handed out before, or nullptr.
void* AllocatePages(std::size_t n) noexcept;
void FreePages(void* p, std::size_t n) noexcept;

}  // namespace platform
