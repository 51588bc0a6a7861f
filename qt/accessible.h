// The result box as assistive technology sees it: a read-only, multi-line text whose
// characters, caret and selection a screen reader reads from the box's model, a range at a
// time, so that a 100 MiB result costs no more to read than a short one.
#pragma once

#include <QString>
#include <cstddef>

namespace gui {
class ResultModel;
}

namespace gui::qt {

class QtResultBox;

// Makes QAccessible build the result box's interface; called once, by the first box made.
void InstallResultBoxAccessibility();

// The most characters of a text a change event carries: a longer text is announced by its
// start, as a reader would speak no more of it, and read through the text interface.
inline constexpr std::size_t kAnnouncedChars = 4096;

// The start of the model's text that a change event carries (at most kAnnouncedChars).
QString AnnouncedText(const ResultModel& model);

}  // namespace gui::qt
