// The result box on Qt: a read-only view that paints only the rows in sight of a
// gui::ResultModel, so that setting, painting and scrolling a text of any length stay
// instant. The user selects (mouse drag, Shift with the keys, Ctrl+A) and copies (Ctrl+C); only
// the program writes the text.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <string>
#include <string_view>

#include "gui/result_model.h"

namespace gui {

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
  // Ctrl+C: the selection onto the clipboard; a failure goes to the copy-failure handler.
  void CopySelection();

  ResultModel model_;
  double char_width_ = 1;
  int line_height_ = 1;
  bool dragging_ = false;
  std::u16string row_;  // scratch for one row's characters while painting
};

}  // namespace gui
