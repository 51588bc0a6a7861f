#include "qt/result_box.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>

#include "qt/accessible.h"
#include "qt/clipboard.h"

namespace gui::qt {
namespace {

constexpr int kMargin = 2;  // pixels between the frame and the text, left and top

// The model's name for a Qt key, or nothing when the box does not answer it.
std::optional<ResultModel::Key> KeyOf(int key) {
  using Key = ResultModel::Key;
  switch (key) {
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_A:
      return Key::A;
    case Qt::Key_C:
      return Key::C;
    case Qt::Key_Insert:
      return Key::Insert;
    default:
      return std::nullopt;
  }
}

// The modifiers as the model takes them; the keypad's own flag is no modifier, and the Meta
// key counts as Alt does: neither combination belongs to the box.
ResultModel::Modifiers ModifiersOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
          m.testFlag(Qt::AltModifier) || m.testFlag(Qt::MetaModifier)};
}

// One row's characters as a QString (a copy of at most a row's width).
QString RowString(const std::u16string& row) {
  return QString(reinterpret_cast<const QChar*>(row.data()), static_cast<qsizetype>(row.size()));
}

}  // namespace

QtResultBox::QtResultBox(QWidget* parent) : QAbstractScrollArea(parent) {
  // The sunken edge of the Windows box, two pixels whatever the style: a style's own frame
  // (one pixel in Fusion) would leave a different text area, and so a different page, in a box
  // of the same size.
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // the grid never changes width
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  InstallAccessibility();
  Relayout();
}

bool QtResultBox::SetText(std::u16string_view head, std::u16string_view tail) {
  const QString old_start = QAccessible::isActive() ? AnnouncedText(model_) : QString();
  bool room = true;
  try {
    model_.SetText(head, tail);
  } catch (const std::bad_alloc&) {
    room = false;  // the model is empty
  }
  SyncScrollBar();
  viewport()->update();
  Replaced(old_start);
  return room;
}

void QtResultBox::SetText(SharedBytes ascii) {
  const QString old_start = QAccessible::isActive() ? AnnouncedText(model_) : QString();
  model_.SetText(std::move(ascii));
  SyncScrollBar();
  viewport()->update();
  Replaced(old_start);
}

void QtResultBox::Replaced(const QString& old_start) {
  if (!QAccessible::isActive()) return;
  // The caret goes back to the start with the new text.
  QAccessibleTextUpdateEvent event(this, 0, old_start, AnnouncedText(model_));
  event.setCursorPosition(0);
  QAccessible::updateAccessibility(&event);
}

void QtResultBox::Moved(Marks before) {
  if (!QAccessible::isActive()) return;
  const Marks now = marks();
  if (now.caret != before.caret) {
    QAccessibleTextCursorEvent event(this,
                                     static_cast<int>(std::min<std::size_t>(now.caret, INT_MAX)));
    QAccessible::updateAccessibility(&event);
  }
  if (now.start != before.start || now.end != before.end) {
    QAccessibleTextSelectionEvent event(this,
                                        static_cast<int>(std::min<std::size_t>(now.start, INT_MAX)),
                                        static_cast<int>(std::min<std::size_t>(now.end, INT_MAX)));
    QAccessible::updateAccessibility(&event);
  }
}

void QtResultBox::Select(std::size_t anchor, std::size_t caret) {
  const Marks before = marks();
  model_.SetCaret(anchor, false);
  model_.SetCaret(caret, true);
  model_.EnsureCaretVisible();  // as a key that moves the caret scrolls
  SyncScrollBar();
  viewport()->update();
  Moved(before);
}

QRect QtResultBox::CharacterRect(std::size_t pos) const {
  const auto columns = static_cast<std::size_t>(model_.columns());
  const auto line = static_cast<std::int64_t>(pos / columns) - model_.first_row();
  const auto column = static_cast<double>(pos % columns);
  const int x = kMargin + static_cast<int>(std::lround(column * char_width_));
  const int width = std::max(1, static_cast<int>(std::lround((column + 1) * char_width_)) -
                                    static_cast<int>(std::lround(column * char_width_)));
  return QRect(x, kMargin + static_cast<int>(line) * line_height_, width, line_height_);
}

std::size_t QtResultBox::PositionAtPoint(QPoint point) const {
  return PositionAt(point);
}

void QtResultBox::ScrollToPosition(std::size_t pos) {
  model_.ScrollTo(static_cast<std::int64_t>(pos / static_cast<std::size_t>(model_.columns())));
  SyncScrollBar();
  viewport()->update();
}

void QtResultBox::Relayout() {
  // Measured over a whole row's worth of characters, so that any rounding of the advance that
  // drawing a row applies is in the grid too.
  constexpr int kProbe = 256;
  const QFontMetricsF metrics(font());
  char_width_ = std::max(1.0, metrics.horizontalAdvance(QString(kProbe, u'0')) / kProbe);
  line_height_ = std::max(1, QFontMetrics(font()).lineSpacing());
  const QSize size = viewport()->size();
  const auto first =
      static_cast<std::size_t>(model_.first_row()) * static_cast<std::size_t>(model_.columns());
  model_.SetGrid(static_cast<int>((size.width() - 2 * kMargin) / char_width_),
                 ResultModel::RowsWhollyIn(size.height() - kMargin, line_height_));
  // Keep the first character in sight where it was when the grid changes.
  model_.ScrollTo(static_cast<std::int64_t>(first / static_cast<std::size_t>(model_.columns())));
  SyncScrollBar();
  viewport()->update();
}

void QtResultBox::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setRange(0, static_cast<int>(std::min<std::int64_t>(model_.max_first_row(), INT_MAX)));
  bar->setPageStep(model_.visible_rows());
  bar->setValue(static_cast<int>(std::min<std::int64_t>(model_.first_row(), INT_MAX)));
}

void QtResultBox::scrollContentsBy(int /*dx*/, int /*dy*/) {
  model_.ScrollTo(verticalScrollBar()->value());
  viewport()->update();
}

void QtResultBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const int ascent = QFontMetrics(font()).ascent();
  const QRect dirty = event->rect();
  const int first_line = std::max(0, (dirty.top() - kMargin) / line_height_);
  const int last_line = (dirty.bottom() - kMargin) / line_height_;  // a row cut off is painted too
  painter.setPen(pal.color(QPalette::Text));
  for (int line = first_line; line <= last_line; ++line) {
    const std::int64_t row = model_.first_row() + line;
    if (row >= model_.rows()) break;
    model_.RowText(row, row_);
    if (row_.empty()) continue;
    const int y = kMargin + line * line_height_;
    const QString text = RowString(row_);
    painter.drawText(QPointF(kMargin, y + ascent), text);
    int begin = 0, end = 0;
    model_.RowSelection(row, begin, end);
    if (begin < end) {
      const QRectF band(kMargin + begin * char_width_, y, (end - begin) * char_width_,
                        line_height_);
      painter.fillRect(band, pal.color(QPalette::Highlight));
      painter.setPen(pal.color(QPalette::HighlightedText));
      painter.drawText(QPointF(band.left(), y + ascent), text.mid(begin, end - begin));
      painter.setPen(pal.color(QPalette::Text));
    }
  }
  if (hasFocus()) {
    const std::int64_t line = model_.caret_row() - model_.first_row();
    if (line >= 0 && line <= model_.visible_rows()) {
      const int x = kMargin + static_cast<int>(std::lround(model_.caret_column() * char_width_));
      const int y = kMargin + static_cast<int>(line) * line_height_;
      painter.fillRect(QRect(x, y, 1, line_height_), pal.color(QPalette::Text));
    }
  }
}

void QtResultBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void QtResultBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
}

bool QtResultBox::event(QEvent* event) {
  // The keys the box answers (Ctrl+A and Ctrl+C among them) are its own while it has the
  // focus, whatever shortcuts exist.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const auto k = KeyOf(key->key());
    if (k && ResultModel::Answers(*k, ModifiersOf(key->modifiers()))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void QtResultBox::keyPressEvent(QKeyEvent* event) {
  const Marks before = marks();
  const auto key = KeyOf(event->key());
  switch (key ? model_.PressKey(*key, ModifiersOf(event->modifiers()))
              : ResultModel::KeyResult::Ignored) {
    case ResultModel::KeyResult::Ignored:
      // Anything typed is refused: only the program writes the text.
      event->ignore();
      return;
    case ResultModel::KeyResult::Copy:
      CopySelection();
      return;
    case ResultModel::KeyResult::Done:
      break;
  }
  SyncScrollBar();
  viewport()->update();
  Moved(before);
}

std::size_t QtResultBox::PositionAt(QPoint point) const {
  return model_.HitTest(point.x() - kMargin, point.y() - kMargin, char_width_, line_height_);
}

void QtResultBox::mousePressEvent(QMouseEvent* event) {
  if (on_press) on_press(event);
  if (event->button() != Qt::LeftButton) return;
  const Marks before = marks();
  model_.SetCaret(PositionAt(event->position().toPoint()),
                  event->modifiers().testFlag(Qt::ShiftModifier));
  dragging_ = true;
  viewport()->update();
  Moved(before);
}

void QtResultBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past the top or the bottom scrolls, a row a move.
  if (point.y() < 0) model_.ScrollBy(-1);
  if (point.y() >= viewport()->height()) model_.ScrollBy(1);
  const Marks before = marks();
  model_.SetCaret(PositionAt(point), true);
  SyncScrollBar();
  viewport()->update();
  Moved(before);
}

void QtResultBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void QtResultBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void QtResultBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void QtResultBox::CopySelection() {
  const CopyOutcome outcome = PutOnClipboard(model_, true);
  if (outcome != CopyOutcome::Done && on_copy_failed) on_copy_failed(outcome);
}

}  // namespace gui::qt
