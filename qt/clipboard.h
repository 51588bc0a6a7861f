// The clipboard on Qt: plain texts, and a result box's text offered as its own bytes, shared
// rather than copied; the whole result, once only the clipboard holds it, kept packed and made
// again for each paste. On X the result's pastes are answered by the xsel server over Qt's
// connection, in 1 MiB pieces (a packed text made again one piece at a time), after the input
// that came before each request.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>
#include <string_view>

#include "gui/form.h"
#include "gui/result_model.h"

namespace gui::qt {

// The maker of blocks of shared text held by QByteArrays, so that the clipboard shares the
// result box's text as it is: what the window's results are made in.
const SharedBytes::BlockMaker& QtBlocks();

// Empties the clipboard once the event loop runs again, unless a text is put there before then;
// true, as Qt's clipboard is never held by another program.
bool ClearClipboard();
// Puts a plain text on the clipboard.
void PutTextOnClipboard(std::u16string_view text);

// Puts the model's whole text, or its selection, on the clipboard: ASCII text as bytes under
// text/plain (the whole of a Qt block shared as it is, a part copied into a block of its own),
// anything else as a QString. OutOfMemory, with the clipboard as it was, when a copy found no
// room.
CopyOutcome PutOnClipboard(const ResultModel& model, bool selection_only);

// Lets the whole result the clipboard holds shrink to the file's size once nothing else holds
// it (the result box has moved on), or, while another program's paste still reads it, once that
// paste is over; a paste then gets the same text, made again, and one with no room to make it
// is refused.
void PackClipboard();

// Goes on answering the pastes whose transfer is under way, once the window has closed, until
// each has ended or its reader has been silent too long (5 s); returns at once when there is
// none. A paste that has begun thus gets its whole text, or an end, before the program exits.
void FinishTransfers();

// Where the clipboard tells of a copy that failed where no command of the window's asked for it:
// a paste of the packed text that found no room to make it (told once the paste is over). A
// window connects to it for as long as it lives.
class ClipboardNotices final : public QObject {
  Q_OBJECT

 public:
  static ClipboardNotices& Get();

 signals:
  void copyFailed(gui::CopyOutcome outcome);
};

}  // namespace gui::qt
