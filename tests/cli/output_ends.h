// Real ends for the output tests to write into, the same on POSIX and on Windows: a pipe whose
// reader a thread drains (or leaves full, or closes so that every write fails), a channel that
// keeps each write apart as one message, a scratch file that can be read back at any time, and
// standard output or standard error sent into a pipe for a while.
#pragma once

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/output.h"
#include "tests/support/temp_dir.h"

namespace ends {

#ifndef _WIN32
// A write into a pipe or socket whose reader is gone fails with EPIPE instead of ending the
// test program, as vellumix-cli has it.
inline void IgnoreBrokenPipes() {
  static const bool ignored = (std::signal(SIGPIPE, SIG_IGN), true);
  (void)ignored;
}
#endif

// Waits until done() holds; false when it still does not after `limit`. Only a fault makes a
// caller wait that long.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits for done() as WaitFor does; a call that never returns leaves a thread that could not be
// joined, so the suite ends there, saying so, instead of hanging.
inline void Await(const std::function<bool()>& done, const char* what) {
  if (WaitFor(done)) return;
  std::fprintf(stderr, "never happened: %s\n", what);
  std::fflush(nullptr);
  std::abort();
}

// Long enough for a thread that is not blocked to have got past the call it is in.
inline void ShowBlocked() {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

class Pipe {
 public:
  // `capacity` is what the pipe holds before a write has to wait for the reader.
  explicit Pipe(std::size_t capacity = std::size_t{64} << 10) {
#ifdef _WIN32
    if (!CreatePipe(&read_, &write_, nullptr, static_cast<DWORD>(capacity))) {
      throw std::runtime_error("no pipe");
    }
#else
    IgnoreBrokenPipes();
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
    read_ = fds[0];
    write_ = fds[1];
#ifdef F_SETPIPE_SZ
    ::fcntl(write_, F_SETPIPE_SZ, static_cast<int>(capacity));
#endif
#endif
  }
  ~Pipe() {
    CloseWriter();
    if (reader_.joinable()) reader_.join();
    CloseReader();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // The write end as StdOut takes it.
  std::intptr_t handle() const {
#ifdef _WIN32
    return reinterpret_cast<std::intptr_t>(write_);
#else
    return write_;
#endif
  }

  // Starts reading everything on a thread of its own, until the write end is closed.
  void Drain() {
    reader_ = std::thread([this] {
      std::vector<char> buffer(std::size_t{1} << 16);
      for (;;) {
#ifdef _WIN32
        DWORD got = 0;
        if (!ReadFile(read_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) ||
            got == 0) {
          return;
        }
#else
        const ssize_t got = ::read(read_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
#endif
        std::lock_guard lock(mutex_);
        text_.append(buffer.data(), static_cast<std::size_t>(got));
        read_bytes_ += static_cast<std::size_t>(got);
      }
    });
  }

  // From now on every write fails.
  void CloseReader() {
#ifdef _WIN32
    if (read_ != nullptr) CloseHandle(read_);
    read_ = nullptr;
#else
    if (read_ >= 0) ::close(read_);
    read_ = -1;
#endif
  }

  // A write that finds the pipe full fails instead of waiting; false where the system cannot.
  bool FailWhenFull() {
#ifdef _WIN32
    DWORD mode = PIPE_NOWAIT;
    return SetNamedPipeHandleState(write_, &mode, nullptr, nullptr) != 0;
#else
    return ::fcntl(write_, F_SETFL, ::fcntl(write_, F_GETFL) | O_NONBLOCK) == 0;
#endif
  }

  // What the pipe holds before a write waits, as the system has it now.
  std::size_t capacity() const {
#if defined(F_GETPIPE_SZ) && !defined(_WIN32)
    const int size = ::fcntl(write_, F_GETPIPE_SZ);
    if (size > 0) return static_cast<std::size_t>(size);
#endif
    return std::size_t{64} << 10;
  }

  std::size_t read_bytes() const {
    return read_bytes_;
  }

  // True when the reader has taken everything written so far.
  bool Empty() const {
#ifdef _WIN32
    DWORD held = 0;
    return PeekNamedPipe(read_, nullptr, 0, nullptr, &held, nullptr) && held == 0;
#else
    int held = 0;
    return ::ioctl(read_, FIONREAD, &held) == 0 && held == 0;
#endif
  }

  // Closes the write end, waits for the reader to see its end, and returns all it read.
  std::string Close() {
    CloseWriter();
    if (reader_.joinable()) reader_.join();
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  void CloseWriter() {
#ifdef _WIN32
    if (write_ != nullptr) CloseHandle(write_);
    write_ = nullptr;
#else
    if (write_ >= 0) ::close(write_);
    write_ = -1;
#endif
  }

#ifdef _WIN32
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
#else
  int read_ = -1;
  int write_ = -1;
#endif
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
  std::atomic<std::size_t> read_bytes_{0};
};

// A channel that keeps each write apart, so that a test sees how many calls the bytes came in:
// a local SEQPACKET socket, or on Windows a named pipe in message mode. Writes of up to 100 KB.
class Packets {
 public:
  Packets() {
#ifdef _WIN32
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\vellumix-output-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++);
    read_ = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, kMost, kMost,
                             0, nullptr);
    if (read_ == INVALID_HANDLE_VALUE) throw std::runtime_error("no named pipe");
    write_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (write_ == INVALID_HANDLE_VALUE) throw std::runtime_error("no named pipe client");
    if (!ConnectNamedPipe(read_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      throw std::runtime_error("named pipe not connected");
    }
#else
    IgnoreBrokenPipes();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) throw std::runtime_error("no socket");
    write_ = fds[0];
    read_ = fds[1];
    const int size = kMost;
    ::setsockopt(write_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(read_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
#endif
    reader_ = std::thread([this] { Read(); });
  }
  ~Packets() {
    Close();
  }
  Packets(const Packets&) = delete;
  Packets& operator=(const Packets&) = delete;

  std::intptr_t handle() const {
#ifdef _WIN32
    return reinterpret_cast<std::intptr_t>(write_);
#else
    return write_;
#endif
  }

  // Closes the write end and returns each write's bytes, in order.
  std::vector<std::string> Close() {
#ifdef _WIN32
    if (write_ != INVALID_HANDLE_VALUE) CloseHandle(write_);
    write_ = INVALID_HANDLE_VALUE;
#else
    if (write_ >= 0) ::close(write_);
    write_ = -1;
#endif
    if (reader_.joinable()) reader_.join();
#ifdef _WIN32
    if (read_ != INVALID_HANDLE_VALUE) CloseHandle(read_);
    read_ = INVALID_HANDLE_VALUE;
#else
    if (read_ >= 0) ::close(read_);
    read_ = -1;
#endif
    return messages_;
  }

 private:
  static constexpr int kMost = 1 << 20;

  void Read() {
    std::vector<char> buffer(kMost);
    for (;;) {
#ifdef _WIN32
      std::string message;
      for (;;) {
        DWORD got = 0;
        const bool whole = ReadFile(read_, buffer.data(), kMost, &got, nullptr) != 0;
        message.append(buffer.data(), got);
        if (whole) break;
        if (GetLastError() != ERROR_MORE_DATA) return;
      }
      messages_.push_back(std::move(message));
#else
      const ssize_t got = ::recv(read_, buffer.data(), buffer.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      messages_.emplace_back(buffer.data(), static_cast<std::size_t>(got));
#endif
    }
  }

#ifdef _WIN32
  HANDLE read_ = INVALID_HANDLE_VALUE;
  HANDLE write_ = INVALID_HANDLE_VALUE;
#else
  int read_ = -1;
  int write_ = -1;
#endif
  std::thread reader_;
  std::vector<std::string> messages_;
};

// A new file in a scratch folder, open for writing, whose bytes can be read back at any time.
class OutFile {
 public:
  OutFile() : path_(dir_.Native("out.uri")) {
#ifdef _WIN32
    handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("no scratch file");
#else
    handle_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle_ < 0) throw std::runtime_error("no scratch file");
#endif
  }
  ~OutFile() {
#ifdef _WIN32
    CloseHandle(handle_);
#else
    ::close(handle_);
#endif
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  std::intptr_t handle() const {
#ifdef _WIN32
    return reinterpret_cast<std::intptr_t>(handle_);
#else
    return handle_;
#endif
  }

  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  TempDir dir_;
  std::filesystem::path path_;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int handle_ = -1;
#endif
};

// Standard output (1) or standard error (2) goes to the open handle `to` while this lives.
class Redirect {
 public:
  Redirect(int stream, std::intptr_t to) : stream_(stream) {
    std::fflush(nullptr);
#ifdef _WIN32
    const DWORD which = stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    saved_ = GetStdHandle(which);
    SetStdHandle(which, reinterpret_cast<HANDLE>(to));
#else
    saved_ = ::dup(stream);
    ::dup2(static_cast<int>(to), stream);
#endif
  }
  ~Redirect() {
    std::fflush(nullptr);
#ifdef _WIN32
    SetStdHandle(stream_ == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, saved_);
#else
    ::dup2(saved_, stream_);
    ::close(saved_);
#endif
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int stream_;
#ifdef _WIN32
  HANDLE saved_ = nullptr;
#else
  int saved_ = -1;
#endif
};

// What f writes on standard error.
inline std::string ErrorsOf(const std::function<void()>& f) {
  Pipe pipe;
  pipe.Drain();
  {
    Redirect errors(2, pipe.handle());
    f();
  }
  return pipe.Close();
}

// The reason the system gives for a write into a pipe nobody reads.
inline std::string ClosedPipeReason() {
  Pipe pipe;
  pipe.CloseReader();
  platform::StdOut out(pipe.handle());
  const std::uint8_t byte = 'x';
  if (out.Write(&byte, 1)) throw std::runtime_error("a write to a closed pipe went through");
  return out.ErrorText();
}

// n bytes of text that tell where in it they come from: the tag, then letters counting on.
inline std::string Text(const std::string& tag, std::size_t n) {
  std::string text = tag;
  text.reserve(n);
  for (std::size_t i = 0; text.size() < n; ++i) text += static_cast<char>('a' + i % 26);
  text.resize(n);
  return text;
}

// Equal texts; else where they part, without printing megabytes of them.
inline ::testing::AssertionResult Same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << want.size() << " were wanted, first different at "
         << at << ": \"" << got.substr(at, 40) << "\" for \"" << want.substr(at, 40) << "\"";
}

}  // namespace ends
