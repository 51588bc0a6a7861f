// The result box's text, rows and selection, apart from any toolkit. The text is laid out in a
// fixed-width grid: row i holds characters i * columns to (i + 1) * columns, so painting and
// hit-testing cost the same whatever the text's length. Both backends draw from this model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shared_bytes.h"

namespace gui {

using platform::SharedBytes;

class ResultModel {
 public:
  enum class Move { Left, Right, Up, Down, RowStart, RowEnd, PageUp, PageDown, Start, End };
  // The keys the box answers, as each backend names them from its own key codes.
  enum class Key { Left, Right, Up, Down, Home, End, PageUp, PageDown, A, C, Insert };
  struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
  };
  // What a key did: nothing (the key is someone else's), its work in the model, or a request to
  // put the selection on the clipboard, which the box's owner carries out.
  enum class KeyResult { Ignored, Done, Copy };

  ResultModel() = default;
  ~ResultModel();
  // The text may be hundreds of megabytes: it is never copied by accident.
  ResultModel(const ResultModel&) = delete;
  ResultModel& operator=(const ResultModel&) = delete;

  // Replaces the text with head followed by tail; the selection and scroll go back to the start.
  // Throws std::bad_alloc when there is no room for it (the box is then empty).
  void SetText(std::u16string_view head, std::u16string_view tail = {});
  // Takes an ASCII text as it is, sharing its block rather than copying it (the result of
  // Generate); the selection and scroll go back to the start.
  void SetText(SharedBytes ascii);
  std::u16string Text() const;
  std::size_t size() const { return size_; }
  char16_t at(std::size_t i) const {
    return narrow_ ? static_cast<unsigned char>(bytes_[i]) : wide_[i];
  }
  // True while every character is stored as one byte (always so for Base64 text).
  bool narrow() const { return narrow_; }
  // True when the text is narrow and pure ASCII, so its bytes are its UTF-8 and ANSI forms too.
  bool ascii() const { return narrow_ && ascii_; }
  // The narrow text's block, to hand on without a copy; empty when the text is wide or empty.
  const SharedBytes& bytes() const { return bytes_; }
  // Characters begin to end (clamped to the text) as UTF-16.
  std::u16string Slice(std::size_t begin, std::size_t end) const;

  // Layout: characters per row and rows that fit the view; both at least 1.
  void SetGrid(int columns, int visible_rows);
  // The rows of line_height pixels wholly inside height pixels of view (the box's text area
  // below its top margin), at least 1: the page both backends give SetGrid. A row cut off at
  // the bottom is painted but not counted, so a page turn never skips a row no one saw whole,
  // as in a rich edit box.
  static int RowsWhollyIn(int height, int line_height);
  int columns() const { return columns_; }
  int visible_rows() const { return visible_rows_; }
  std::int64_t rows() const;  // at least 1, even for an empty text

  // The first row shown, kept within 0 .. rows() - visible_rows().
  std::int64_t first_row() const { return first_row_; }
  void ScrollTo(std::int64_t row);
  void ScrollBy(std::int64_t rows) { ScrollTo(first_row_ + rows); }
  std::int64_t max_first_row() const;

  // Characters of one row, at most columns() of them, into out (cleared first).
  void RowText(std::int64_t row, std::u16string& out) const;

  // The text position nearest to a cell: row and column (a column may be columns(), the gap
  // after the row's last character); clamped to 0 .. size().
  std::size_t PositionAt(std::int64_t row, int column) const;

  // Selection as an anchor and a caret; the selected text runs between them.
  std::size_t anchor() const { return anchor_; }
  std::size_t caret() const { return caret_; }
  std::size_t sel_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t sel_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u16string SelText() const;
  void SelectAll();
  // Puts the caret at pos; extend keeps the anchor (Shift, or a drag), otherwise it follows.
  void SetCaret(std::size_t pos, bool extend);
  // Moves the caret by a key, then scrolls so it stays in view. PageUp and PageDown turn the
  // view a page along with the caret, as edit boxes do.
  void MoveCaret(Move move, bool extend);
  // Acts on a key as both backends' boxes do: the caret keys move (Shift extends the
  // selection, Ctrl takes Home and End to the text's ends), Ctrl+A selects all, Ctrl+C and
  // Ctrl+Insert ask for a copy when something is selected. Alt leaves every key alone.
  KeyResult PressKey(Key key, Modifiers modifiers);
  // True when PressKey would not ignore the key.
  static bool Answers(Key key, Modifiers modifiers);
  // The columns [begin, end) of a row that are selected; begin == end when none.
  void RowSelection(std::int64_t row, int& begin, int& end) const;

  // The row and column the caret is drawn at; the caret at the end of a full last row stays
  // on that row, after its last character.
  std::int64_t caret_row() const;
  int caret_column() const;

  // Scrolls the fewest rows that bring the caret's row into view.
  void EnsureCaretVisible();

  // The text position under a point, given in pixels from the top left of the first row in
  // view, for cells char_width by line_height pixels: a point left of a gap's middle goes to
  // that gap, past it to the next one.
  std::size_t HitTest(double x, double y, double char_width, int line_height) const;

 private:
  void Release();

  // The text comes straight from the system's large-buffer allocator: one byte a character when
  // every character fits a byte (Base64 always does), two otherwise.
  bool narrow_ = true;
  bool ascii_ = true;
  std::size_t size_ = 0;
  SharedBytes bytes_;         // the text when narrow_
  char16_t* wide_ = nullptr;  // the text otherwise
  int columns_ = 1;
  int visible_rows_ = 1;
  std::int64_t first_row_ = 0;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
};

}  // namespace gui
