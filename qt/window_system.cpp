/*
 * Delivers Qt's queued window-system events synchronously, so their handlers run before the call
 * returns.
 */
#include "qt/window_system.h"

#include <qpa/qwindowsysteminterface.h>

namespace gui::qt {

void FlushQueuedWindowSystemEvents() {
  QWindowSystemInterface::flushWindowSystemEvents();
}

}  // namespace gui::qt
