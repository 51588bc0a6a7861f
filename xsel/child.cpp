#include "xsel/child.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "xsel/server.h"
#include "xsel/xcb_calls.h"

namespace xsel {
namespace {

// The child's life: owns CLIPBOARD on a connection of its own and serves text until another
// program owns it and the last transfer is over (or the X server goes). Tells the parent
// through `told` once it owns the selection ('0') or could not take it ('1').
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
  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
  const xcb_timestamp_t time = ServerTime(c, window);
  if (time == XCB_CURRENT_TIME || !Own(c, window, clipboard, time)) {
    (void)!write(told, "1", 1);
    _exit(1);
  }
  Server server(c, clipboard);
  server.SetText(std::make_shared<ViewText>(text), time);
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

// Closes every descriptor from `first` on: close_range(2) where the kernel has it (Linux 5.9),
// else each one /proc/self/fd lists, else each one up to the limit on open files.
void CloseFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0) return;
#endif
  if (DIR* folder = opendir("/proc/self/fd")) {
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd >= first && fd != own) {
        close(static_cast<int>(fd));
      }
    }
    closedir(folder);
    return;
  }
  const long most = sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (most > 0 ? std::min(most, 1L << 16) : 1024L); ++fd) {
    close(static_cast<int>(fd));
  }
}

}  // namespace

bool DisplayReachable() {
  if (!LoadXcb()) return false;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool reached = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  return reached;
}

Handover ServeInChild(std::string_view text) {
  int told[2];
  if (pipe(told) != 0) return {false, errno};
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(told[0]);
    close(told[1]);
    return {false, error};
  }
  if (child == 0) {
    // Lives on its own: out of the terminal's session, off the caller's pipes and every other
    // descriptor the caller gave it (a `vellumix-cli --copy | ...`, or a `{ ...; } 3>&1 | ...`,
    // ends when the parent does) and folders. It keeps the answer's pipe, as descriptor 3, and
    // later opens its X connection.
    constexpr int kTold = 3;
    if (told[1] != kTold && dup2(told[1], kTold) != kTold) _exit(1);
    setsid();
    if (chdir("/") != 0) _exit(1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    CloseFrom(kTold + 1);
    Serve(text, kTold);
  }
  close(told[1]);
  char answer = '1';
  ssize_t n;
  while ((n = read(told[0], &answer, 1)) < 0 && errno == EINTR) {
  }
  close(told[0]);
  return {n == 1 && answer == '0', 0};
}

}  // namespace xsel
