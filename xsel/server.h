// The owner's side of an X selection (ICCCM 2): answers requests for a text as UTF8_STRING,
// STRING, TEXT and text/plain, says which targets there are (TARGETS) and since when it is held
// (TIMESTAMP), and sends a long text in 1 MiB pieces (INCR), each once the requestor has taken
// the last. Over xcb alone, loaded when first called (xcb_calls.h): the window serves CLIPBOARD
// through Qt's connection, vellumix-cli --copy through one of its own (child.h), and both hand
// each event to Handle.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace xsel {

// The text served. Each piece is read as it is sent, so a text kept in another form (a packed
// result) is made again one piece at a time and never whole.
class Text {
 public:
  virtual ~Text() = default;
  virtual std::size_t size() const = 0;
  // Bytes offset to offset + n (within size()): a pointer to them where they are held as they
  // are, or else made into scratch (resized as needed) and scratch's data. Throws
  // std::bad_alloc when there is no room to make them.
  virtual const char* Piece(std::size_t offset, std::size_t n,
                            std::vector<char>& scratch) const = 0;
};

// A text held as it is in memory that outlives the server's use of it.
class ViewText final : public Text {
 public:
  explicit ViewText(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  const char* Piece(std::size_t offset, std::size_t, std::vector<char>&) const override {
    return bytes_.data() + offset;
  }

 private:
  std::string_view bytes_;
};

// True when libxcb is there to be loaded; without it there is no X to reach, and no other call
// of this library may be made.
bool LoadXcb();

// The atom of a name, interned on c; XCB_ATOM_NONE when the server gave no answer.
xcb_atom_t Atom(xcb_connection_t* c, std::string_view name);

// The server's time now, learnt from a property change on `window` (which then selects
// PropertyChange events; ICCCM 2.1 wants a real time, not CurrentTime, for taking a selection).
// Other events that come meanwhile are handed to `other` (may be null) in order.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window,
                           void (*other)(const xcb_generic_event_t*, void*) = nullptr,
                           void* context = nullptr);

// Makes `window` the owner of `selection` from `time` on; true when the server says it is.
bool Own(xcb_connection_t* c, xcb_window_t window, xcb_atom_t selection, xcb_timestamp_t time);

// The major opcode of the extension of that name on c; 0 when the server has none.
std::uint8_t ExtensionOpcode(xcb_connection_t* c, std::string_view name);

// The server's time that an event carries, for the kinds a toolkit keeps its own time by (the
// time it takes a selection with): key and button presses and releases, pointer motion and
// crossings, property changes, SelectionClear, and XInput 2's events (GenericEvents of the
// extension whose major opcode is `xinput`, 0 for none). XCB_CURRENT_TIME for any other event,
// and for one another client sent (SendEvent), whose time that client chose.
xcb_timestamp_t EventTime(const xcb_generic_event_t* event, std::uint8_t xinput);

// True when time a comes after time b on the server's clock, which wraps around every 49.7 days.
bool Later(xcb_timestamp_t a, xcb_timestamp_t b);

// Asks for `window`'s events of the mask (XCB_EVENT_MASK_*) on c, in place of those c asked for
// before.
void Watch(xcb_connection_t* c, xcb_window_t window, std::uint32_t events);

class Server {
 public:
  // Pieces of a text longer than this go one by one (INCR).
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  // The atoms the server answers to.
  struct Atoms {
    xcb_atom_t targets, timestamp, multiple, incr, utf8, text, plain, plain_utf8;
  };
  // Those atoms, interned on c.
  static Atoms Intern(xcb_connection_t* c);

  // Serves `selection` on c. The owner window is whoever holds it; the server answers every
  // request for it that it is given.
  Server(xcb_connection_t* c, xcb_atom_t selection) : Server(c, selection, Intern(c)) {}
  Server(xcb_connection_t* c, xcb_atom_t selection, const Atoms& atoms);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The text served from now on, held from `since` (the owner's time of taking the selection;
  // older requests are refused). Null: no text, and Handle leaves requests to someone else.
  // Transfers under way go on with the text they began with.
  void SetText(std::shared_ptr<const Text> text, xcb_timestamp_t since);
  bool has_text() const { return text_ != nullptr; }

  // Handles one event: a SelectionRequest for the selection (answered, unless there is no
  // text), the PropertyNotify of a requestor taking a piece, a requestor's DestroyNotify, the
  // SelectionClear of the selection. True when the event was the server's and has been dealt
  // with; false leaves it to the caller.
  bool Handle(const xcb_generic_event_t* event);

  // Drops the transfers whose requestor has not taken a piece for `timeout`. Returns how long
  // until the next may be due, or a negative duration when no transfer is under way.
  std::chrono::milliseconds Expire();
  void set_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  // Called with the requestor's window when a request is refused, or a transfer ends early,
  // for want of room to make a piece of the text.
  void set_no_room(std::function<void(xcb_window_t)> handler) { no_room_ = std::move(handler); }

  // Transfers under way (a requestor still to take pieces).
  std::size_t transfers() const { return transfers_.size(); }
  // True once a SelectionClear said another client owns the selection now.
  bool lost() const { return lost_; }

 private:
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property, type;
    std::shared_ptr<const Text> text;
    std::size_t sent = 0;
    bool done = false;  // the closing empty piece is out
    std::chrono::steady_clock::time_point last;
  };
  bool Answer(const xcb_selection_request_event_t& request);
  // Puts the text on the requestor's property; false when it cannot be made.
  bool Convert(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
  void SendNext(Transfer& t);
  void Drop(std::size_t i);
  void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property);

  xcb_connection_t* c_;
  xcb_atom_t selection_;
  xcb_atom_t targets_, timestamp_, multiple_, incr_, utf8_, text_atom_, plain_, plain_utf8_;
  std::shared_ptr<const Text> text_;
  xcb_timestamp_t since_ = XCB_CURRENT_TIME;
  std::vector<Transfer> transfers_;
  std::vector<char> scratch_;
  std::size_t max_bytes_;  // the most one ChangeProperty may carry
  std::chrono::milliseconds timeout_{5000};
  bool lost_ = false;
  std::function<void(xcb_window_t)> no_room_;
};

}  // namespace xsel
