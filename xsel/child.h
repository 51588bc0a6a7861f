// vellumix-cli --copy's X side: a child of the program that owns CLIPBOARD and serves a text
// until another program takes it, as the clipboard tools' servers do, long after the program
// itself has ended.
#pragma once

#include <string_view>

namespace xsel {

// True when libxcb is there and the display that DISPLAY names can be reached.
bool DisplayReachable();

// What became of a text handed to a serving child.
struct Handover {
  bool owned = false;  // the child owns CLIPBOARD and serves the text
  int error = 0;       // else the errno of making the child; 0 when the child could not take it
};

// Starts the child, which makes a connection of its own (one shared across the fork would be
// shut down for both once the parent let go of it) and serves `text` (read from the memory it
// is in, which the child shares) until another client owns CLIPBOARD and the last transfer is
// over, or the X server goes. Returns once the child owns the selection or has given up.
Handover ServeInChild(std::string_view text);

}  // namespace xsel
