// The result box's model without any window: storage, the row grid, scrolling and selection.
#include "platform/result_model.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/memory.h"

namespace {

using Move = platform::ResultModel::Move;

// Narrow is judged over head and tail together: one character above U+00FF in either piece makes
// the whole text wide, as the last case shows with a wide head and a plain tail.
TEST(ResultModel, KeepsHeadAndTailAsOneTextOneByteACharacterWhenItCan) {
  const struct {
    std::u16string_view head, tail;
    bool narrow;
  } cases[] = {
      {u"", u"", true},
      {u"data:image/png;base64,", u"iVBORw0KGgo=", true},
      {u"", u"caf\u00e9", true},           // Latin-1 still fits a byte
      {u"data:", u"\u56fe\u50cf", false},  // CJK does not
      {u"\u56fe", u"abc", false},
  };
  for (const auto& c : cases) {
    platform::ResultModel m;
    m.SetText(c.head, c.tail);
    const std::u16string whole = std::u16string(c.head) + std::u16string(c.tail);
    EXPECT_EQ(m.Text(), whole);
    EXPECT_EQ(m.size(), whole.size());
    EXPECT_EQ(m.narrow(), c.narrow);
    // Reading by index must give the same UTF-16 units whichever width the text is stored in.
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(m.at(i), whole[i]);
  }
}

TEST(ResultModel, TakesASharedTextAsItIsAndLetsItGoForTheNext) {
  platform::SharedBytes text = platform::SharedBytes::Allocate(12);
  std::string_view("data:,abcdef").copy(text.data(), 12);
  // Taken after the allocation, so the 12 shared bytes are already counted; a copy made by SetText
  // would raise the figure.
  const std::size_t in_use = platform::LargeInUse();
  platform::ResultModel m;
  m.SetText(text);
  EXPECT_EQ(m.bytes().data(), text.data());  // shared, not copied
  EXPECT_EQ(platform::LargeInUse(), in_use);
  EXPECT_EQ(m.Text(), u"data:,abcdef");
  EXPECT_TRUE(m.ascii());
  m.SelectAll();
  EXPECT_EQ(m.SelText(), u"data:,abcdef");
  // Drops the test's own reference, leaving the model's as the last one, so the next SetText is
  // what frees the block.
  text.reset();
  m.SetText(u"next");  // the shared block goes with the model's hold on it
  // The 12 shared bytes are gone and "next" takes 4, one byte a character.
  EXPECT_EQ(platform::LargeInUse(), in_use - 12 + 4);
}

// ASCII is stricter than narrow: "é" fits in one byte yet lies above 0x7F, so a text can be narrow
// without being ASCII.
TEST(ResultModel, KnowsWhenItsBytesAreASCII) {
  const struct {
    std::u16string_view text;
    bool ascii;
  } cases[] = {{u"", true}, {u"iVBORw0KGgo=", true}, {u"caf\u00e9", false}, {u"\u56fe", false}};
  for (const auto& c : cases) {
    platform::ResultModel m;
    m.SetText(c.text);
    EXPECT_EQ(m.ascii(), c.ascii);
  }
}

TEST(ResultModel, NoRoomForATextLeavesTheBoxEmpty) {
  platform::ResultModel m;
  m.SetText(u"old");
  // No byte beyond those now in use may be taken. The new text needs 8, so even giving back the 3
  // of "old" first would not make room.
  platform::SetLargeBudget(platform::LargeInUse());
  EXPECT_THROW(m.SetText(u"new text"), std::bad_alloc);
  // The budget outlives this model, so it is lifted again before the checks; left in place it
  // would starve later tests in the same process.
  platform::SetLargeBudget(SIZE_MAX);
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(m.Text(), u"");
}

TEST(ResultModel, AWideCharacterFarIntoALongTextIsKept) {
  std::u16string tail(200000, u'A');
  tail[150001] = u'\u4e2d';
  platform::ResultModel m;
  m.SetText(u"x", tail);
  EXPECT_FALSE(m.narrow());
  // The head "x" takes index 0, so the tail's character 150001 sits at 150002.
  EXPECT_EQ(m.at(150002), u'\u4e2d');
  EXPECT_EQ(m.Text(), u"x" + tail);
  // Width is decided afresh for each text; a wide one before it leaves no trace.
  m.SetText(u"back to narrow", {});
  EXPECT_TRUE(m.narrow());
  EXPECT_EQ(m.Text(), u"back to narrow");
}

TEST(ResultModel, RowsHoldColumnsCharactersEach) {
  platform::ResultModel m;
  EXPECT_EQ(m.rows(), 1);  // even an empty text has its one row
  m.SetText(u"abcdefghij");
  m.SetGrid(4, 2);
  EXPECT_EQ(m.rows(), 3);
  std::u16string row;
  const std::u16string_view expected[] = {u"abcd", u"efgh", u"ij", u""};
  // Ten characters at four a row fill rows 0 to 2; row 3 is one past the end and must clear what
  // the string held from row 2.
  for (int r = 0; r < 4; ++r) {
    m.RowText(r, row);
    EXPECT_EQ(row, expected[r]) << "row " << r;
  }
  m.RowText(-1, row);
  EXPECT_EQ(row, u"");
  // Row 1 starts at 1 * 4, and column 2 makes it 6.
  EXPECT_EQ(m.PositionAt(1, 2), 6u);
  EXPECT_EQ(m.PositionAt(1, 9), 8u);  // past the row's end: the gap after its last character
  EXPECT_EQ(m.PositionAt(2, 4), 10u);
  // A row below the text gives the text's end and a row above it gives 0, whatever the column.
  EXPECT_EQ(m.PositionAt(7, 0), 10u);
  EXPECT_EQ(m.PositionAt(-3, 2), 0u);
  m.SetGrid(0, 0);  // never fewer than one column and one row
  EXPECT_EQ(m.columns(), 1);
  EXPECT_EQ(m.visible_rows(), 1);
  EXPECT_EQ(m.rows(), 10);
}

TEST(ResultModel, ScrollStaysWithinTheText) {
  platform::ResultModel m;
  m.SetText(std::u16string(100, u'x'));
  m.SetGrid(10, 4);  // 10 rows, 4 in view
  // 100 characters at 10 a row make 10 rows; with 4 in view the last useful top row is 10 - 4 = 6.
  EXPECT_EQ(m.max_first_row(), 6);
  m.ScrollTo(3);
  EXPECT_EQ(m.first_row(), 3);
  m.ScrollBy(100);
  EXPECT_EQ(m.first_row(), 6);
  m.ScrollBy(-100);
  EXPECT_EQ(m.first_row(), 0);
  m.ScrollTo(5);
  m.SetGrid(50, 4);  // wider: two rows, nothing to scroll
  EXPECT_EQ(m.first_row(), 0);
  m.SetGrid(10, 4);
  m.ScrollTo(6);
  m.SetText(u"new");  // a new text starts at the top with nothing selected
  EXPECT_EQ(m.first_row(), 0);
  EXPECT_FALSE(m.HasSelection());
}

TEST(ResultModel, SelectionRunsBetweenAnchorAndCaret) {
  platform::ResultModel m;
  m.SetText(u"abcdefghij");
  m.SetGrid(4, 2);
  EXPECT_EQ(m.SelText(), u"");
  m.SetCaret(7, false);
  // Extending moves the caret and leaves the anchor at 7. The selection runs from the smaller
  // position up to, not including, the larger: 2 to 7 is "cdefg".
  m.SetCaret(2, true);  // backwards
  EXPECT_EQ(m.SelText(), u"cdefg");
  int b = 0, e = 0;
  // Begin and end columns for each row: positions 2 to 7 cover columns 2 to 4 of row 0 and 0 to 3
  // of row 1. A row with nothing selected gives 0, 0.
  const int expected[][2] = {{2, 4}, {0, 3}, {0, 0}};
  for (int r = 0; r < 3; ++r) {
    m.RowSelection(r, b, e);
    EXPECT_EQ(b, expected[r][0]) << "row " << r;
    EXPECT_EQ(e, expected[r][1]) << "row " << r;
  }
  // A position past the end is cut to the text's length, 10, and without extending the anchor goes
  // along.
  m.SetCaret(99, false);
  EXPECT_EQ(m.caret(), 10u);
  EXPECT_FALSE(m.HasSelection());
  m.SelectAll();
  EXPECT_EQ(m.SelText(), u"abcdefghij");
}

TEST(ResultModel, KeysMoveTheCaretAndKeepItInView) {
  const struct {
    const char* name;
    std::size_t from;
    Move move;
    bool extend;
    std::size_t caret, anchor;
    std::int64_t first_row;
  } cases[] = {
      // 26 characters, 5 a row (6 rows), 2 rows in view
      {"right", 3, Move::Right, false, 4, 4, 0},
      {"left at start", 0, Move::Left, false, 0, 0, 0},
      {"right at end", 26, Move::Right, false, 26, 26, 4},
      {"down", 3, Move::Down, true, 8, 3, 0},
      {"down into view", 8, Move::Down, false, 13, 13, 1},
      {"down on last row stays", 26, Move::Down, false, 26, 26, 4},
      {"up on first row stays", 2, Move::Up, false, 2, 2, 0},
      {"row start", 13, Move::RowStart, true, 10, 13, 1},
      {"row end", 11, Move::RowEnd, false, 15, 15, 2},
      {"row end of short last row", 25, Move::RowEnd, false, 26, 26, 4},
      {"page down", 1, Move::PageDown, true, 11, 1, 1},
      {"page down near end", 20, Move::PageDown, false, 26, 26, 4},
      {"page up", 17, Move::PageUp, false, 7, 7, 1},
      {"page up near start", 7, Move::PageUp, false, 2, 2, 0},
      {"end", 0, Move::End, true, 26, 0, 4},
      {"start", 26, Move::Start, true, 0, 26, 0},
  };
  for (const auto& c : cases) {
    platform::ResultModel m;
    m.SetText(u"abcdefghijklmnopqrstuvwxyz");
    m.SetGrid(5, 2);
    m.SetCaret(c.from, false);
    // The expected first rows depend on where the view starts. From 17, in row 3, the view begins
    // at row 2, and paging up to 7 in row 1 pulls it to 1; from the top, row 1 would already be in
    // view.
    m.EnsureCaretVisible();
    m.MoveCaret(c.move, c.extend);
    EXPECT_EQ(m.caret(), c.caret) << c.name;
    EXPECT_EQ(m.anchor(), c.anchor) << c.name;
    EXPECT_EQ(m.first_row(), c.first_row) << c.name;
  }
}

TEST(ResultModel, ArrowsWithoutShiftCollapseASelectionToItsNearEnd) {
  platform::ResultModel m;
  m.SetText(u"abcdefghij");
  m.SetGrid(4, 3);
  m.SetCaret(2, false);
  m.SetCaret(6, true);
  m.MoveCaret(Move::Left, false);
  EXPECT_EQ(m.caret(), 2u);
  EXPECT_FALSE(m.HasSelection());
  // The collapse left the anchor at 2, so extending to 6 selects the same range again. Right must
  // then stop at 6, not step on to 7.
  m.SetCaret(6, true);
  m.MoveCaret(Move::Right, false);
  EXPECT_EQ(m.caret(), 6u);
  EXPECT_FALSE(m.HasSelection());
}

// Position 8 divided by 4 columns would be row 2, which does not exist, so it is reported as row
// 1, column 4. Position 4 also follows a full row, but there the next row exists and the caret is
// at its column 0.
TEST(ResultModel, TheCaretAfterAFullLastRowStaysOnThatRow) {
  platform::ResultModel m;
  m.SetText(u"abcdefgh");
  m.SetGrid(4, 1);
  m.MoveCaret(Move::End, false);
  EXPECT_EQ(m.caret_row(), 1);
  EXPECT_EQ(m.caret_column(), 4);
  EXPECT_EQ(m.first_row(), 1);
  m.SetCaret(4, false);
  EXPECT_EQ(m.caret_row(), 1);
  EXPECT_EQ(m.caret_column(), 0);
}

}  // namespace
