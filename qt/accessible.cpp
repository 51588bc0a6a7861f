#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChar>
#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "gui/result_model.h"
#include "qt/result_box.h"

namespace gui::qt {
namespace {

QString ToQ(const std::u16string& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// A text position from an offset the reader gives, clamped to the text.
std::size_t Clamp(int offset, std::size_t size) {
  return offset <= 0 ? 0 : std::min(static_cast<std::size_t>(offset), size);
}

int ToInt(std::size_t n) {
  return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

// The end of an answer that starts at begin and was asked to run to end: no further than
// kAccessibleTextLimit characters on.
std::size_t Capped(std::size_t begin, std::size_t end) {
  return end - begin > kAccessibleTextLimit ? begin + kAccessibleTextLimit : end;
}

class ResultBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ResultBoxAccessible(QtResultBox* box)
      : QAccessibleWidget(box, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;  // only the program writes it
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text interface, from the model: only the range asked for is ever copied.
  void selection(int index, int* start, int* end) const override {
    const ResultModel& m = model();
    const bool any = index == 0 && m.HasSelection();
    *start = any ? ToInt(m.sel_start()) : 0;
    *end = any ? ToInt(m.sel_end()) : 0;
  }
  int selectionCount() const override { return model().HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) box()->Select(model().caret(), model().caret());
  }
  void setSelection(int index, int start, int end) override {
    const std::size_t size = model().size();
    if (index == 0) box()->Select(Clamp(start, size), Clamp(end, size));
  }
  int cursorPosition() const override { return ToInt(model().caret()); }
  void setCursorPosition(int position) override {
    const std::size_t at = Clamp(position, model().size());
    box()->Select(at, at);
  }
  QString text(int start, int end) const override {
    const std::size_t size = model().size();
    const std::size_t begin = Clamp(start, size);
    // -1 as the end means the end of the text.
    const std::size_t stop = std::max(begin, end < 0 ? size : Clamp(end, size));
    return ToQ(model().Slice(begin, Capped(begin, stop)));
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    const std::size_t at = Span(Clamp(offset, model().size()), type).first;
    if (at == 0) return Give({0, 0}, start, end);
    return Give(Span(at - 1, type), start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    const std::size_t size = model().size();
    const std::size_t at = Span(Clamp(offset, size), type).second;
    if (at >= size) return Give({size, size}, start, end);
    return Give(Span(at, type), start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    return Give(Span(Clamp(offset, model().size()), type), start, end);
  }
  int characterCount() const override { return ToInt(model().size()); }
  QRect characterRect(int offset) const override {
    const QRect cell = box()->CharacterRect(Clamp(offset, model().size()));
    return QRect(box()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint at = box()->viewport()->mapFromGlobal(point);
    if (!box()->viewport()->rect().contains(at)) return -1;
    return ToInt(box()->PositionAtPoint(at));
  }
  void scrollToSubstring(int start, int /*end*/) override {
    box()->ScrollToPosition(Clamp(start, model().size()));
  }
  QString attributes(int /*offset*/, int* start, int* end) const override {
    // One run of plain text: no attributes anywhere.
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QtResultBox* box() const { return static_cast<QtResultBox*>(widget()); }
  const ResultModel& model() const { return box()->model(); }

  // The characters begin to end as the reader's answer, at most kAccessibleTextLimit of them.
  QString Give(std::pair<std::size_t, std::size_t> span, int* start, int* end) const {
    span.second = Capped(span.first, span.second);
    *start = ToInt(span.first);
    *end = ToInt(span.second);
    return ToQ(model().Slice(span.first, span.second));
  }

  // The piece of a boundary type that holds position at. The text wraps at any character, so
  // a row is its line, and sentences and paragraphs (Base64 has none) are read a row at a
  // time too; a word is a run of letters and digits, or one other character, within its row.
  // Only the whole text (no boundary) is longer than a row.
  std::pair<std::size_t, std::size_t> Span(std::size_t at,
                                           QAccessible::TextBoundaryType type) const {
    const ResultModel& m = model();
    const std::size_t size = m.size();
    if (type == QAccessible::NoBoundary) return {0, size};
    if (at >= size) return {size, size};
    if (type == QAccessible::CharBoundary) return {at, at + 1};
    const auto columns = static_cast<std::size_t>(m.columns());
    const std::size_t row_begin = at / columns * columns;
    const std::size_t row_end = std::min(size, row_begin + columns);
    if (type != QAccessible::WordBoundary) return {row_begin, row_end};
    const auto word = [&m](std::size_t i) { return QChar(m.at(i)).isLetterOrNumber(); };
    if (!word(at)) return {at, at + 1};
    std::size_t begin = at, end = at + 1;
    while (begin > row_begin && word(begin - 1)) --begin;
    while (end < row_end && word(end)) ++end;
    return {begin, end};
  }
};

// The result box's interface; and the form's window, a plain QWidget, as a frame (Qt's own
// would make it a filler, which a screen reader does not announce as a window).
QAccessibleInterface* MakeInterface(const QString& class_name, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (class_name == QLatin1String(QtResultBox::staticMetaObject.className())) {
    return new ResultBoxAccessible(static_cast<QtResultBox*>(widget));
  }
  if (class_name == QLatin1String(QWidget::staticMetaObject.className()) &&
      object->metaObject() == &QWidget::staticMetaObject && widget->isWindow()) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

QString AnnouncedText(const ResultModel& model) {
  return ToQ(model.Slice(0, std::min(model.size(), kAnnouncedChars)));
}

}  // namespace gui::qt
