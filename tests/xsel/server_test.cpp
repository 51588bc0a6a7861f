// The selection server against a real X server (Xvfb): one connection owns the selection and
// serves it, another pastes from it as the programs that paste do, both driven from this thread.
#include "xsel/server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/bigreq.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Held for the whole run: an X server resets when its last client goes, and a test connecting
// meanwhile would be turned away.
xcb_connection_t* const g_keep_server = xcb_connect(nullptr, nullptr);

// A text made piece by piece into scratch, as a packed result is; it remembers the largest piece
// it was asked for, and can be made to run out of room.
class MadeText final : public xsel::Text {
 public:
  explicit MadeText(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t size() const override { return bytes_.size(); }
  const char* Piece(std::size_t offset, std::size_t n, std::vector<char>& scratch) const override {
    if (no_room) throw std::bad_alloc();
    largest = std::max(largest, n);
    scratch.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n));
    return scratch.data();
  }
  mutable std::size_t largest = 0;
  bool no_room = false;

 private:
  std::string bytes_;
};

struct Window {
  xcb_connection_t* c;
  xcb_window_t id;
};

Window MakeWindow(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  return {c, w};
}

// What a paste got: refused (no property), or the bytes, their type and how many pieces.
struct Pasted {
  bool refused = true;
  std::string bytes;
  xcb_atom_t type = XCB_ATOM_NONE;
  int pieces = 0;
  std::size_t largest_piece = 0;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xcb_connection_has_error(g_keep_server)) << "no X server (DISPLAY)";
    owner_c_ = xcb_connect(nullptr, nullptr);
    paster_c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(owner_c_)) << "no X server (DISPLAY)";
    ASSERT_FALSE(xcb_connection_has_error(paster_c_));
    owner_ = MakeWindow(owner_c_).id;
    paster_ = MakeWindow(paster_c_).id;
    selection_ = xsel::Atom(owner_c_, "CLIPBOARD");
    since_ = xsel::ServerTime(owner_c_, owner_);
    ASSERT_NE(since_, XCB_CURRENT_TIME);
    ASSERT_TRUE(xsel::Own(owner_c_, owner_, selection_, since_));
    server_ = std::make_unique<xsel::Server>(owner_c_, selection_);
  }
  void TearDown() override {
    server_.reset();
    xcb_disconnect(paster_c_);
    xcb_disconnect(owner_c_);
  }

  // Hands the owner's waiting events to the server; those it does not take are counted.
  void Serve() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(owner_c_)) {
      if (!server_->Handle(e)) ++unhandled_;
      std::free(e);
    }
    xcb_flush(owner_c_);
  }

  // The paster's next event of `type` on its window, serving meanwhile; null after 5 s.
  xcb_generic_event_t* Next(int type) {
    for (int round = 0; round < 500; ++round) {
      Serve();
      while (xcb_generic_event_t* e = xcb_poll_for_event(paster_c_)) {
        if ((e->response_type & 0x7f) == type) return e;
        std::free(e);
      }
      pollfd fds[] = {{xcb_get_file_descriptor(owner_c_), POLLIN, 0},
                      {xcb_get_file_descriptor(paster_c_), POLLIN, 0}};
      poll(fds, 2, 10);
    }
    return nullptr;
  }

  // Reads and deletes the paster's property: its bytes and type.
  std::string Take(xcb_atom_t property, xcb_atom_t* type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(paster_c_,
                               xcb_get_property(paster_c_, 1, paster_, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr);
    if (reply == nullptr) return {};
    *type = reply->type;
    std::string bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    xcb_flush(paster_c_);
    return bytes;
  }

  // Asks for the selection as `target`; stop_after_pieces > 0 stops reading (or, with
  // destroy, destroys the paster's window) after that many INCR pieces.
  Pasted Paste(std::string_view target_name, xcb_timestamp_t time = XCB_CURRENT_TIME,
               int stop_after_pieces = 0) {
    const xcb_atom_t target = xsel::Atom(paster_c_, target_name);
    const xcb_atom_t property = xsel::Atom(paster_c_, "VX_PASTE");
    const xcb_atom_t incr = xsel::Atom(paster_c_, "INCR");
    xcb_convert_selection(paster_c_, paster_, selection_, target, property, time);
    xcb_flush(paster_c_);
    Pasted got;
    xcb_generic_event_t* e = Next(XCB_SELECTION_NOTIFY);
    if (e == nullptr) return got;
    const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(e);
    const bool none = notify->property == XCB_ATOM_NONE;
    std::free(e);
    if (none) return got;
    got.refused = false;
    got.bytes = Take(property, &got.type);
    if (got.type != incr) return got;
    got.bytes.clear();
    for (;;) {
      if (stop_after_pieces > 0 && got.pieces == stop_after_pieces) return got;
      e = Next(XCB_PROPERTY_NOTIFY);
      if (e == nullptr) return got;
      const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(e);
      const bool fresh = changed->atom == property && changed->state == XCB_PROPERTY_NEW_VALUE;
      std::free(e);
      if (!fresh) continue;
      const std::string piece = Take(property, &got.type);
      if (piece.empty()) return got;
      ++got.pieces;
      got.largest_piece = std::max(got.largest_piece, piece.size());
      got.bytes += piece;
    }
  }

  xcb_connection_t* owner_c_ = nullptr;
  xcb_connection_t* paster_c_ = nullptr;
  xcb_window_t owner_ = 0, paster_ = 0;
  xcb_atom_t selection_ = 0;
  xcb_timestamp_t since_ = 0;
  std::unique_ptr<xsel::Server> server_;
  int unhandled_ = 0;
};

// A long text of every byte value ASCII has, not repeating at the piece size.
std::string LongText(std::size_t n) {
  std::string text(n, '\0');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(' ' + (i * 7 + i / 4099) % 95);
  return text;
}

TEST_F(ServerTest, EachTextTargetGivesTheBytesUnderItsType) {
  const std::string text = "data:image/png;base64,iVBORw0K";
  server_->SetText(std::make_shared<xsel::ViewText>(text), since_);
  const struct {
    const char* target;
    const char* type;
  } cases[] = {{"UTF8_STRING", "UTF8_STRING"},
               {"STRING", "STRING"},
               {"TEXT", "UTF8_STRING"},
               {"text/plain", "text/plain"},
               {"text/plain;charset=utf-8", "text/plain;charset=utf-8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Pasted got = Paste(c.target);
    EXPECT_FALSE(got.refused);
    EXPECT_EQ(got.bytes, text);
    EXPECT_EQ(got.type, xsel::Atom(paster_c_, c.type));
  }
}

TEST_F(ServerTest, TargetsAndTimestampSayWhatIsOfferedAndSinceWhen) {
  server_->SetText(std::make_shared<xsel::ViewText>("x"), since_);
  const Pasted targets = Paste("TARGETS");
  ASSERT_FALSE(targets.refused);
  EXPECT_EQ(targets.type, XCB_ATOM_ATOM);
  std::vector<xcb_atom_t> atoms(targets.bytes.size() / 4);
  std::memcpy(atoms.data(), targets.bytes.data(), atoms.size() * 4);
  for (const char* name : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT", "text/plain",
                           "text/plain;charset=utf-8"}) {
    EXPECT_NE(std::find(atoms.begin(), atoms.end(), xsel::Atom(paster_c_, name)), atoms.end())
        << name;
  }
  EXPECT_EQ(atoms.size(), 7u);
  const Pasted timestamp = Paste("TIMESTAMP");
  ASSERT_EQ(timestamp.bytes.size(), 4u);
  std::uint32_t when = 0;
  std::memcpy(&when, timestamp.bytes.data(), 4);
  EXPECT_EQ(when, since_);
}

TEST_F(ServerTest, WhatCannotBeGivenIsRefused) {
  auto text = std::make_shared<MadeText>("abc");
  server_->SetText(text, since_);
  EXPECT_TRUE(Paste("MULTIPLE").refused);
  EXPECT_TRUE(Paste("image/png").refused);
  EXPECT_TRUE(Paste("UTF8_STRING", since_ - 1).refused);  // asked before the text was there
  EXPECT_FALSE(Paste("UTF8_STRING", since_).refused);
  // No room to make the text: refused, and the handler hears which window asked.
  std::vector<xcb_window_t> told;
  server_->set_no_room([&](xcb_window_t w) { told.push_back(w); });
  text->no_room = true;
  EXPECT_TRUE(Paste("UTF8_STRING").refused);
  EXPECT_EQ(told, std::vector<xcb_window_t>{paster_});
}

TEST_F(ServerTest, NoTextLeavesTheRequestToTheCaller) {
  xcb_convert_selection(paster_c_, paster_, selection_, xsel::Atom(paster_c_, "UTF8_STRING"),
                        xsel::Atom(paster_c_, "VX_PASTE"), XCB_CURRENT_TIME);
  xcb_flush(paster_c_);
  xcb_generic_event_t* e = xcb_wait_for_event(owner_c_);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->response_type & 0x7f, XCB_SELECTION_REQUEST);
  EXPECT_FALSE(server_->Handle(e));
  std::free(e);
}

// A text longer than a piece goes in 1 MiB pieces, each made only as it is sent (a made text
// is never asked for more than a piece); the ones a piece long or shorter go at once.
TEST_F(ServerTest, LongTextsGoInPiecesMadeOneAtATime) {
  const struct {
    std::size_t size;
    int pieces;  // 0: in one property
  } cases[] = {{xsel::Server::kPieceBytes, 0},
               {xsel::Server::kPieceBytes + 1, 2},
               {3 * xsel::Server::kPieceBytes + 5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string text = LongText(c.size);
    auto made = std::make_shared<MadeText>(text);
    server_->SetText(made, since_);
    const Pasted got = Paste("UTF8_STRING");
    EXPECT_EQ(got.pieces, c.pieces);
    EXPECT_TRUE(got.bytes == text);
    EXPECT_LE(got.largest_piece, xsel::Server::kPieceBytes);
    EXPECT_LE(made->largest, xsel::Server::kPieceBytes);
    EXPECT_EQ(got.type, xsel::Atom(paster_c_, "UTF8_STRING"));
    EXPECT_EQ(server_->transfers(), 0u);
  }
}

// A requestor that goes away mid-transfer, or stops taking pieces, is let go; the selection
// is still served to the next one.
TEST_F(ServerTest, ARequestorThatLeavesOrStopsReadingIsLetGo) {
  const std::string text = LongText(3 * xsel::Server::kPieceBytes);
  server_->SetText(std::make_shared<xsel::ViewText>(text), since_);

  EXPECT_EQ(Paste("UTF8_STRING", XCB_CURRENT_TIME, 1).pieces, 1);
  EXPECT_EQ(server_->transfers(), 1u);
  xcb_destroy_window(paster_c_, paster_);
  xcb_flush(paster_c_);
  for (int i = 0; i < 500 && server_->transfers() > 0; ++i) {
    pollfd fd{xcb_get_file_descriptor(owner_c_), POLLIN, 0};
    poll(&fd, 1, 10);
    Serve();
  }
  EXPECT_EQ(server_->transfers(), 0u);

  paster_ = MakeWindow(paster_c_).id;
  server_->set_timeout(50ms);
  EXPECT_EQ(Paste("UTF8_STRING", XCB_CURRENT_TIME, 1).pieces, 1);
  EXPECT_EQ(server_->transfers(), 1u);
  EXPECT_GE(server_->Expire().count(), 0);  // not silent long enough yet
  for (int i = 0; i < 500 && server_->transfers() > 0; ++i) {
    pollfd fd{xcb_get_file_descriptor(owner_c_), POLLIN, 0};
    poll(&fd, 1, 10);
    Serve();
    server_->Expire();
  }
  EXPECT_EQ(server_->transfers(), 0u);
  EXPECT_LT(server_->Expire().count(), 0);

  const Pasted again = Paste("UTF8_STRING");
  EXPECT_TRUE(again.bytes == text);
}

TEST_F(ServerTest, AnotherOwnerMakesItLost) {
  server_->SetText(std::make_shared<xsel::ViewText>("x"), since_);
  EXPECT_FALSE(server_->lost());
  ASSERT_TRUE(xsel::Own(paster_c_, paster_, selection_, XCB_CURRENT_TIME));
  xcb_generic_event_t* e = xcb_wait_for_event(owner_c_);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(server_->Handle(e));  // the caller hears of it too
  std::free(e);
  EXPECT_TRUE(server_->lost());
}

// The times events carry, laid out as the X server sends them: those a toolkit keeps its time
// by give theirs; a client's own (sent, or a requestor's) and other events give none; XInput 2's
// generic events only when their extension is the one named.
TEST(EventTime, IsReadFromTheEventsThatCarryTheServersTime) {
  constexpr std::uint8_t kXInput = 131;
  // A 32-byte event with `time` written at `at`.
  const auto event = [](std::uint8_t type, std::size_t at, std::uint32_t time,
                        std::uint8_t extension = 0) {
    xcb_generic_event_t e{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&e);
    bytes[0] = type;
    bytes[1] = extension;
    std::memcpy(bytes + at, &time, sizeof time);
    return e;
  };
  const std::size_t property_time = offsetof(xcb_property_notify_event_t, time);
  const struct {
    const char* what;
    xcb_generic_event_t event;
    std::uint8_t xinput;
    xcb_timestamp_t time;
  } cases[] = {
      {"key press", event(XCB_KEY_PRESS, 4, 1001), kXInput, 1001},
      {"key release", event(XCB_KEY_RELEASE, 4, 1002), kXInput, 1002},
      {"button press", event(XCB_BUTTON_PRESS, 4, 1003), kXInput, 1003},
      {"button release", event(XCB_BUTTON_RELEASE, 4, 1004), kXInput, 1004},
      {"motion", event(XCB_MOTION_NOTIFY, 4, 1005), kXInput, 1005},
      {"enter", event(XCB_ENTER_NOTIFY, 4, 1006), kXInput, 1006},
      {"leave", event(XCB_LEAVE_NOTIFY, 4, 1007), kXInput, 1007},
      {"property change", event(XCB_PROPERTY_NOTIFY, property_time, 1008), kXInput, 1008},
      {"selection clear", event(XCB_SELECTION_CLEAR, 4, 1009), kXInput, 1009},
      {"XInput 2", event(XCB_GE_GENERIC, 12, 1010, kXInput), kXInput, 1010},
      {"sent key press", event(XCB_KEY_PRESS | 0x80, 4, 1011), kXInput, XCB_CURRENT_TIME},
      {"selection request", event(XCB_SELECTION_REQUEST, 4, 1012), kXInput, XCB_CURRENT_TIME},
      {"selection notify", event(XCB_SELECTION_NOTIFY, 4, 1013), kXInput, XCB_CURRENT_TIME},
      {"expose", event(XCB_EXPOSE, 4, 1014), kXInput, XCB_CURRENT_TIME},
      {"another extension's", event(XCB_GE_GENERIC, 12, 1015, kXInput + 1), kXInput,
       XCB_CURRENT_TIME},
      {"without XInput", event(XCB_GE_GENERIC, 12, 1016, 0), 0, XCB_CURRENT_TIME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xsel::EventTime(&c.event, c.xinput), c.time);
  }
}

TEST(EventTime, LaterFollowsTheClockAcrossItsWrap) {
  const struct {
    xcb_timestamp_t a, b;
    bool later;
  } cases[] = {{5, 3, true},          {3, 5, false},          {3, 3, false},
               {2, 0xfffffff0, true}, {0xfffffff0, 2, false}, {0x7fffffff, 0, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(xsel::Later(c.a, c.b), c.later) << c.a << " after " << c.b;
  }
}

// On a real server: a property change tells the time the server gave it, an event another
// client sent tells none whatever it says, and extensions are found by name.
TEST_F(ServerTest, RealEventsTellTheServersTime) {
  const xcb_timestamp_t now = xsel::ServerTime(owner_c_, owner_);
  ASSERT_NE(now, XCB_CURRENT_TIME);
  xcb_change_property(owner_c_, XCB_PROP_MODE_APPEND, owner_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, "");
  xcb_key_press_event_t forged{};
  forged.response_type = XCB_KEY_PRESS;
  forged.time = now + 100000;
  forged.event = owner_;
  char sent[32] = {};
  std::memcpy(sent, &forged, sizeof forged);
  xcb_send_event(paster_c_, 0, owner_, XCB_EVENT_MASK_PROPERTY_CHANGE, sent);
  xcb_flush(owner_c_);
  xcb_flush(paster_c_);
  bool changed = false, forged_seen = false;
  for (int i = 0; i < 500 && !(changed && forged_seen); ++i) {
    xcb_generic_event_t* e = xcb_poll_for_event(owner_c_);
    if (e == nullptr) {
      pollfd fd{xcb_get_file_descriptor(owner_c_), POLLIN, 0};
      poll(&fd, 1, 10);
      continue;
    }
    const xcb_timestamp_t time = xsel::EventTime(e, 0);
    if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      changed = true;
      EXPECT_EQ(time, reinterpret_cast<xcb_property_notify_event_t*>(e)->time);
      EXPECT_FALSE(xsel::Later(now, time));
    } else if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
      forged_seen = true;
      EXPECT_EQ(time, XCB_CURRENT_TIME);
    }
    std::free(e);
  }
  EXPECT_TRUE(changed);
  EXPECT_TRUE(forged_seen);
  // libxcb's own record of BIG-REQUESTS, which every connection asks for as it starts.
  const xcb_query_extension_reply_t* big = xcb_get_extension_data(owner_c_, &xcb_big_requests_id);
  ASSERT_TRUE(big != nullptr && big->present);
  EXPECT_EQ(xsel::ExtensionOpcode(owner_c_, "BIG-REQUESTS"), big->major_opcode);
  EXPECT_EQ(xsel::ExtensionOpcode(owner_c_, "VELLUMIX-NO-SUCH-EXTENSION"), 0);
}

}  // namespace
