// What the Win32 backend's files share, and what the tests that drive the real window see of it:
// window handles, WM_COMMAND ids, the hook of the Open dialog, the clipboard, drops and the
// result box.
#pragma once

#include "platform/win32_api.h"
// The common dialogs and the shell's drops, which need windows.h before them.
#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/form.h"
#include "gui/result_model.h"
#include "platform/path.h"

namespace gui::win32 {

// UTF-16 as the wide calls take it, and back: wchar_t is 16 bits on Windows.
inline std::wstring Wide(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}
inline std::u16string FromWide(std::wstring_view s) {
  return std::u16string(s.begin(), s.end());
}

// ---- the form (window.cpp) ----------------------------------------------------------------

// The window of a control of a form made by CreateFormWindow; an empty name gives the form.
HWND Handle(FormWindow& form, std::string_view control);
// The WM_COMMAND id that a button's click or a menu item's choice sends; 0 for no such name.
int CommandId(FormWindow& form, std::string_view name);
// The pop-up menu of that name, as TrackPopupMenu shows it.
HMENU Menu(FormWindow& form, std::string_view menu);
// Hooks every later Open dialog of the form (OFN_ENABLEHOOK | OFN_EXPLORER), or none with nullptr.
void HookOpenDialog(FormWindow& form, LPOFNHOOKPROC hook);

// A font of the given face and size in points at the given DPI.
HFONT MakeFont(const Font& font, int dpi);

// ---- the clipboard (clipboard.cpp) --------------------------------------------------------

// The clipboard, opened for the given owner: emptied of every format, or given a text as
// CF_UNICODETEXT. False when the clipboard could not be had.
bool ClipboardClear(HWND owner);
bool ClipboardSetText(HWND owner, std::u16string_view text);
// Characters begin to end of a result box's model as CF_UNICODETEXT and CF_TEXT together, both
// made before the clipboard is touched, so a copy that has no room changes nothing.
CopyOutcome ClipboardSetRange(HWND owner, const ResultModel& model, std::size_t begin,
                              std::size_t end);

// Posted to the clipboard's owner when a paste asked for a promised text and there was no room
// to make it: the failure is told once the pasting program has its answer.
inline constexpr UINT kPasteFailed = WM_APP + 3;

// What one window puts on the clipboard of a result box. Copy code's whole ASCII text is only
// promised (delayed rendering): each format is made from the box's own block when a program
// pastes it, and the block is held until someone empties the clipboard.
class ClipboardText {
 public:
  // Empties the clipboard for owner, as ClipboardClear does. While it holds nothing but owner's
  // promise, none of it made yet, the clipboard is left alone and the next Put only changes
  // what is promised: a paste whose program has the clipboard open already (and keeps it so
  // until this window answers) then gets the text of this copy, which the user made first.
  bool Clear(HWND owner);
  // The model's whole text, or its selection, on the clipboard for owner. The whole text is
  // promised when owner already owns the (just emptied) clipboard; otherwise it is copied.
  // While a paste is being answered, or after a Clear that left the promise in place, an ASCII
  // text becomes what is promised, and any other is refused as the clipboard being busy.
  CopyOutcome Put(HWND owner, const ResultModel& model, bool selection_only);
  // The box has let go of the promised text, which the clipboard may now keep packed.
  void Pack() { promised_.Pack(); }
  // The window is about to be busy (Generate on a long file): what a paste has had made of the
  // promise is taken back into the promise, so that a paste meanwhile waits for the window
  // (and its queued clicks, a Copy code among them) rather than taking the made text.
  void Hold(HWND owner);
  // Answers the clipboard's messages to owner: WM_RENDERFORMAT, WM_RENDERALLFORMATS and
  // WM_DESTROYCLIPBOARD. False for any other message, which is left to the caller. Before a
  // promised text is made, the keys and clicks already waiting in the thread's queue are handled
  // (HandleQueuedInput): the system sends a paste's request ahead of them, and a Copy code the
  // user made before pasting must reach the clipboard before the paste is answered.
  bool OnMessage(HWND owner, UINT msg, WPARAM wp);

 private:
  // Makes one promised format and hands it to the open clipboard.
  void Render(HWND owner, UINT format);

  SharedBytes promised_;
  bool rendered_ = false;   // a format of the promise has been made
  bool answering_ = false;  // a paste's WM_RENDERFORMAT is handling the queued input
  bool swapping_ = false;   // Clear left the promise on the clipboard for Put to change
  bool holding_ = false;    // Hold empties the clipboard only to promise the same text again
};

// Handles the keys and clicks waiting in the calling thread's queue that came before this call,
// as the message loop would (the form's dialog keys included); the window's other messages
// stay queued.
void HandleQueuedInput();

// ---- drops (drop.cpp) ---------------------------------------------------------------------

// What a drop gave the window: a file (a dropped file, or a file: link to a file on this
// machine), or else the text of a link that names no file here.
struct Dropped {
  std::optional<platform::Path> file;
  std::u16string link;
};
// Makes window take drops on it or on any of its controls (none of which takes them itself:
// they go up the parent chain): OLE's drags of files, links and texts that are one link,
// through a drop target registered for window (the thread needs OLE, OleInitialize), and the
// WM_DROPFILES of programs that drop files the old way. dropped gets each OLE drop while the
// window takes input, from within IDropTarget::Drop: it should not keep the dropping program
// waiting.
void AcceptDrops(HWND window, std::function<void(Dropped)> dropped);
// Takes back the drop target, before window is destroyed.
void RevokeDrops(HWND window);
// The first file of a WM_DROPFILES, as the shell spelt it; nothing when the window does not take
// input now (a message box or dialog over it disables it) or the drop names no file. Finishes
// the drop either way.
std::optional<platform::Path> TakeDrop(HWND window, HDROP drop);

// ---- the result box (result_box.cpp) ------------------------------------------------------

// Our own window class, registered once. Its window holds a ResultModel.
ATOM RegisterResultBoxClass();
inline constexpr wchar_t kResultBoxClass[] = L"VellumixResultBox";
// The event a result box raises in its parent: MouseDown, with the button code (1, 2, 4) in the
// low byte of wParam, the shift state (1 Shift, 2 Ctrl, 4 Alt) in the next byte and the box's
// control id in the high word; the position in pixels in lParam.
inline constexpr UINT kResultBoxMouseDown = WM_APP + 1;
// What a result box asks of its parent on Ctrl+C or Ctrl+Insert: copy its selection, with the
// box's control id in wParam.
inline constexpr UINT kResultBoxCopy = WM_APP + 2;
// The result box's text and selection, for the form's FormHost calls.
bool ResultBoxSetText(HWND box, std::u16string_view head, std::u16string_view tail);
void ResultBoxSetShared(HWND box, SharedBytes ascii);
const ResultModel& ResultBoxModel(HWND box);
std::u16string ResultBoxText(HWND box);
std::u16string ResultBoxSelText(HWND box);

}  // namespace gui::win32
