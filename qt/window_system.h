// What the backend needs of Qt's platform layer (qpa), whose headers are Qt's private ones: kept
// to window_system.cpp, built as a target of its own, so that no other file sees them.
#pragma once

namespace gui::qt {

// Handles the window-system events Qt has read and queued but not yet delivered: the clicks
// and keys that came before the X event being handled now.
void FlushQueuedWindowSystemEvents();

}  // namespace gui::qt
