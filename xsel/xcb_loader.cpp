// libxcb loaded the first time the selection code calls it.
#include <dlfcn.h>

#include "xsel/server.h"
#include "xsel/xcb_calls.h"

namespace xsel {
namespace {

// Points `call` at libxcb's function of that name; false when it has none.
template <class Fn>
bool Find(void* library, const char* name, Fn& call) {
  // Fn is deduced from the table field, so the compiler cannot check that the name matches it:
  // each pair has to agree by hand.
  call = reinterpret_cast<Fn>(dlsym(library, name));
  return call != nullptr;
}

// The table of libxcb's calls; all null when the library or any of the calls is missing.
XcbCalls Load() {
  XcbCalls c{};
  // A program that has libxcb already (the window, through Qt) gets that same library back.
  void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return c;
  const bool all =
      Find(library, "xcb_connect", c.connect) && Find(library, "xcb_disconnect", c.disconnect) &&
      Find(library, "xcb_connection_has_error", c.connection_has_error) &&
      Find(library, "xcb_flush", c.flush) && Find(library, "xcb_get_setup", c.get_setup) &&
      Find(library, "xcb_setup_roots_iterator", c.setup_roots_iterator) &&
      Find(library, "xcb_screen_next", c.screen_next) &&
      Find(library, "xcb_generate_id", c.generate_id) &&
      Find(library, "xcb_create_window", c.create_window) &&
      Find(library, "xcb_change_window_attributes", c.change_window_attributes) &&
      Find(library, "xcb_change_property", c.change_property) &&
      Find(library, "xcb_send_event", c.send_event) &&
      Find(library, "xcb_set_selection_owner", c.set_selection_owner) &&
      Find(library, "xcb_get_selection_owner", c.get_selection_owner) &&
      Find(library, "xcb_get_selection_owner_reply", c.get_selection_owner_reply) &&
      Find(library, "xcb_intern_atom", c.intern_atom) &&
      Find(library, "xcb_intern_atom_reply", c.intern_atom_reply) &&
      Find(library, "xcb_get_maximum_request_length", c.get_maximum_request_length) &&
      Find(library, "xcb_query_extension", c.query_extension) &&
      Find(library, "xcb_query_extension_reply", c.query_extension_reply) &&
      Find(library, "xcb_get_file_descriptor", c.get_file_descriptor) &&
      Find(library, "xcb_poll_for_event", c.poll_for_event) &&
      Find(library, "xcb_wait_for_event", c.wait_for_event);
  if (!all) {
    dlclose(library);
    return XcbCalls{};
  }
  return c;
}

}  // namespace

const XcbCalls& Xcb() {
  static const XcbCalls calls = Load();
  return calls;
}

bool LoadXcb() {
  return Xcb().connect != nullptr;
}

}  // namespace xsel
