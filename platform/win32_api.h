// <windows.h> as every Windows file of the program takes it: the wide calls under their plain
// names, without the parts no file here uses, and without the min and max macros that would
// break std::min and std::max. Included instead of <windows.h>, before any other Windows header.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// winuser.h makes MessageBox a macro for MessageBoxW, which would rename the window's own
// MessageBox method wherever both are seen; the system's call is always named MessageBoxW here.
#undef MessageBox

#include <string>

namespace platform {

// A system error code (GetLastError's) as one line of English text, without the final period.
std::string SystemErrorText(DWORD error);

}  // namespace platform
