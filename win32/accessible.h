// What accessibility tools (MSAA, and UI Automation through it) see of the result box: a
// read-only text with the box's text as its value.
#pragma once

#include <cstddef>

#include "win32/backend.h"

namespace gui::win32 {

// The most characters the box's accessible value holds: a longer text gives its first
// kAccessibleValueLimit characters and "…". A screen reader has no use for megabytes of
// Base64, and each request for the value copies it across processes.
inline constexpr std::size_t kAccessibleValueLimit = 65536;

// The answer to a result box's WM_GETOBJECT: its accessible object for OBJID_CLIENT (made on
// the standard one of its window, for what is the same for any window), 0 for any other
// object, which the caller leaves to DefWindowProc.
LRESULT ResultBoxObject(HWND box, WPARAM wp, LPARAM lp);

}  // namespace gui::win32
