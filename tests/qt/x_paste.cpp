// Another X program pasting: asks the owner of CLIPBOARD for its text as UTF8_STRING and,
// refused that, as STRING (as xclip and most programs do), and prints what it is given, taking
// a long text in pieces (INCR). Unlike xclip, it tells a refused paste (the owner answered with
// no property) from an empty text: it exits 1 and says "refused" on standard error.
//   x_paste [--pause=MS] [--close=WINDOW]
// --pause: a slow reader, which waits MS milliseconds before taking each piece of a long text.
// --close: once the first piece is there (or the whole text, when it comes at once), asks WINDOW
// to close, as a window manager does when its close button is pressed (WM_DELETE_WINDOW).
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Takes the property off the window and appends its bytes to out; false when it is not there.
// *type is the property's type.
bool Take(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, std::string& out,
          xcb_atom_t* type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
      nullptr);
  if (reply == nullptr) return false;
  *type = reply->type;
  out.append(static_cast<const char*>(xcb_get_property_value(reply)),
             static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  xcb_flush(c);
  return *type != XCB_ATOM_NONE;
}

// Asks the window to close, as the window manager would for its close button.
void AskToClose(xcb_connection_t* c, xcb_window_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(c, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned pause_ms = 0;
  xcb_window_t close = XCB_WINDOW_NONE;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--pause=")) {
      pause_ms = static_cast<unsigned>(std::strtoul(argv[i] + 8, nullptr, 10));
    } else if (arg.starts_with("--close=")) {
      close = static_cast<xcb_window_t>(std::strtoul(argv[i] + 8, nullptr, 0));
    } else {
      std::fputs("usage: x_paste [--pause=MS] [--close=WINDOW]\n", stderr);
      return 2;
    }
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fputs("x_paste: no X server\n", stderr);
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t property = Atom(c, "X_PASTE"), incr = Atom(c, "INCR");
  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD"), utf8 = Atom(c, "UTF8_STRING");
  xcb_convert_selection(c, w, clipboard, utf8, property, XCB_CURRENT_TIME);
  xcb_flush(c);

  std::string text;
  bool incremental = false;
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const int type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
      if (notify->property == XCB_ATOM_NONE && notify->target == utf8) {
        xcb_convert_selection(c, w, clipboard, XCB_ATOM_STRING, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        std::free(event);
        continue;
      }
      if (notify->property == XCB_ATOM_NONE) {
        std::fputs("refused\n", stderr);
        return 1;
      }
      xcb_atom_t got = XCB_ATOM_NONE;
      Take(c, w, property, text, &got);
      if (got != incr) {
        if (close != XCB_WINDOW_NONE) AskToClose(c, close);
        break;
      }
      text.clear();  // the INCR property holds only a size; the pieces follow
      incremental = true;
    } else if (type == XCB_PROPERTY_NOTIFY && incremental) {
      const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
      if (changed->atom != property || changed->state != XCB_PROPERTY_NEW_VALUE) continue;
      if (close != XCB_WINDOW_NONE) AskToClose(c, std::exchange(close, XCB_WINDOW_NONE));
      if (pause_ms > 0) usleep(pause_ms * 1000);
      const std::size_t before = text.size();
      xcb_atom_t got = XCB_ATOM_NONE;
      Take(c, w, property, text, &got);
      if (text.size() == before) break;  // an empty piece ends the transfer
    }
    std::free(event);
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Asked at once before leaving, the window was now and then not closed: a window manager is
  // not gone the moment it has asked either.
  if (close != XCB_WINDOW_NONE) usleep(300 * 1000);
  xcb_disconnect(c);
  return 0;
}
