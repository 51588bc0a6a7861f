// Files dropped on a Win32 window: WM_DROPFILES, whatever part of the window they land on. The
// shell hands over file names only, so every drop here is a FileDropped.
#include <string>

#include "win32/backend.h"

namespace gui::win32 {

void AcceptDrops(HWND window) {
  DragAcceptFiles(window, TRUE);
}

std::optional<platform::Path> TakeDrop(HWND window, HDROP drop) {
  std::wstring name;
  if (IsWindowEnabled(window) && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    // The name as the shell wrote it, code unit for code unit: an unpaired surrogate stays one.
    name.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  }
  DragFinish(drop);
  if (name.empty()) return std::nullopt;
  return platform::Path::FromNative(std::move(name));
}

}  // namespace gui::win32
