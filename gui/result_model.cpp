/*
 * Keeps one long text as a flat run of characters and derives rows, caret, selection and scroll
 * position from offsets into it, with no stored line table. SetText fills either a
 * one-byte-per-character shared block or, when a character needs more, a char16_t block, and Slice
 * hides the difference from the readers. SetGrid supplies the columns and visible rows that the
 * row arithmetic divides by. Keys pass through a binding table to caret moves, which end by
 * scrolling the caret into view; a copy is only reported to the caller.
 */
#include "gui/result_model.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/memory.h"

namespace gui {
namespace {

// Writes the low byte of each character to out; returns false as soon as a block holds a
// character of 256 or more (out is then partly written and of no use). Blocks keep the early
// exit cheap while the inner loop stays simple enough for the compiler to vectorise. ascii is
// cleared when a character of 128 or more was seen.
bool NarrowInto(char* out, std::u16string_view text, bool& ascii) {
  constexpr std::size_t kBlock = 64 * 1024;
  for (std::size_t at = 0; at < text.size(); at += kBlock) {
    const std::size_t n = std::min(kBlock, text.size() - at);
    const char16_t* s = text.data() + at;
    char* d = out + at;
    char16_t high = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // OR-ing gathers the high bits of the whole block without a branch: the result reaches 256
      // exactly when some character does. For example 0x41 | 0xE9 is 0xE9, which fits a byte but
      // clears ascii.
      high |= s[i];
      d[i] = static_cast<char>(s[i]);
    }
    if (high >= 256) return false;
    if (high >= 128) ascii = false;
  }
  return true;
}

using Key = ResultModel::Key;
using Move = ResultModel::Move;

// What a key asks for: a caret move, Select All, Copy, or nothing.
struct Action {
  // move has a meaning only when kind is kMove.
  enum Kind { kNone, kMove, kSelectAll, kCopy } kind = kNone;
  Move move = Move::Left;
};
constexpr Action Go(Move move) {
  return {Action::kMove, move};
}
constexpr Action kNothing{}, kSelectAll{Action::kSelectAll}, kCopy{Action::kCopy};

// Each key without Ctrl and with it. Shift only extends a move; Ctrl leaves the arrows and the
// page keys as they are.
struct Binding {
  Key key;
  Action plain, ctrl;
};
constexpr Binding kBindings[] = {
    {Key::Left, Go(Move::Left), Go(Move::Left)},
    {Key::Right, Go(Move::Right), Go(Move::Right)},
    {Key::Up, Go(Move::Up), Go(Move::Up)},
    {Key::Down, Go(Move::Down), Go(Move::Down)},
    {Key::Home, Go(Move::RowStart), Go(Move::Start)},
    {Key::End, Go(Move::RowEnd), Go(Move::End)},
    {Key::PageUp, Go(Move::PageUp), Go(Move::PageUp)},
    {Key::PageDown, Go(Move::PageDown), Go(Move::PageDown)},
    {Key::A, kNothing, kSelectAll},
    {Key::C, kNothing, kCopy},
    {Key::Insert, kNothing, kCopy},
};

// What a key with these modifiers asks for.
Action ActionOf(Key key, ResultModel::Modifiers modifiers) {
  // Alt is tested before the table, so Ctrl+Alt+C asks for nothing even though Ctrl+C copies.
  if (modifiers.alt) return kNothing;
  for (const Binding& binding : kBindings) {
    if (binding.key == key) return modifiers.ctrl ? binding.ctrl : binding.plain;
  }
  return kNothing;
}

}  // namespace

ResultModel::~ResultModel() {
  Release();
}

// Frees whichever form of the text is held. The wide block is a raw allocation this object owns,
// and FreeLarge needs its size in bytes, so size_ must not be zeroed before that call. The caret,
// anchor and first row are left for the caller to reset.
void ResultModel::Release() {
  bytes_.reset();
  if (wide_ != nullptr) platform::FreeLarge(wide_, size_ * sizeof(char16_t));
  wide_ = nullptr;
  size_ = 0;
  narrow_ = true;
  ascii_ = true;
}

// head and tail must not point into this model's own text, which is let go before they are read.
// If the wide allocation fails, the exception leaves an empty model, since size_ and wide_ are set
// only after the copy.
void ResultModel::SetText(std::u16string_view head, std::u16string_view tail) {
  // The old text goes first, so the old and the new never take memory at the same time.
  Release();
  anchor_ = caret_ = 0;
  first_row_ = 0;
  const std::size_t n = head.size() + tail.size();
  if (n == 0) return;
  {
    // The narrow form is tried first, at half the memory. The inner scope drops a failed attempt
    // before the wide block is allocated, so the two don't add up.
    SharedBytes narrow = SharedBytes::Allocate(n);
    bool ascii = true;
    if (NarrowInto(narrow.data(), head, ascii) &&
        NarrowInto(narrow.data() + head.size(), tail, ascii)) {
      bytes_ = std::move(narrow);
      size_ = n;
      ascii_ = ascii;
      return;
    }
  }
  // Without this test the byte count n * 2 could wrap round and yield a block too small for the
  // copies.
  if (n > static_cast<std::size_t>(-1) / sizeof(char16_t)) throw std::bad_alloc();
  auto* wide = static_cast<char16_t*>(platform::AllocateLarge(n * sizeof(char16_t)));
  if (wide == nullptr) throw std::bad_alloc();
  std::copy(head.begin(), head.end(), wide);
  std::copy(tail.begin(), tail.end(), wide + head.size());
  wide_ = wide;
  size_ = n;
  narrow_ = false;
}

void ResultModel::SetText(SharedBytes ascii) {
  Release();
  anchor_ = caret_ = 0;
  first_row_ = 0;
  size_ = ascii.size();
  bytes_ = std::move(ascii);
}

std::u16string ResultModel::Text() const {
  return Slice(0, size());
}

// Clamping end first and then begin to end makes an out-of-range or reversed request short or
// empty. With 10 characters, Slice(8, 20) gives two and Slice(12, 20) none.
std::u16string ResultModel::Slice(std::size_t begin, std::size_t end) const {
  end = std::min(end, size());
  begin = std::min(begin, end);
  if (!narrow_) return std::u16string(wide_ + begin, wide_ + end);
  std::u16string out(end - begin, u'\0');
  // Read as unsigned, or a byte such as 0xE9 could be sign-extended to 0xFFE9 where char is
  // signed.
  const auto* s = reinterpret_cast<const unsigned char*>(bytes_.data()) + begin;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = s[i];
  return out;
}

// Both counts are kept at 1 or more because the row arithmetic divides by columns_. Scrolling to
// the same row again clamps it to the new grid: 100 characters in 10 columns with 3 rows visible
// can start at row 7, but in 20 columns only at row 2.
void ResultModel::SetGrid(int columns, int visible_rows) {
  columns_ = std::max(1, columns);
  visible_rows_ = std::max(1, visible_rows);
  ScrollTo(first_row_);
}

int ResultModel::RowsWhollyIn(int height, int line_height) {
  return std::max(1, height / std::max(1, line_height));
}

// Rounds up, and an empty text still has one row. With 10 columns, 20 characters make 2 rows and
// 21 make 3.
std::int64_t ResultModel::rows() const {
  const auto n = static_cast<std::int64_t>(size());
  return std::max<std::int64_t>(1, (n + columns_ - 1) / columns_);
}

std::int64_t ResultModel::max_first_row() const {
  return std::max<std::int64_t>(0, rows() - visible_rows_);
}

void ResultModel::ScrollTo(std::int64_t row) {
  first_row_ = std::clamp<std::int64_t>(row, 0, max_first_row());
}

void ResultModel::RowText(std::int64_t row, std::u16string& out) const {
  out.clear();
  if (row < 0) return;
  const auto begin = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
  if (begin >= size()) return;
  out = Slice(begin, begin + static_cast<std::size_t>(columns_));
}

// column may equal columns_, the place after a row's last character, which is the same offset as
// column 0 of the next row. Rows past the end give size().
std::size_t ResultModel::PositionAt(std::int64_t row, int column) const {
  if (row < 0) return 0;
  column = std::clamp(column, 0, columns_);
  const auto pos = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column);
  return std::min(pos, size());
}

std::u16string ResultModel::SelText() const {
  return Slice(sel_start(), sel_end());
}

void ResultModel::SelectAll() {
  anchor_ = 0;
  caret_ = size();
}

// With extend, anchor_ stays as the fixed end of the selection; otherwise both ends meet and
// nothing is selected.
void ResultModel::SetCaret(std::size_t pos, bool extend) {
  caret_ = std::min(pos, size());
  if (!extend) anchor_ = caret_;
}

void ResultModel::MoveCaret(Move move, bool extend) {
  const auto cols = static_cast<std::size_t>(columns_);
  const auto page = static_cast<std::size_t>(visible_rows_) * cols;
  const std::size_t n = size();
  std::size_t pos = caret_;
  // Without Shift, Left and Right first collapse a selection to its near end.
  if (!extend && HasSelection() && (move == Move::Left || move == Move::Right)) {
    pos = move == Move::Left ? sel_start() : sel_end();
    SetCaret(pos, false);
    EnsureCaretVisible();
    return;
  }
  switch (move) {
    case Move::Left:
      pos = pos > 0 ? pos - 1 : 0;
      break;
    case Move::Right:
      pos = std::min(n, pos + 1);
      break;
    case Move::Up:
      pos = pos >= cols ? pos - cols : pos;
      break;
    case Move::Down:
      // An offset equal to n is a valid caret place, after the last character. With 10 columns and
      // n = 25, Down takes 15 to 25 and leaves 17 where it is.
      pos = pos + cols <= n ? pos + cols : pos;
      break;
    case Move::RowStart:
      pos -= pos % cols;
      break;
    case Move::RowEnd:
      pos = std::min(n, pos - pos % cols + cols);
      break;
    case Move::PageUp:
      ScrollBy(-visible_rows_);
      // Less than a page from the top, the caret goes to the first row and keeps its column: 17
      // becomes 7 with 10 columns.
      pos = pos >= page ? pos - page : pos % cols;
      break;
    case Move::PageDown:
      ScrollBy(visible_rows_);
      pos = pos + page <= n ? pos + page : n;
      break;
    case Move::Start:
      pos = 0;
      break;
    case Move::End:
      pos = n;
      break;
  }
  SetCaret(pos, extend);
  EnsureCaretVisible();
}

bool ResultModel::Answers(Key key, Modifiers modifiers) {
  return ActionOf(key, modifiers).kind != Action::kNone;
}

ResultModel::KeyResult ResultModel::PressKey(Key key, Modifiers modifiers) {
  const Action action = ActionOf(key, modifiers);
  switch (action.kind) {
    case Action::kNone:
      return KeyResult::Ignored;
    case Action::kMove:
      MoveCaret(action.move, modifiers.shift);
      return KeyResult::Done;
    case Action::kSelectAll:
      SelectAll();
      return KeyResult::Done;
    case Action::kCopy:
      break;
  }
  // The caller does the copying. With nothing selected the key still counts as handled.
  return HasSelection() ? KeyResult::Copy : KeyResult::Done;
}

// Intersects the selection with the row and returns columns, end exclusive; 0, 0 means no overlap.
// With 10 columns, selection 7 to 23 gives 7..10, 0..10 and 0..3 on rows 0 to 2.
void ResultModel::RowSelection(std::int64_t row, int& begin, int& end) const {
  begin = end = 0;
  if (!HasSelection() || row < 0) return;
  const auto cols = static_cast<std::size_t>(columns_);
  const std::size_t row_begin = static_cast<std::size_t>(row) * cols;
  const std::size_t row_end = std::min(row_begin + cols, size());
  const std::size_t b = std::max(sel_start(), row_begin);
  const std::size_t e = std::min(sel_end(), row_end);
  if (b >= e) return;
  begin = static_cast<int>(b - row_begin);
  end = static_cast<int>(e - row_begin);
}

std::int64_t ResultModel::caret_row() const {
  const auto cols = static_cast<std::size_t>(columns_);
  auto row = static_cast<std::int64_t>(caret_ / cols);
  // The caret at the very end of a full last row belongs to that row, not to a new one.
  if (caret_ == size() && caret_ > 0 && caret_ % cols == 0) --row;
  return row;
}

// Can equal columns_: with 10 columns and 20 characters, a caret at 20 is on row 1, column 10.
int ResultModel::caret_column() const {
  return static_cast<int>(caret_ - static_cast<std::size_t>(caret_row()) *
                                       static_cast<std::size_t>(columns_));
}

std::size_t ResultModel::HitTest(double x, double y, double char_width, int line_height) const {
  const std::int64_t row =
      first_row_ + static_cast<std::int64_t>(std::floor(y / std::max(1, line_height)));
  // Adding a half picks the nearest gap between characters: at width 8, x = 11 gives column 1 and
  // x = 12 column 2. The clamp is done in double, before the cast, since converting an
  // out-of-range value to int is undefined.
  const double column = std::floor(x / std::max(1e-9, char_width) + 0.5);
  return PositionAt(row, static_cast<int>(std::clamp(column, 0.0, double(columns_))));
}

// Scrolls no further than needed. With rows 5 to 8 showing, a caret on row 10 makes row 7 the
// first.
void ResultModel::EnsureCaretVisible() {
  const std::int64_t row = caret_row();
  if (row < first_row_) ScrollTo(row);
  if (row >= first_row_ + visible_rows_) ScrollTo(row - visible_rows_ + 1);
}

}  // namespace gui
