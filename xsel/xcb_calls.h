// The xcb calls the selection code makes, through a table filled from libxcb.so.1 the first
// time one is made. Both programs load libxcb so: vellumix-cli needs X only for --copy, and no
// other start of it pays for mapping the X libraries; the window has libxcb mapped already by
// Qt's xcb plugin, whose library the load then finds. Included by xsel's own files only, which
// call xcb under its own names; everyone else calls libxcb itself.
#pragma once

#include <xcb/xcb.h>

namespace xsel {

struct XcbCalls {
  decltype(&::xcb_connect) connect;
  decltype(&::xcb_disconnect) disconnect;
  decltype(&::xcb_connection_has_error) connection_has_error;
  decltype(&::xcb_flush) flush;
  decltype(&::xcb_get_setup) get_setup;
  decltype(&::xcb_setup_roots_iterator) setup_roots_iterator;
  decltype(&::xcb_screen_next) screen_next;
  decltype(&::xcb_generate_id) generate_id;
  decltype(&::xcb_create_window) create_window;
  decltype(&::xcb_change_window_attributes) change_window_attributes;
  decltype(&::xcb_change_property) change_property;
  decltype(&::xcb_send_event) send_event;
  decltype(&::xcb_set_selection_owner) set_selection_owner;
  decltype(&::xcb_get_selection_owner) get_selection_owner;
  decltype(&::xcb_get_selection_owner_reply) get_selection_owner_reply;
  decltype(&::xcb_intern_atom) intern_atom;
  decltype(&::xcb_intern_atom_reply) intern_atom_reply;
  decltype(&::xcb_get_maximum_request_length) get_maximum_request_length;
  decltype(&::xcb_query_extension) query_extension;
  decltype(&::xcb_query_extension_reply) query_extension_reply;
  decltype(&::xcb_get_file_descriptor) get_file_descriptor;
  decltype(&::xcb_poll_for_event) poll_for_event;
  decltype(&::xcb_wait_for_event) wait_for_event;
};

// The calls, loaded on first use: every one null when libxcb or one of them is not there
// (LoadXcb, in server.h, tells which).
const XcbCalls& Xcb();

}  // namespace xsel

#define xcb_connect(...) (::xsel::Xcb().connect(__VA_ARGS__))
#define xcb_disconnect(...) (::xsel::Xcb().disconnect(__VA_ARGS__))
#define xcb_connection_has_error(...) (::xsel::Xcb().connection_has_error(__VA_ARGS__))
#define xcb_flush(...) (::xsel::Xcb().flush(__VA_ARGS__))
#define xcb_get_setup(...) (::xsel::Xcb().get_setup(__VA_ARGS__))
#define xcb_setup_roots_iterator(...) (::xsel::Xcb().setup_roots_iterator(__VA_ARGS__))
#define xcb_screen_next(...) (::xsel::Xcb().screen_next(__VA_ARGS__))
#define xcb_generate_id(...) (::xsel::Xcb().generate_id(__VA_ARGS__))
#define xcb_create_window(...) (::xsel::Xcb().create_window(__VA_ARGS__))
#define xcb_change_window_attributes(...) (::xsel::Xcb().change_window_attributes(__VA_ARGS__))
#define xcb_change_property(...) (::xsel::Xcb().change_property(__VA_ARGS__))
#define xcb_send_event(...) (::xsel::Xcb().send_event(__VA_ARGS__))
#define xcb_set_selection_owner(...) (::xsel::Xcb().set_selection_owner(__VA_ARGS__))
#define xcb_get_selection_owner(...) (::xsel::Xcb().get_selection_owner(__VA_ARGS__))
#define xcb_get_selection_owner_reply(...) (::xsel::Xcb().get_selection_owner_reply(__VA_ARGS__))
#define xcb_intern_atom(...) (::xsel::Xcb().intern_atom(__VA_ARGS__))
#define xcb_intern_atom_reply(...) (::xsel::Xcb().intern_atom_reply(__VA_ARGS__))
#define xcb_get_maximum_request_length(...) (::xsel::Xcb().get_maximum_request_length(__VA_ARGS__))
#define xcb_query_extension(...) (::xsel::Xcb().query_extension(__VA_ARGS__))
#define xcb_query_extension_reply(...) (::xsel::Xcb().query_extension_reply(__VA_ARGS__))
#define xcb_get_file_descriptor(...) (::xsel::Xcb().get_file_descriptor(__VA_ARGS__))
#define xcb_poll_for_event(...) (::xsel::Xcb().poll_for_event(__VA_ARGS__))
#define xcb_wait_for_event(...) (::xsel::Xcb().wait_for_event(__VA_ARGS__))
