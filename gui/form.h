// The window services: what the main window asks of the toolkit. The window describes itself
// with a FormLayout and talks to its controls through FormHost; a backend (Qt on Linux, Win32 on
// Windows) builds the real window and delivers its events through FormEvents.
// No toolkit type appears here. Each backend defines what is declared here, in gui, and keeps
// the rest of its code to itself, in gui::qt or gui::win32.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"
#include "platform/shared_bytes.h"

namespace gui {

using platform::SharedBytes;

enum class ControlKind {
  Label,       // static caption
  TextBox,     // single-line edit box
  Button,      // push button; Click
  ResultBox,   // the large read-only result box (see result_model.h); MouseDown
  OpenDialog,  // invisible: the system's Open dialog
};

struct Font {
  std::u16string_view face;
  double points = 0;
};

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  std::u16string_view caption;   // a label's or button's caption, a box's first text
  int left, top, width, height;  // twips, relative to the client area
  Font font;
  int tab_index;  // position in the tab order; a label takes no focus
};

struct MenuItemLayout {
  std::string_view name;
  std::u16string_view caption;
};

struct MenuLayout {
  std::string_view name;
  std::u16string_view caption;
  bool visible;  // false: never in a menu bar, only ever a pop-up
  std::span<const MenuItemLayout> items;
};

struct FormLayout {
  std::string_view name;
  std::u16string_view caption;
  int client_width, client_height;  // twips
  bool sizable;
  bool max_button;
  Font font;
  std::span<const ControlLayout> controls;
  std::span<const MenuLayout> menus;
  std::string_view default_button;  // Enter in a text box clicks it
  std::string_view initial_focus;
};

inline constexpr int kTwipsPerInch = 1440;  // 15 twips a pixel at 96 DPI

// Twips to device pixels at the given DPI.
inline int TwipsToPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}
// Device pixels at the given DPI to twips, as MouseDown reports a position.
inline int PixelsToTwips(int pixels, double dpi) {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

// Mouse button codes as MouseDown reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

enum class MessageIcon { Critical };

// How putting text on the clipboard went. A copy that fails leaves the window as it was.
enum class CopyOutcome { Done, OutOfMemory, ClipboardBusy };

// The handlers of the window's events, each run to completion on the UI thread.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // A button was pressed or a menu item chosen.
  virtual void Click(std::string_view control) = 0;
  // A mouse button went down over a control; button is 1, 2 or 4; x and y in twips.
  virtual void MouseDown(std::string_view control, int button, int shift, int x, int y) = 0;
  // Files were dropped anywhere on the window while it took input: the first one's path.
  virtual void FileDropped(const platform::Path& /*file*/) {}
  // A link that names no local file was dropped: its text.
  virtual void LinkDropped(std::u16string_view /*text*/) {}
  // The backend's own copy (Ctrl+C in the result box, a paste of a promised text) failed.
  virtual void CopyFailed(CopyOutcome /*outcome*/) {}
};

// What the window's commands do to its controls and to the system.
class FormHost {
 public:
  virtual ~FormHost() = default;

  // The whole text of a text box or of the result box.
  virtual std::u16string Text(std::string_view control) = 0;
  // Replaces the whole text with head immediately followed by tail. False when there was no
  // room for the text: the control is then empty, and saying so is the caller's to decide.
  virtual bool SetText(std::string_view control, std::u16string_view head,
                       std::u16string_view tail = {}) = 0;
  // Gives the result box an ASCII text to show as it is, sharing its block (no copy).
  virtual void SetSharedText(std::string_view control, const SharedBytes& text) = 0;
  // Makes the blocks of the texts for SetSharedText: the backend's own kind, which its
  // clipboard can offer as they are.
  virtual const SharedBytes::BlockMaker& ResultBlocks() = 0;
  // The selected part of the result box's text; empty when nothing is selected.
  virtual std::u16string SelText(std::string_view control) = 0;
  virtual void SetFocus(std::string_view control) = 0;

  // A modal box with one OK button; returns once the user has closed it.
  virtual void MessageBox(std::u16string_view text, MessageIcon icon,
                          std::u16string_view title) = 0;
  // Shows a menu as a pop-up at the mouse; the chosen item's Click arrives through FormEvents.
  virtual void PopupMenu(std::string_view menu) = 0;

  virtual bool ClipboardClear() = 0;                            // empties every format
  virtual void ClipboardSetText(std::u16string_view text) = 0;  // plain text
  // Puts the result box's whole text, or only its selection, on the clipboard as plain text,
  // offered from the box's own buffer; the clipboard is not emptied first.
  virtual CopyOutcome ClipboardSetResult(std::string_view control, bool selection_only) = 0;
  // Sends keystrokes to the focused control, as if typed, without waiting for them to be
  // handled; the character with code 1 is Ctrl+A.
  virtual void SendKeys(std::u16string_view keys) = 0;
  // The busy cursor, over the whole window, while a long command runs.
  virtual void SetBusy(bool busy) = 0;

  // The Open dialog. The filter is "description|patterns|description|patterns|"; the file
  // name is kept for the window's life and is left as it was when the user cancels.
  virtual void DialogSetFilter(std::string_view dialog, std::u16string_view filter) = 0;
  virtual void DialogShowOpen(std::string_view dialog) = 0;  // returns when the dialog closes
  virtual platform::Path DialogFileName(std::string_view dialog) = 0;

  // Runs the task from the event loop, after the events already waiting (the window's first
  // showing among them); never from inside this call.
  virtual void Post(std::function<void()> task) = 0;
};

// A window built from a FormLayout.
class FormWindow : public FormHost {
 public:
  virtual void SetEvents(FormEvents* events) = 0;
  virtual void Show() = 0;
  // Why the system did not make the window, which then shows nothing; empty when it did.
  virtual std::string NotMadeReason() const = 0;
};

// The toolkit's application object; one per process, made first.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // Runs the event loop until the last window closes; returns the exit status.
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The window of the layout; one the system did not make says why (NotMadeReason).
std::unique_ptr<FormWindow> CreateFormWindow(const FormLayout& layout);

// Start-up, before the Application is made.
// The program's arguments after its own name, as the system gave them (wide on Windows, whatever
// the ANSI code page).
std::vector<platform::Path> Arguments(int argc, char** argv);
// Why no window can be opened here (say, no display to show it on); empty when one can.
std::string NoWindowReason();
// Shows a text of the program's own (help, version, a usage error) where its user can read it:
// standard output, or standard error for an error. Why it could not be written; empty when it
// was.
std::string Tell(std::string_view utf8, bool error);

}  // namespace gui
