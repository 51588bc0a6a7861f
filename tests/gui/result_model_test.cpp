// The result box's model without any window: storage, the row grid, scrolling, selection, the
// keys and the mouse.
#include "gui/result_model.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "gui/form.h"
#include "platform/memory.h"

namespace {

using Move = gui::ResultModel::Move;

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
    gui::ResultModel m;
    m.SetText(c.head, c.tail);
    const std::u16string whole = std::u16string(c.head) + std::u16string(c.tail);
    EXPECT_EQ(m.Text(), whole);
    EXPECT_EQ(m.size(), whole.size());
    EXPECT_EQ(m.narrow(), c.narrow);
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(m.at(i), whole[i]);
  }
}

TEST(ResultModel, TakesASharedTextAsItIsAndLetsItGoForTheNext) {
  platform::SharedBytes text = platform::SharedBytes::Allocate(12);
  std::string_view("data:,abcdef").copy(text.data(), 12);
  const std::size_t in_use = platform::LargeInUse();
  gui::ResultModel m;
  m.SetText(text);
  EXPECT_EQ(m.bytes().data(), text.data());  // shared, not copied
  EXPECT_EQ(platform::LargeInUse(), in_use);
  EXPECT_EQ(m.Text(), u"data:,abcdef");
  EXPECT_TRUE(m.ascii());
  m.SelectAll();
  EXPECT_EQ(m.SelText(), u"data:,abcdef");
  text.reset();
  m.SetText(u"next");  // the shared block goes with the model's hold on it
  EXPECT_EQ(platform::LargeInUse(), in_use - 12 + 4);
}

TEST(ResultModel, KnowsWhenItsBytesAreASCII) {
  const struct {
    std::u16string_view text;
    bool ascii;
  } cases[] = {{u"", true}, {u"iVBORw0KGgo=", true}, {u"caf\u00e9", false}, {u"\u56fe", false}};
  for (const auto& c : cases) {
    gui::ResultModel m;
    m.SetText(c.text);
    EXPECT_EQ(m.ascii(), c.ascii);
  }
}

TEST(ResultModel, NoRoomForATextLeavesTheBoxEmpty) {
  gui::ResultModel m;
  m.SetText(u"old");
  platform::SetLargeBudget(platform::LargeInUse());
  EXPECT_THROW(m.SetText(u"new text"), std::bad_alloc);
  platform::SetLargeBudget(SIZE_MAX);
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(m.Text(), u"");
}

TEST(ResultModel, AWideCharacterFarIntoALongTextIsKept) {
  std::u16string tail(200000, u'A');
  tail[150001] = u'\u4e2d';
  gui::ResultModel m;
  m.SetText(u"x", tail);
  EXPECT_FALSE(m.narrow());
  EXPECT_EQ(m.at(150002), u'\u4e2d');
  EXPECT_EQ(m.Text(), u"x" + tail);
  m.SetText(u"back to narrow", {});
  EXPECT_TRUE(m.narrow());
  EXPECT_EQ(m.Text(), u"back to narrow");
}

TEST(ResultModel, RowsHoldColumnsCharactersEach) {
  gui::ResultModel m;
  EXPECT_EQ(m.rows(), 1);  // even an empty text has its one row
  m.SetText(u"abcdefghij");
  m.SetGrid(4, 2);
  EXPECT_EQ(m.rows(), 3);
  std::u16string row;
  const std::u16string_view expected[] = {u"abcd", u"efgh", u"ij", u""};
  for (int r = 0; r < 4; ++r) {
    m.RowText(r, row);
    EXPECT_EQ(row, expected[r]) << "row " << r;
  }
  m.RowText(-1, row);
  EXPECT_EQ(row, u"");
  EXPECT_EQ(m.PositionAt(1, 2), 6u);
  EXPECT_EQ(m.PositionAt(1, 9), 8u);  // past the row's end: the gap after its last character
  EXPECT_EQ(m.PositionAt(2, 4), 10u);
  EXPECT_EQ(m.PositionAt(7, 0), 10u);
  EXPECT_EQ(m.PositionAt(-3, 2), 0u);
  m.SetGrid(0, 0);  // never fewer than one column and one row
  EXPECT_EQ(m.columns(), 1);
  EXPECT_EQ(m.visible_rows(), 1);
  EXPECT_EQ(m.rows(), 10);
}

TEST(ResultModel, ScrollStaysWithinTheText) {
  gui::ResultModel m;
  m.SetText(std::u16string(100, u'x'));
  m.SetGrid(10, 4);  // 10 rows, 4 in view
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

// A page is the rows wholly in view: a row cut off at the bottom is not counted, and the caret
// and the view turn by that many rows. Both boxes give the model their text area's height below
// the top margin; the Form1 box's is 289 - 2 * 2 - 2 = 283 pixels, 15 a row at its font.
TEST(ResultModel, APageIsTheRowsWhollyInView) {
  const struct {
    int height, line_height, page;
  } cases[] = {
      {283, 15, 18},  // the Form1 box: a 19th row would lack 2 pixels
      {270, 15, 18},  // the 18th row ends on the last pixel
      {269, 15, 17},  // and one pixel less cuts it off
      {14, 15, 1},    // shorter than a row: a page still turns by one
      {0, 15, 1},     // no room at all
      {-4, 15, 1},    // a box smaller than its margin
      {30, 0, 30},    // no line height yet: a pixel a row rather than a division by zero
  };
  for (const auto& c : cases) {
    const int page = gui::ResultModel::RowsWhollyIn(c.height, c.line_height);
    EXPECT_EQ(page, c.page) << c.height << " / " << c.line_height;
    gui::ResultModel m;
    m.SetText(std::u16string(4000, u'x'));
    m.SetGrid(10, page);  // 400 rows
    m.PressKey(gui::ResultModel::Key::PageDown, {});
    EXPECT_EQ(m.first_row(), c.page) << c.height;
    EXPECT_EQ(m.caret_row(), c.page) << c.height;
  }
}

TEST(ResultModel, SelectionRunsBetweenAnchorAndCaret) {
  gui::ResultModel m;
  m.SetText(u"abcdefghij");
  m.SetGrid(4, 2);
  EXPECT_EQ(m.SelText(), u"");
  m.SetCaret(7, false);
  m.SetCaret(2, true);  // backwards
  EXPECT_EQ(m.SelText(), u"cdefg");
  int b = 0, e = 0;
  const int expected[][2] = {{2, 4}, {0, 3}, {0, 0}};
  for (int r = 0; r < 3; ++r) {
    m.RowSelection(r, b, e);
    EXPECT_EQ(b, expected[r][0]) << "row " << r;
    EXPECT_EQ(e, expected[r][1]) << "row " << r;
  }
  m.SetCaret(99, false);
  EXPECT_EQ(m.caret(), 10u);
  EXPECT_FALSE(m.HasSelection());
  m.SelectAll();
  EXPECT_EQ(m.SelText(), u"abcdefghij");
}

// Every key either window's box answers, run against the model both boxes hand their keys
// to: where the caret and the anchor go, where the view is, and what the box's owner must do.
TEST(ResultModel, KeysActAlikeInBothWindows) {
  using Key = gui::ResultModel::Key;
  using Result = gui::ResultModel::KeyResult;
  using Mods = gui::ResultModel::Modifiers;
  constexpr Mods none{}, shift{.shift = true}, ctrl{.ctrl = true};
  constexpr Mods ctrl_shift{.shift = true, .ctrl = true}, alt{.alt = true};
  constexpr Mods ctrl_alt{.ctrl = true, .alt = true};  // AltGr on many layouts
  const struct {
    const char* name;
    std::size_t anchor_from, from;  // a selection when they differ
    Key key;
    Mods mods;
    Result result;
    std::size_t caret, anchor;
    std::int64_t first_row;
  } cases[] = {
      // 26 characters, 5 a row (6 rows), 2 rows in view
      {"right", 3, 3, Key::Right, none, Result::Done, 4, 4, 0},
      {"left at start", 0, 0, Key::Left, none, Result::Done, 0, 0, 0},
      {"right at end", 26, 26, Key::Right, none, Result::Done, 26, 26, 4},
      {"shift+down", 3, 3, Key::Down, shift, Result::Done, 8, 3, 0},
      {"down into view", 8, 8, Key::Down, none, Result::Done, 13, 13, 1},
      {"down on last row stays", 26, 26, Key::Down, none, Result::Done, 26, 26, 4},
      {"up on first row stays", 2, 2, Key::Up, none, Result::Done, 2, 2, 0},
      {"shift+up", 13, 13, Key::Up, shift, Result::Done, 8, 13, 1},
      {"shift+home: row start", 13, 13, Key::Home, shift, Result::Done, 10, 13, 1},
      {"end: row end", 11, 11, Key::End, none, Result::Done, 15, 15, 2},
      {"end of short last row", 25, 25, Key::End, none, Result::Done, 26, 26, 4},
      {"shift+end", 11, 11, Key::End, shift, Result::Done, 15, 11, 2},
      {"home", 13, 13, Key::Home, none, Result::Done, 10, 10, 1},
      // A page key turns the view a page along with the caret.
      {"page down from the top", 0, 0, Key::PageDown, none, Result::Done, 10, 10, 2},
      {"shift+page down", 1, 1, Key::PageDown, shift, Result::Done, 11, 1, 2},
      {"page down near end", 20, 20, Key::PageDown, none, Result::Done, 26, 26, 4},
      {"page up", 17, 17, Key::PageUp, none, Result::Done, 7, 7, 0},
      {"page up near start", 7, 7, Key::PageUp, none, Result::Done, 2, 2, 0},
      {"shift+page up", 22, 22, Key::PageUp, shift, Result::Done, 12, 22, 1},
      {"ctrl+page down is page down", 0, 0, Key::PageDown, ctrl, Result::Done, 10, 10, 2},
      {"ctrl+home", 13, 13, Key::Home, ctrl, Result::Done, 0, 0, 0},
      {"ctrl+end", 3, 3, Key::End, ctrl, Result::Done, 26, 26, 4},
      {"ctrl+shift+end", 0, 0, Key::End, ctrl_shift, Result::Done, 26, 0, 4},
      {"ctrl+shift+home", 26, 26, Key::Home, ctrl_shift, Result::Done, 0, 26, 0},
      {"ctrl+left is left", 3, 3, Key::Left, ctrl, Result::Done, 2, 2, 0},
      {"ctrl+shift+right", 3, 3, Key::Right, ctrl_shift, Result::Done, 4, 3, 0},
      {"ctrl+down is down", 3, 3, Key::Down, ctrl, Result::Done, 8, 8, 0},
      // Without Shift, Left and Right first collapse a selection to its near end.
      {"left collapses a selection", 2, 6, Key::Left, none, Result::Done, 2, 2, 0},
      {"right collapses a selection", 6, 2, Key::Right, none, Result::Done, 6, 6, 0},
      {"shift+left shrinks a selection", 2, 6, Key::Left, shift, Result::Done, 5, 2, 0},
      {"down drops a selection", 2, 6, Key::Down, none, Result::Done, 11, 11, 1},
      // Select All leaves the view where it is.
      {"ctrl+a selects all", 7, 7, Key::A, ctrl, Result::Done, 26, 0, 0},
      {"ctrl+shift+a selects all", 7, 7, Key::A, ctrl_shift, Result::Done, 26, 0, 0},
      {"a alone is typing", 7, 7, Key::A, none, Result::Ignored, 7, 7, 0},
      // A copy is the owner's to make (the clipboard is the toolkit's), and only of a selection.
      {"ctrl+c copies the selection", 2, 6, Key::C, ctrl, Result::Copy, 6, 2, 0},
      {"ctrl+insert copies the selection", 2, 6, Key::Insert, ctrl, Result::Copy, 6, 2, 0},
      {"ctrl+shift+c copies", 2, 6, Key::C, ctrl_shift, Result::Copy, 6, 2, 0},
      {"ctrl+c with nothing selected", 7, 7, Key::C, ctrl, Result::Done, 7, 7, 0},
      {"c alone is typing", 2, 6, Key::C, none, Result::Ignored, 6, 2, 0},
      {"insert alone", 2, 6, Key::Insert, none, Result::Ignored, 6, 2, 0},
      {"shift+insert is a paste", 2, 6, Key::Insert, shift, Result::Ignored, 6, 2, 0},
      // Alt makes a key someone else's: a menu's, or AltGr typing a character.
      {"alt+down", 3, 3, Key::Down, alt, Result::Ignored, 3, 3, 0},
      {"alt+page down", 3, 3, Key::PageDown, alt, Result::Ignored, 3, 3, 0},
      {"ctrl+alt+c", 2, 6, Key::C, ctrl_alt, Result::Ignored, 6, 2, 0},
      {"ctrl+alt+a", 7, 7, Key::A, ctrl_alt, Result::Ignored, 7, 7, 0},
  };
  for (const auto& c : cases) {
    gui::ResultModel m;
    m.SetText(u"abcdefghijklmnopqrstuvwxyz");
    m.SetGrid(5, 2);
    m.SetCaret(c.anchor_from, false);
    m.SetCaret(c.from, true);
    m.EnsureCaretVisible();
    EXPECT_EQ(gui::ResultModel::Answers(c.key, c.mods), c.result != Result::Ignored) << c.name;
    EXPECT_EQ(m.PressKey(c.key, c.mods), c.result) << c.name;
    EXPECT_EQ(m.caret(), c.caret) << c.name;
    EXPECT_EQ(m.anchor(), c.anchor) << c.name;
    EXPECT_EQ(m.first_row(), c.first_row) << c.name;
  }
}

// A point in pixels from the first row in view to a text position, on 8 by 16 pixel cells and
// on the fractional cells of a scaled font.
TEST(ResultModel, HitTestRoundsToTheNearerGap) {
  gui::ResultModel m;
  m.SetText(u"abcdefghijklmnopqrstuvwxyz");
  m.SetGrid(5, 2);
  m.ScrollTo(1);  // row 1 ("fghij") is at the top
  const struct {
    double x, y, char_width;
    std::size_t pos;
  } cases[] = {
      {0, 0, 8, 5},      {3.9, 0, 8, 5},
      {4, 0, 8, 6},  // a cell's middle goes to the gap after it
      {12, 8, 8, 7},     {-20, 0, 8, 5},
      {1000, 0, 8, 10},  // past the row's end: the gap after its last character
      {0, 15.9, 8, 5},   {0, 16, 8, 10},
      {0, -1, 8, 0},  // just above the view: the row above it
      {36, -1, 8, 5},    {0, -40, 8, 0},
      {12, 64, 8, 26},  // below the text: its end
      {11.2, 0, 7.5, 6}, {11.25, 0, 7.5, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.HitTest(c.x, c.y, c.char_width, 16), c.pos)
        << "x " << c.x << " y " << c.y << " width " << c.char_width;
  }
}

// MouseDown reports twips; the backends measure pixels at the screen's DPI.
TEST(Window, PixelsToTwipsUndoesTwipsToPixels) {
  const struct {
    int pixels;
    double dpi;
    int twips;
  } cases[] = {{0, 96, 0},   {1, 96, 15},  {20, 96, 300}, {-3, 96, -45},
               {1, 120, 12}, {1, 144, 10}, {3, 100, 43},  {7, 192, 53}};
  for (const auto& c : cases) {
    EXPECT_EQ(gui::PixelsToTwips(c.pixels, c.dpi), c.twips) << c.pixels << " at " << c.dpi;
  }
  for (const double dpi : {96.0, 120.0, 144.0, 192.0}) {
    for (int p = 0; p < 2000; ++p) {
      ASSERT_EQ(gui::TwipsToPixels(gui::PixelsToTwips(p, dpi), dpi), p) << dpi;
    }
  }
}

TEST(ResultModel, TheCaretAfterAFullLastRowStaysOnThatRow) {
  gui::ResultModel m;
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
