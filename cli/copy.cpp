#include "cli/copy.h"

#include <cstring>
#include <string_view>

#include "cli/report.h"
#include "convert/messages.h"
#include "platform/console.h"

#ifdef _WIN32
#include <new>
#include <vector>

#include "platform/win32_api.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "xsel/server.h"
#endif

namespace cli {

#ifdef _WIN32

ClipboardOutput::~ClipboardOutput() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ClipboardOutput::Create() {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vx", 0, name) == 0) {
    error_ = platform::SystemErrorText(GetLastError());
    return false;
  }
  // Kept in memory where there is room, and gone once closed.
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error_ = platform::SystemErrorText(GetLastError());
    DeleteFileW(name);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

int ClipboardOutput::Publish() {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER size{};
  std::vector<char> text;
  try {
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x7fffffff) throw std::bad_alloc();
    text.resize(static_cast<std::size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    Say(convert::Message::OutOfMemory);
    return 1;
  }
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  std::size_t got = 0;
  while (got < text.size()) {
    DWORD n = 0;
    if (!ReadFile(file, text.data() + got, static_cast<DWORD>(text.size() - got), &n, nullptr) ||
        n == 0) {
      Say(convert::Message::NoClipboard, {platform::SystemErrorText(GetLastError())});
      return 1;
    }
    got += n;
  }
  // The text is ASCII, or UTF-8 for the rest: CF_TEXT gets the bytes, CF_UNICODETEXT their
  // UTF-16, each ending in a NUL.
  const int units = text.empty() ? 0
                                 : MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                                       static_cast<int>(text.size()), nullptr, 0);
  HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(units) + 1) * 2);
  HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (wide == nullptr || narrow == nullptr) {
    if (wide != nullptr) GlobalFree(wide);
    if (narrow != nullptr) GlobalFree(narrow);
    Say(convert::Message::OutOfMemory);
    return 1;
  }
  auto* w = static_cast<wchar_t*>(GlobalLock(wide));
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w, units);
  }
  w[units] = L'\0';
  GlobalUnlock(wide);
  auto* a = static_cast<char*>(GlobalLock(narrow));
  if (!text.empty()) std::memcpy(a, text.data(), text.size());
  a[text.size()] = '\0';
  GlobalUnlock(narrow);
  // Another program may hold the clipboard open for a moment.
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
  if (!open) {
    GlobalFree(wide);
    GlobalFree(narrow);
    Say(convert::Message::NoClipboard, {platform::SystemErrorText(GetLastError())});
    return 1;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, wide) != nullptr;
  if (!put) GlobalFree(wide);
  const bool put_narrow = SetClipboardData(CF_TEXT, narrow) != nullptr;
  if (!put_narrow) GlobalFree(narrow);
  CloseClipboard();
  if (!put || !put_narrow) {
    Say(convert::Message::NoClipboard, {platform::SystemErrorText(GetLastError())});
    return 1;
  }
  return 0;
}

#else

namespace {

// The child's life: owns CLIPBOARD on c and serves text until another program owns it and the
// last transfer is over (or the X server goes). Tells the parent through `told` once it owns
// the selection ('0') or could not take it ('1').
[[noreturn]] void Serve(std::string_view text, int told) {
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c)) {
    (void)!write(told, "1", 1);
    _exit(1);
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t clipboard = xsel::Atom(c, "CLIPBOARD");
  const xcb_timestamp_t time = xsel::ServerTime(c, window);
  if (time == XCB_CURRENT_TIME || !xsel::Own(c, window, clipboard, time)) {
    (void)!write(told, "1", 1);
    _exit(1);
  }
  xsel::Server server(c, clipboard);
  server.SetText(std::make_shared<xsel::ViewText>(text), time);
  (void)!write(told, "0", 1);
  close(told);
  const int fd = xcb_get_file_descriptor(c);
  while (!xcb_connection_has_error(c) && !(server.lost() && server.transfers() == 0)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      server.Handle(event);
      std::free(event);
    }
    xcb_flush(c);
    if (server.lost() && server.transfers() == 0) break;
    const auto next = server.Expire();
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, next.count() < 0 ? -1 : static_cast<int>(next.count()) + 1);
  }
  _exit(0);
}

}  // namespace

ClipboardOutput::~ClipboardOutput() {
  if (handle_ != -1) close(static_cast<int>(handle_));
}

bool ClipboardOutput::Create() {
  const int fd = memfd_create("vellumix-cli", MFD_CLOEXEC);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  handle_ = fd;
  return true;
}

int ClipboardOutput::Publish() {
  const int fd = static_cast<int>(handle_);
  // Whether there is a display is found here; the child makes its own connection (one shared
  // across the fork would be shut down for both when the parent let go of it).
  bool display = xsel::LoadXcb();  // without libxcb there is no X to reach
  if (display) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    display = !xcb_connection_has_error(c);
    xcb_disconnect(c);
  }
  if (!display) {
    Say(convert::Message::NoDisplay);
    return 1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    Say(convert::Message::NoClipboard, {std::strerror(errno)});
    return 1;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  const char* bytes = "";
  if (size > 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      Say(convert::Message::NoClipboard, {std::strerror(errno)});
      return 1;
    }
    bytes = static_cast<const char*>(mapped);
  }
  int told[2];
  if (pipe(told) != 0) {
    Say(convert::Message::NoClipboard, {std::strerror(errno)});
    return 1;
  }
  const pid_t child = fork();
  if (child < 0) {
    Say(convert::Message::NoClipboard, {std::strerror(errno)});
    return 1;
  }
  if (child == 0) {
    // Lives on its own, as the clipboard tools' servers do: out of the terminal's session, off
    // the caller's pipes (a `vellumix-cli --copy | ...` ends when the parent does) and folders.
    close(told[0]);
    setsid();
    if (chdir("/") != 0) _exit(1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (null > 2) close(null);
    }
    Serve({bytes, size}, told[1]);
  }
  close(told[1]);
  char answer = '1';
  ssize_t n;
  while ((n = read(told[0], &answer, 1)) < 0 && errno == EINTR) {
  }
  close(told[0]);
  if (n == 1 && answer == '0') return 0;
  Say(convert::Message::ClipboardNotTaken);
  return 1;
}

#endif

}  // namespace cli
