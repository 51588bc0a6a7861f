// Start-up on the Qt backend: what the window system offers, found out before Qt is asked, as
// Qt aborts the process when its platform plugin cannot connect.
#pragma once

namespace gui::qt {

// True when DISPLAY names an X server that can be reached; tried once, the first time asked.
bool XDisplayReachable();

}  // namespace gui::qt
