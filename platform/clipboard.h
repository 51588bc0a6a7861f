// The clipboard's system side. Everywhere: the unnamed file in memory that vellumix-cli --copy
// writes its output to, as it would to standard output, before the text is handed over. On
// Windows: opening the clipboard while another program may hold it open a moment, one policy
// for the window and vellumix-cli.exe alike, and a UTF-8 text put on it in both text formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "platform/win32_api.h"
#endif

namespace platform {

// An unnamed file in memory, gone once closed, read back whole once it has been written.
class ClipboardFile {
 public:
  ClipboardFile() = default;
  ~ClipboardFile();
  ClipboardFile(const ClipboardFile&) = delete;
  ClipboardFile& operator=(const ClipboardFile&) = delete;

  // Makes the file; false, with the system's reason in `error`, when it cannot be made.
  bool Create(std::string& error);
  // Its descriptor or handle, to write to.
  std::intptr_t handle() const { return handle_; }

  // Everything written to it, valid while the file lives (mapped on POSIX, read into memory on
  // Windows); nothing, with the system's reason in `error`, when it cannot be read. Throws
  // std::bad_alloc when there is no room for it.
  std::optional<std::string_view> Contents(std::string& error);

 private:
  std::intptr_t handle_ = -1;
  void* mapped_ = nullptr;
  std::size_t mapped_size_ = 0;
  std::vector<char> read_;
};

#ifdef _WIN32
// How long OpenClipboardWaiting goes on trying, and how long it sleeps between two tries.
inline constexpr DWORD kClipboardWaitMs = 500;
inline constexpr DWORD kClipboardRetryMs = 10;

// Opens the clipboard for `owner` (null: for this task), trying again while another program
// holds it open, as clipboard viewers, Wine's bridge to X and remote desktops do for a moment
// after each change. False when it is still shut after kClipboardWaitMs, with GetLastError
// telling why.
bool OpenClipboardWaiting(HWND owner);

// What PutUtf8OnClipboard did.
enum class ClipboardPut {
  Done,    // the clipboard holds the text
  NoRoom,  // no memory for its blocks; the clipboard is as it was
  Failed,  // the system refused (the error code tells why); the clipboard is as it was unless
           // the refusal came while setting the text
};

// Empties the clipboard and puts a UTF-8 text on it, for no window: its UTF-16 as
// CF_UNICODETEXT, the same text in the ANSI code page as CF_TEXT, each ending in a NUL. `error`
// gets the system's code when it fails.
ClipboardPut PutUtf8OnClipboard(std::string_view text, DWORD& error);
#endif

}  // namespace platform
