#include "qt/window_system.h"

#include <qpa/qwindowsysteminterface.h>

namespace gui {

void FlushQueuedWindowSystemEvents() {
  QWindowSystemInterface::flushWindowSystemEvents();
}

}  // namespace gui
