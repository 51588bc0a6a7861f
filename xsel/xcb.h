// The xcb calls the X selection owner makes. Built plainly, they are libxcb's own, linked in.
// Built with VELLUMIX_XCB_AT_RUN_TIME (vellumix-cli, which needs X only for --copy), they go
// through a table that LoadXcb fills from libxcb.so.1 when X is first needed, so that no other
// start of the program pays for loading the X libraries. The two builds' code lives in
// different inline namespaces, so a program may link both.
#pragma once

#include <xcb/xcb.h>

#ifdef VELLUMIX_XCB_AT_RUN_TIME
#define VELLUMIX_XSEL_INLINE_NAMESPACE loaded
#else
#define VELLUMIX_XSEL_INLINE_NAMESPACE linked
#endif

#ifdef VELLUMIX_XCB_AT_RUN_TIME
namespace xsel {
inline namespace VELLUMIX_XSEL_INLINE_NAMESPACE {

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
  decltype(&::xcb_get_file_descriptor) get_file_descriptor;
  decltype(&::xcb_poll_for_event) poll_for_event;
  decltype(&::xcb_wait_for_event) wait_for_event;
};

// Loads libxcb once; false when it is not there (then there is no X to reach).
bool LoadXcb();
// The calls, once LoadXcb has returned true.
const XcbCalls& Xcb();

}  // namespace VELLUMIX_XSEL_INLINE_NAMESPACE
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
#define xcb_get_file_descriptor(...) (::xsel::Xcb().get_file_descriptor(__VA_ARGS__))
#define xcb_poll_for_event(...) (::xsel::Xcb().poll_for_event(__VA_ARGS__))
#define xcb_wait_for_event(...) (::xsel::Xcb().wait_for_event(__VA_ARGS__))
#else
namespace xsel {
// Linked in: there is nothing to load.
inline bool LoadXcb() {
  return true;
}
}  // namespace xsel
#endif
