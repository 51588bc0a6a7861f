// The result box on Qt: a read-only view that paints only the rows in sight of a
// gui::ResultModel, so that setting, painting and scrolling a text of any length stay
// instant. The user selects (mouse drag, Shift with the keys, Ctrl+A) and copies (Ctrl+C); only
// the program writes the text.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <string>
#include <string_view>

#include "gui/form.h"
#include "gui/result_model.h"

namespace gui::qt {

class QtResultBox final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit QtResultBox(QWidget* parent);

  // False when there is no room for the text; the box is then empty.
  bool SetText(std::u16string_view head, std::u16string_view tail);
  void SetText(SharedBytes ascii);
  const ResultModel& model() const { return model_; }
  std::u16string Text() const { return model_.Text(); }
  std::u16string SelText() const { return model_.SelText(); }

  // Called on every mouse press, before the box itself acts on it (button as Qt gives it).
  std::function<void(QMouseEvent*)> on_press;
  // Called when the box's own copy (Ctrl+C) fails.
  std::function<void(CopyOutcome)> on_copy_failed;

  // For assistive technology: the selection from anchor to caret (the caret brought into view),
  // a character's cell and the position under a point (both in the viewport's pixels), and a
  // scroll that brings a position's row to the top.
  void Select(std::size_t anchor, std::size_t caret);
  QRect CharacterRect(std::size_t pos) const;
  std::size_t PositionAtPoint(QPoint point) const;
  void ScrollToPosition(std::size_t pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Measures the font and fits the model's grid to the viewport, keeping the first row in sight.
  void Relayout();
  // Sets the scroll bar's range, page and value from the model, without scrolling back.
  void SyncScrollBar();
  // The text position under a point of the viewport.
  std::size_t PositionAt(QPoint point) const;
  // Where the caret and the selection were, to tell assistive technology what moved; no
  // selection is 0 to 0 wherever the caret is.
  struct Marks {
    std::size_t caret, start, end;
  };
  Marks marks() const {
    const bool any = model_.HasSelection();
    return {model_.caret(), any ? model_.sel_start() : 0, any ? model_.sel_end() : 0};
  }
  // Sends the caret and selection events for what moved since before.
  void Moved(Marks before);
  // Sends the text change event from the old text's start to the new one's.
  void Replaced(const QString& old_start);
  // Ctrl+C: the selection onto the clipboard; a failure goes to the copy-failure handler.
  void CopySelection();

  ResultModel model_;
  double char_width_ = 1;
  int line_height_ = 1;
  bool dragging_ = false;
  std::u16string row_;  // scratch for one row's characters while painting
};

}  // namespace gui::qt
