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

// Where -o sends its output. A regular file, or a name that holds nothing yet, is replaced: the
// text goes to a new file beside it, which takes its place only on Commit, so that until then
// whatever file had the name stays as it was. Anything else (a device, a FIFO, a terminal, a
// pipe) is opened and written as it is, as the shell's >> would. A symbolic link is followed: the
// file it leads to is replaced and the link stays. A hard link is not: the new file takes this
// name alone, and the file's other names keep the old text.
class ReplacementFile {
 public:
  explicit ReplacementFile(Path target);
  ~ReplacementFile();  // removes the new file unless it was committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Opens what the text goes to: the new file beside the target, with a name no other file has
  // (and the target's mode and, where the system allows, owner, or on Windows its attributes,
  // read-only among them; a new file's when there is no target yet), or the target itself when it
  // is written as it is. False when it cannot (ErrorText says why). On POSIX systems, until Commit
  // or Discard, every signal whose default action ends the program removes the new file first, and
  // then ends it as it would have (a signal the program was started with ignored stays ignored).
  bool Create();
  // True when the target is written as it is rather than replaced (known after Create).
  bool in_place() const { return in_place_; }
  std::intptr_t handle() const { return handle_; }
  // Puts the new file's bytes on the disk, closes it and moves it onto the target's name, then
  // puts the folder's change on the disk too, so that a crash leaves either the old file or the
  // new one; false when a step fails, and then the new file is removed. For a target written as
  // it is, closes it.
  bool Commit();
  // Closes and removes the new file (closes the target written as it is).
  void Discard();

  std::string ErrorText() const;

 private:
  Path target_;     // the name given
  Path replaced_;   // the name the new file takes: the target, or where its links lead
  Path temporary_;  // the new file's name while it is written
  std::intptr_t handle_ = -1;
  bool open_ = false;
  bool in_place_ = false;
  int error_ = 0;
#ifdef _WIN32
  std::uint32_t attributes_ = 0;  // the target's attributes the new file takes
#endif
};

// The longest file name (one component, in the system's units) the usual file systems take.
inline constexpr std::size_t kLongestFileName = 255;

// The name of attempt number `attempt` at a temporary file beside target: same folder, a name
// that starts with a dot and ends in a value that differs from one attempt and process to the
// next, and no longer than `longest` units (the target's name is shortened to fit, never cut
// inside a character).
Path TemporaryNameBeside(const Path& target, unsigned attempt,
                         std::size_t longest = kLongestFileName);

// Fresh whole pages, page-aligned and never handed out before, or nullptr.
void* AllocatePages(std::size_t n) noexcept;
void FreePages(void* p, std::size_t n) noexcept;

}  // namespace platform
