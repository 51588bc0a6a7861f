// Form1's commands with no toolkit: a FormHost that writes down every call, in order, and answers
// as a window would. What the calls do to real widgets, clipboards and dialogs is the backends'
// suites' business; here it is which calls Form1 makes, and in which order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "convert/messages.h"
#include "generate/generate.h"
#include "generate/modBase64.h"
#include "platform/failure.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"
#include "window/Form1.h"

namespace {

using gui::CopyOutcome;
using Calls = std::vector<std::string>;

std::string U8(std::u16string_view s) {
  return platform::ToUtf8(s);
}

std::string DataUri(std::string_view prefix, std::string_view bytes) {
  const auto enc = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     static_cast<std::int32_t>(bytes.size()));
  return std::string(prefix) + std::string(enc.begin(), enc.end());
}

// Blocks from the system's large buffers, each one noted as it is made: a backend's own kind of
// block, as far as Form1 can tell.
class NotedBlocks final : public platform::SharedBytes::BlockMaker {
 public:
  std::shared_ptr<platform::SharedBytes::Block> Make(std::size_t n) const override {
    auto block = platform::SharedBytes::LargeBlocks().Make(n);
    made.push_back(block);
    return block;
  }
  mutable std::vector<std::weak_ptr<platform::SharedBytes::Block>> made;
};

// Every FormHost call, written down as "Name(arguments)"; texts as UTF-8. It keeps the
// controls' texts, the dialog's file name and the busy cursor as a window would, and answers
// the clipboard and the dialog as the test sets it up to.
class RecordingHost final : public gui::FormHost {
 public:
  std::u16string Text(std::string_view control) override {
    Note("Text(" + std::string(control) + ")");
    return Held(control);
  }
  bool SetText(std::string_view control, std::u16string_view head,
               std::u16string_view tail) override {
    Note("SetText(" + std::string(control) + "," + U8(head) + U8(tail) + ")");
    if (!room_for_text) {
      texts_[std::string(control)].clear();
      return false;
    }
    texts_[std::string(control)] = std::u16string(head) + std::u16string(tail);
    return true;
  }
  void SetSharedText(std::string_view control, const platform::SharedBytes& text) override {
    Note("SetSharedText(" + std::string(control) + "," + std::string(text.view()) + ")");
    if (fail_result && !text.empty()) throw std::runtime_error("the box failed");
    texts_[std::string(control)] = std::u16string(text.begin(), text.end());
  }
  std::u16string SelText(std::string_view control) override {
    Note("SelText(" + std::string(control) + ")");
    return {};
  }
  void SetFocus(std::string_view control) override {
    Note("SetFocus(" + std::string(control) + ")");
  }
  void MessageBox(std::u16string_view text, gui::MessageIcon icon,
                  std::u16string_view title) override {
    // A box never opens under the busy cursor.
    Note(std::string(busy_ ? "busy " : "") + "MessageBox(" + U8(text) + "," +
         (icon == gui::MessageIcon::Critical ? "critical" : "?") + "," + U8(title) + ")");
  }
  void PopupMenu(std::string_view menu) override { Note("PopupMenu(" + std::string(menu) + ")"); }
  bool ClipboardClear() override {
    Note("ClipboardClear()");
    return clipboard_free;
  }
  void ClipboardSetText(std::u16string_view text) override {
    Note("ClipboardSetText(" + U8(text) + ")");
  }
  CopyOutcome ClipboardSetResult(std::string_view control, bool selection_only) override {
    Note("ClipboardSetResult(" + std::string(control) + (selection_only ? ",selection" : ",all") +
         ")");
    return copy_outcome;
  }
  void SendKeys(std::u16string_view keys) override {
    std::string shown;
    for (const char16_t c : keys) shown += c == 1 ? std::string("^A") : U8(std::u16string(1, c));
    Note("SendKeys(" + shown + ")");
  }
  void SetBusy(bool busy) override {
    Note(busy ? "SetBusy(on)" : "SetBusy(off)");
    busy_ = busy;
  }
  void DialogSetFilter(std::string_view dialog, std::u16string_view filter) override {
    Note("DialogSetFilter(" + std::string(dialog) + "," + U8(filter) + ")");
  }
  void DialogShowOpen(std::string_view dialog) override {
    Note("DialogShowOpen(" + std::string(dialog) + ")");
    // The dialog keeps its file name for the window's life; a cancel leaves it as it was.
    if (!pick.empty()) dialog_file_ = pick;
  }
  platform::Path DialogFileName(std::string_view dialog) override {
    Note("DialogFileName(" + std::string(dialog) + ")");
    return *platform::Path::FromText(dialog_file_);
  }
  void Post(std::function<void()> task) override {
    Note("Post()");
    posted_.push_back(std::move(task));
  }
  const platform::SharedBytes::BlockMaker& ResultBlocks() override { return blocks; }

  // The calls since the last look, and a fresh start for the next.
  Calls Take() { return std::exchange(calls_, {}); }
  // Runs what was posted, as the event loop would once the caller has returned.
  void RunPosted() {
    for (auto tasks = std::exchange(posted_, {}); auto& task : tasks) task();
  }
  // What a control holds now, without writing a call down.
  std::u16string Held(std::string_view control) const {
    const auto it = texts_.find(std::string(control));
    return it == texts_.end() ? std::u16string() : it->second;
  }
  void Type(std::string_view control, std::u16string_view text) {
    texts_[std::string(control)] = text;
  }
  bool busy() const { return busy_; }

  bool room_for_text = true;
  bool clipboard_free = true;
  bool fail_result = false;  // showing a result throws, as a broken backend might
  CopyOutcome copy_outcome = CopyOutcome::Done;
  std::u16string pick;  // what the next Open dialog picks; empty: the user cancels
  NotedBlocks blocks;   // the kind of block the results are to be made in

 private:
  void Note(std::string call) { calls_.push_back(std::move(call)); }

  Calls calls_;
  std::map<std::string, std::u16string, std::less<>> texts_;
  std::u16string dialog_file_;
  std::vector<std::function<void()>> posted_;
  bool busy_ = false;
};

const std::string kBox = "MessageBox(";
std::string Message(std::u16string_view text) {
  return kBox + U8(text) + ",critical,提示)";
}

class Form1Host : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetLargeBudget(SIZE_MAX);
    EXPECT_FALSE(host_.busy()) << "the busy cursor was left on";
  }
  RecordingHost host_;
  Form1 form_{host_};
  // Writes a file into the scratch folder and returns its path as the path box would hold it.
  std::u16string File(std::string_view name, std::string_view bytes) {
    return TempDir::PathText(files_.Write(name, bytes));
  }

  TempDir files_;
};

// Copy code empties the clipboard first; Copy only puts the selection on it. A copy that
// could not be made says why.
TEST_F(Form1Host, ClipboardSequences) {
  const std::string busy = Message(convert::Chinese(convert::Message::ClipboardBusy));
  const std::string no_room = Message(convert::Chinese(convert::Message::CopyOutOfMemory));
  const struct {
    const char* what;
    std::string_view command;
    bool clipboard_free;
    CopyOutcome outcome;
    Calls calls;
  } cases[] = {
      {"Copy code",
       "Command4",
       true,
       CopyOutcome::Done,
       {"ClipboardClear()", "ClipboardSetResult(text1,all)"}},
      {"Copy", "cpy", true, CopyOutcome::Done, {"ClipboardSetResult(text1,selection)"}},
      {"Copy code, clipboard held by another program",
       "Command4",
       false,
       CopyOutcome::Done,
       {"ClipboardClear()", busy}},
      {"Copy code, no room",
       "Command4",
       true,
       CopyOutcome::OutOfMemory,
       {"ClipboardClear()", "ClipboardSetResult(text1,all)", no_room}},
      {"Copy, no room",
       "cpy",
       true,
       CopyOutcome::OutOfMemory,
       {"ClipboardSetResult(text1,selection)", no_room}},
      {"Copy, clipboard busy",
       "cpy",
       true,
       CopyOutcome::ClipboardBusy,
       {"ClipboardSetResult(text1,selection)", busy}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.clipboard_free = c.clipboard_free;
    host_.copy_outcome = c.outcome;
    form_.Click(c.command);
    EXPECT_EQ(host_.Take(), c.calls);
  }
  // The backend's own copies (Ctrl+C in the box, a paste of the promised text) say the same.
  form_.CopyFailed(CopyOutcome::OutOfMemory);
  EXPECT_EQ(host_.Take(), Calls{no_room});
  form_.CopyFailed(CopyOutcome::ClipboardBusy);
  EXPECT_EQ(host_.Take(), Calls{busy});
  form_.CopyFailed(CopyOutcome::Done);
  EXPECT_EQ(host_.Take(), Calls{});
}

// Select All gives the box the focus, then the keys; the menu opens on a right press alone.
TEST_F(Form1Host, SelectAllAndTheContextMenu) {
  form_.Click("slcall");
  EXPECT_EQ(host_.Take(), (Calls{"SetFocus(text1)", "SendKeys(^A)"}));
  const struct {
    std::string_view control;
    int button, shift;
    Calls calls;
  } presses[] = {
      {"text1", gui::kRightButton, 0, {"PopupMenu(fre)"}},
      {"text1", gui::kRightButton, 3, {"PopupMenu(fre)"}},  // Shift and Ctrl held
      {"text1", gui::kLeftButton, 0, {}},
      {"text1", gui::kMiddleButton, 0, {}},
      {"Text2", gui::kRightButton, 0, {}},
  };
  for (const auto& p : presses) {
    form_.MouseDown(p.control, p.button, p.shift, 300, 150);
    EXPECT_EQ(host_.Take(), p.calls) << p.control << " button " << p.button;
  }
  form_.Click("fre");  // the menu itself is no command
  form_.Click("Label1");
  EXPECT_EQ(host_.Take(), Calls{});
}

// Browse: the focus to the path box first, the filter, the dialog, then the path box gets the
// dialog's file name whichever way it closed, so a cancel empties it before any pick and puts
// the last pick back after one.
TEST_F(Form1Host, BrowseSetsThePathBoxFromTheDialog) {
  const std::string filter = "DialogSetFilter(cd," + U8(Form1::kImageFilter) + ")";
  const std::string first = "D:\\web\\logo.PNG", second = "C:\\图片\\第二.gif";
  const struct {
    const char* what;
    std::u16string typed, pick;
    std::string path_box;
  } cases[] = {
      {"cancel before any pick", u"typed", u"", ""},
      {"a pick", u"typed", platform::FromUtf8(first), first},
      {"cancel after a pick", u"typed again", u"", first},
      {"another pick", u"", platform::FromUtf8(second), second},
      {"cancel keeps the latest pick", u"x", u"", second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.Type("Text2", c.typed);
    host_.pick = c.pick;
    form_.Click("Command2");
    EXPECT_EQ(host_.Take(), (Calls{"SetFocus(Text2)", filter, "DialogShowOpen(cd)",
                                   "DialogFileName(cd)", "SetText(Text2," + c.path_box + ")"}));
    EXPECT_EQ(U8(host_.Held("Text2")), c.path_box);
  }
  EXPECT_EQ(
      U8(Form1::kImageFilter),
      "支持的图片文件|*.gif; *.jpg; *.jpeg; *.jpe; *.bmp; *.png; *.tif; *.tiff|全部文件|*.*|");
}

// Generate through Form1, one row per kind of outcome: the busy cursor goes on as the box is
// emptied for the read and off before any message or once the result is in; a refused path
// never shows it.
TEST_F(Form1Host, GenerateMessagesFocusAndTheBusyCursor) {
  const std::string png(3001, '\x89'), gif = "GIF89a", bmp(40000, 'b');
  const std::u16string photo = File("图片.png", png);
  const std::u16string anim = File("a.gif", gif);
  const std::u16string empty = File("空.bmp", "");
  const std::u16string notes = File("notes.txt", "x");
  const std::u16string big = File("big.bmp", bmp);
  const std::string select = Message(convert::Chinese(convert::Message::SelectImageFile));
  const std::string read = "Text(Text2)";
  const struct {
    const char* what;
    std::u16string path_text;
    Calls calls;
    std::size_t budget = SIZE_MAX;  // room for large blocks, over what is in use
  } cases[] = {
      {"a picture",
       photo,
       {read, "SetBusy(on)", "SetSharedText(text1,)",
        "SetSharedText(text1," + DataUri("data:image/png;base64,", png) + ")", "SetBusy(off)"}},
      {"spaces around, upper-case extension: the same file",
       u"  " + File("B.GIF", gif) + u" ",
       {read, "SetBusy(on)", "SetSharedText(text1,)",
        "SetSharedText(text1," + DataUri("data:image/gif;base64,", gif) + ")", "SetBusy(off)"}},
      {"empty path", u"", {read, select, "SetFocus(Text2)"}},
      {"four characters", u"a.gi", {read, select, "SetFocus(Text2)"}},
      {"missing", files_.U16("无.png"), {read, select, "SetFocus(Text2)"}},
      {"unknown extension: the focus stays",
       notes,
       {read, Message(convert::Chinese(convert::Message::UnknownFormat))}},
      {"empty file",
       empty,
       {read, "SetBusy(on)", "SetSharedText(text1,)", "SetBusy(off)",
        Message(convert::Chinese(convert::MessageFor(platform::Fault::Empty)))}},
      {"room for the file, not for its text",
       big,
       {read, "SetBusy(on)", "SetSharedText(text1,)", "SetBusy(off)",
        Message(convert::Chinese(convert::MessageFor(platform::Fault::OutOfMemory)))},
       bmp.size() + 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.Type("Text2", c.path_text);
    if (c.budget != SIZE_MAX) platform::SetLargeBudget(platform::LargeInUse() + c.budget);
    form_.Click("Command1");
    platform::SetLargeBudget(SIZE_MAX);
    EXPECT_EQ(host_.Take(), c.calls);
    EXPECT_FALSE(host_.busy());
  }
}

// Generate writes its result into the window's own kind of block (on Qt, what the clipboard
// shares as it is): a new one from the window's maker, or the last one written over.
TEST_F(Form1Host, GenerateWritesIntoTheWindowsBlocks) {
  modBase64::Reset();
  const struct {
    const char* what;
    std::size_t bytes;
    std::size_t made;  // blocks the window has made so far
  } runs[] = {
      {"the first run: a new block", 30000, 1},
      {"the same length: the last block again", 30000, 1},
      {"longer: a new block", 60000, 2},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    host_.Type("Text2", File("photo.png", std::string(r.bytes, 'p')));
    form_.Click("Command1");
    ASSERT_EQ(host_.blocks.made.size(), r.made);
    EXPECT_EQ(host_.blocks.made.back().lock().get(), modBase64::pbResult.block());
    EXPECT_EQ(modBase64::pbResult.view(),
              DataUri("data:image/png;base64,", std::string(r.bytes, 'p')));
  }
  host_.Take();
}

// Whatever goes wrong inside Generate, the busy cursor does not outlive the command.
TEST_F(Form1Host, TheBusyCursorGoesWhenGenerateThrows) {
  host_.Type("Text2", File("photo.png", "abc"));
  host_.fail_result = true;
  EXPECT_THROW(form_.Click("Command1"), std::runtime_error);
  const Calls calls = host_.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "SetBusy(off)");
}

// A file dropped on the window, or named at start: its path in the path box, then Generate on
// it (at start only from the event loop, once the window is up). A path box with no room for
// the path says so and generates nothing.
TEST_F(Form1Host, DropAndStartWithAFile) {
  const std::string gif = "GIF8";
  const std::u16string anim = File("拖 放.gif", gif);
  const std::string uri = DataUri("data:image/gif;base64,", gif);
  const Calls generated{"Text(Text2)", "SetBusy(on)", "SetSharedText(text1,)",
                        "SetSharedText(text1," + uri + ")", "SetBusy(off)"};
  const std::string put = "SetText(Text2," + U8(anim) + ")";

  const platform::Path anim_path = *platform::Path::FromText(anim);
  form_.FileDropped(anim_path);
  Calls expected{put};
  expected.insert(expected.end(), generated.begin(), generated.end());
  EXPECT_EQ(host_.Take(), expected);

  form_.FileDropped(files_.At("无.png"));
  EXPECT_EQ(host_.Take(), (Calls{"SetText(Text2," + U8(files_.U16("无.png")) + ")", "Text(Text2)",
                                 Message(convert::Chinese(convert::Message::SelectImageFile)),
                                 "SetFocus(Text2)"}));

  // A link that names no local file goes in as its text, and Generate says what it is.
  form_.LinkDropped(u"https://example.com/a.png");
  EXPECT_EQ(host_.Take(), (Calls{"SetText(Text2,https://example.com/a.png)", "Text(Text2)",
                                 Message(convert::Chinese(convert::Message::SelectImageFile)),
                                 "SetFocus(Text2)"}));

  form_.OpenAtStart(anim_path);
  EXPECT_EQ(host_.Take(), (Calls{put, "Post()"}));
  host_.RunPosted();
  EXPECT_EQ(host_.Take(), generated);

  host_.room_for_text = false;
  const std::string no_room = Message(convert::Chinese(convert::Message::NoRoomToShow));
  form_.FileDropped(anim_path);
  EXPECT_EQ(host_.Take(), (Calls{put, no_room}));
  form_.OpenAtStart(anim_path);
  EXPECT_EQ(host_.Take(), (Calls{put, no_room}));
  host_.pick = anim;
  form_.Click("Command2");
  const Calls browse = host_.Take();
  ASSERT_FALSE(browse.empty());
  EXPECT_EQ(browse.back(), no_room);
}

}  // namespace
