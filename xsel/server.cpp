#include "xsel/server.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "xsel/xcb_calls.h"

namespace xsel {
namespace {

// Atoms are 32-bit values, sent as format 32.
constexpr std::uint8_t kAtomFormat = 32;

// Hands an event to `other`, if any, then frees it.
void Forward(void (*other)(const xcb_generic_event_t*, void*), void* context,
             xcb_generic_event_t* event) {
  if (other != nullptr) other(event, context);
  std::free(event);
}

}  // namespace

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window,
                           void (*other)(const xcb_generic_event_t*, void*), void* context) {
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  // Appending nothing to a property changes nothing but still reports the change, with its time.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->window == window && notify->atom == XCB_ATOM_WM_NAME) {
        const xcb_timestamp_t time = notify->time;
        std::free(event);
        return time;
      }
    }
    Forward(other, context, event);
  }
  return XCB_CURRENT_TIME;  // the connection broke
}

bool Own(xcb_connection_t* c, xcb_window_t window, xcb_atom_t selection, xcb_timestamp_t time) {
  xcb_set_selection_owner(c, window, selection, time);
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owned = reply != nullptr && reply->owner == window;
  std::free(reply);
  return owned;
}

std::uint8_t ExtensionOpcode(xcb_connection_t* c, std::string_view name) {
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      c, xcb_query_extension(c, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const std::uint8_t opcode = reply != nullptr && reply->present ? reply->major_opcode : 0;
  std::free(reply);
  return opcode;
}

xcb_timestamp_t EventTime(const xcb_generic_event_t* event, std::uint8_t xinput) {
  // The type as it came: one another client sent has the 0x80 bit set, and matches no case.
  switch (event->response_type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      // All laid out as a key press is: the time right after the sequence number.
      return reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
    case XCB_PROPERTY_NOTIFY:
      return reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
    case XCB_SELECTION_CLEAR:
      return reinterpret_cast<const xcb_selection_clear_event_t*>(event)->time;
    case XCB_GE_GENERIC: {
      // Every XInput 2 event begins with its type, device and time (XI2proto's xXIGenericEvent);
      // other extensions' generic events put other things there.
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if (xinput == 0 || generic->extension != xinput) return XCB_CURRENT_TIME;
      xcb_timestamp_t time;
      std::memcpy(&time, reinterpret_cast<const char*>(event) + 12, sizeof time);
      return time;
    }
    default:
      return XCB_CURRENT_TIME;
  }
}

bool Later(xcb_timestamp_t a, xcb_timestamp_t b) {
  return static_cast<std::int32_t>(a - b) > 0;
}

void Watch(xcb_connection_t* c, xcb_window_t window, std::uint32_t events) {
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
}

Server::Atoms Server::Intern(xcb_connection_t* c) {
  return {Atom(c, "TARGETS"),     Atom(c, "TIMESTAMP"),
          Atom(c, "MULTIPLE"),    Atom(c, "INCR"),
          Atom(c, "UTF8_STRING"), Atom(c, "TEXT"),
          Atom(c, "text/plain"),  Atom(c, "text/plain;charset=utf-8")};
}

Server::Server(xcb_connection_t* c, xcb_atom_t selection, const Atoms& atoms)
    : c_(c),
      selection_(selection),
      targets_(atoms.targets),
      timestamp_(atoms.timestamp),
      multiple_(atoms.multiple),
      incr_(atoms.incr),
      utf8_(atoms.utf8),
      text_atom_(atoms.text),
      plain_(atoms.plain),
      plain_utf8_(atoms.plain_utf8) {
  // A ChangeProperty request carries its 24-byte header and the data, in 4-byte units.
  // X lets every request be 4096 bytes long at least (a broken connection says 0).
  const std::size_t units = std::max<std::size_t>(xcb_get_maximum_request_length(c), 1024);
  max_bytes_ = std::min(kPieceBytes, units * 4 - 32);
}

Server::~Server() {
  while (!transfers_.empty()) Drop(transfers_.size() - 1);
  xcb_flush(c_);
}

void Server::SetText(std::shared_ptr<const Text> text, xcb_timestamp_t since) {
  text_ = std::move(text);
  since_ = since;
  if (text_ != nullptr) lost_ = false;
}

bool Server::Handle(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST: {
      const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
      if (request.selection != selection_ || text_ == nullptr) return false;
      return Answer(request);
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify.state != XCB_PROPERTY_DELETE) return false;
      for (std::size_t i = 0; i < transfers_.size(); ++i) {
        Transfer& t = transfers_[i];
        if (t.requestor != notify.window || t.property != notify.atom) continue;
        SendNext(t);
        if (t.done) Drop(i);
        xcb_flush(c_);
        return true;
      }
      return false;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroyed = *reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      bool ours = false;
      for (std::size_t i = transfers_.size(); i-- > 0;) {
        if (transfers_[i].requestor != destroyed.window) continue;
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));  // nothing to undo
        ours = true;
      }
      return ours;
    }
    case XCB_SELECTION_CLEAR: {
      const auto& clear = *reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (clear.selection != selection_) return false;
      lost_ = true;
      return false;  // the owner's toolkit may want to know as well
    }
    default:
      return false;
  }
}

bool Server::Answer(const xcb_selection_request_event_t& request) {
  // An obsolete requestor names no property: the target's name is used (ICCCM 2.2).
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  xcb_atom_t answer = XCB_ATOM_NONE;
  const bool too_old =
      since_ != XCB_CURRENT_TIME && request.time != XCB_CURRENT_TIME && request.time < since_;
  if (too_old || request.target == multiple_) {
    // Refused: a request from before the text was ours, or several targets at once, which no
    // program that pastes text needs.
  } else if (request.target == targets_) {
    const xcb_atom_t targets[] = {targets_,   timestamp_, utf8_,      XCB_ATOM_STRING,
                                  text_atom_, plain_,     plain_utf8_};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                        kAtomFormat, std::size(targets), targets);
    answer = property;
  } else if (request.target == timestamp_) {
    const std::uint32_t since = since_;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER,
                        32, 1, &since);
    answer = property;
  } else if (Convert(request.requestor, property, request.target)) {
    answer = property;
  }
  Notify(request, answer);
  xcb_flush(c_);
  return true;
}

bool Server::Convert(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
  xcb_atom_t type = XCB_ATOM_NONE;
  if (target == utf8_ || target == text_atom_) {
    type = utf8_;  // TEXT is answered in the encoding the owner picks (ICCCM 2.7.1)
  } else if (target == XCB_ATOM_STRING || target == plain_ || target == plain_utf8_) {
    type = target;
  } else {
    return false;
  }
  const std::size_t size = text_->size();
  if (size <= max_bytes_) {
    try {
      const char* bytes = text_->Piece(0, size, scratch_);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                          static_cast<std::uint32_t>(size), bytes);
    } catch (const std::bad_alloc&) {
      if (no_room_) no_room_(requestor);
      return false;
    }
    return true;
  }
  // A new request on the same window and property ends the one before it.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    if (transfers_[i].requestor == requestor && transfers_[i].property == property) Drop(i);
  }
  // Told of the requestor deleting each piece, and of its window going.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &mask);
  // INCR's value is a lower bound on the size; a text past 4 GiB says the most it can.
  const auto bound = static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX));
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &bound);
  transfers_.push_back(
      {requestor, property, type, text_, 0, false, std::chrono::steady_clock::now()});
  return true;
}

void Server::SendNext(Transfer& t) {
  t.last = std::chrono::steady_clock::now();
  const std::size_t n = std::min(max_bytes_, t.text->size() - t.sent);
  const char* bytes = "";
  if (n > 0) {
    try {
      bytes = t.text->Piece(t.sent, n, scratch_);
    } catch (const std::bad_alloc&) {
      // No room to make the piece: the transfer ends, and the requestor is left waiting for a
      // piece that never comes until it gives up.
      t.done = true;
      if (no_room_) no_room_(t.requestor);
      return;
    }
  }
  xcb_change_property(c_, XCB_PROP_MODE_APPEND, t.requestor, t.property, t.type, 8,
                      static_cast<std::uint32_t>(n), bytes);
  t.sent += n;
  if (n == 0) t.done = true;  // the empty piece closes the transfer
}

void Server::Drop(std::size_t i) {
  const xcb_window_t requestor = transfers_[i].requestor;
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
  for (const Transfer& t : transfers_) {
    if (t.requestor == requestor) return;  // still watched for another transfer
  }
  // No more events from that window: it may be gone already, which X reports as an error the
  // caller's event loop reads and ignores.
  const std::uint32_t none = 0;
  xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
}

std::chrono::milliseconds Server::Expire() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const auto now = std::chrono::steady_clock::now();
  milliseconds next(-1);
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    const auto idle = duration_cast<milliseconds>(now - transfers_[i].last);
    if (idle >= timeout_) {
      Drop(i);
    } else if (next.count() < 0 || timeout_ - idle < next) {
      next = timeout_ - idle;
    }
  }
  xcb_flush(c_);
  return next;
}

void Server::Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  // SelectionNotify goes as a 32-byte event; property None says the conversion failed.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  char sent[32] = {};
  static_assert(sizeof notify <= sizeof sent);
  std::memcpy(sent, &notify, sizeof notify);
  xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, sent);
}

}  // namespace xsel
