// The result box as assistive technology sees it: a read-only, multi-line text whose
// characters, caret and selection a screen reader reads from the box's model, a range at a
// time, so that a 100 MiB result costs no more to read than a short one; and the form's window,
// a frame.
#pragma once

#include <QString>
#include <cstddef>

namespace gui {
class ResultModel;
}

namespace gui::qt {

class QtResultBox;

// Makes QAccessible build the result box's interface and the form window's; called by the
// form window and the result box before they are made known (once is enough).
void InstallAccessibility();

// The most characters of a text a change event carries: a longer text is announced by its
// start, as a reader would speak no more of it, and read through the text interface.
inline constexpr std::size_t kAnnouncedChars = 4096;

// The most characters one answer of the text interface holds: a longer range asked for gives
// its first kAccessibleTextLimit characters, as the Windows box's value does, and a reader asks
// again from where the answer ends. A whole 100 MiB result in one answer would pass the
// accessibility bus's message limit, and the bus would drop the program.
inline constexpr std::size_t kAccessibleTextLimit = 65536;

// The start of the model's text that a change event carries (at most kAnnouncedChars).
QString AnnouncedText(const ResultModel& model);

}  // namespace gui::qt
