// The selection server given any X events, as other clients can make the X server send them
// (requests with any window, property, target and time; property changes and window deaths in
// any order): it never reads outside the text, and every transfer it keeps has a piece to send;
// and the time read from each event (EventTime, as the window's clock reads it) stays within it.
// Run on a connection that reached no server, where requests go nowhere, with the atoms 1 to 9
// (STRING's own is 31), so the events' fields decide each branch; its pieces are the shortest
// X allows (4064 bytes). The input: two bytes of the text's length, then 32-byte events.
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "xsel/server.h"

namespace {

// A text that checks every piece asked of it lies within it.
class CheckedText final : public xsel::Text {
 public:
  explicit CheckedText(std::size_t n) : bytes_(n, 'A') {}
  std::size_t size() const override { return bytes_.size(); }
  const char* Piece(std::size_t offset, std::size_t n, std::vector<char>& scratch) const override {
    FUZZ_CHECK(offset <= bytes_.size() && n <= bytes_.size() - offset);
    FUZZ_CHECK(n <= xsel::Server::kPieceBytes);
    scratch.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n));
    return scratch.data();
  }

 private:
  std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static xcb_connection_t* const c = xcb_connect("/nonexistent:0", nullptr);
  if (size < 2) return 0;
  const std::size_t length = data[0] | data[1] << 8;  // up to 64 KiB: several pieces
  xsel::Server server(c, 9, {1, 2, 3, 4, 5, 6, 7, 8});
  server.SetText(std::make_shared<CheckedText>(length), 1);
  for (std::size_t at = 2; at + 32 <= size; at += 32) {
    xcb_generic_event_t event{};  // 32 bytes on the wire, then xcb's own full_sequence
    std::memcpy(&event, data + at, 32);
    server.Handle(&event);
    xsel::EventTime(&event, data[at + 1]);  // any event as XInput 2's, whatever its opcode
    FUZZ_CHECK(server.transfers() <= (at - 2) / 32 + 1);
  }
  server.Expire();
  return 0;
}
