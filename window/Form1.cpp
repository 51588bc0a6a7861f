/*
 * Describes the main window as constant layout tables and turns its events into work. The backend
 * builds the window from the layout and reports clicks, mouse presses, drops and failed copies by
 * control name; the handlers act back on it through host_. A path reaches Text2 by typing, by
 * drop, from the Open dialog or at start, and Command1_Click then runs the generator, which sees
 * the window only through a GenerateHost. Names in the tables must match the strings the handlers
 * compare and pass.
 */
#include "window/Form1.h"

#include "convert/messages.h"
#include "generate/generate.h"

using gui::ControlKind;
using gui::ControlLayout;
using gui::Font;
using gui::MenuItemLayout;
using gui::MenuLayout;

namespace {

constexpr Font kYaHei9{u"微软雅黑", 9};
constexpr Font kYaHei975{u"微软雅黑", 9.75};
constexpr Font kCourier975{u"Courier New", 9.75};

// Positions and sizes are in twips, 1440 to the inch: Text2's width of 4335 is 289 pixels at 96
// DPI. Row order matters too, as the Windows backend places a label just before the control in the
// next row, so Label1 must stay directly above Text2.
constexpr ControlLayout kControls[] = {
    {"Label1", ControlKind::Label, u"图像文件：", 120, 170, 915, 285, kYaHei975, 3},
    {"Text2", ControlKind::TextBox, u"", 1020, 150, 4335, 375, kYaHei9, 0},
    {"Command2", ControlKind::Button, u"浏览", 5430, 135, 870, 380, kYaHei9, 2},
    {"text1", ControlKind::ResultBox, u"", 90, 630, 6240, 4335, kCourier975, 4},
    {"Command1", ControlKind::Button, u"生成代码", 1680, 5110, 1335, 375, kYaHei9, 1},
    {"Command4", ControlKind::Button, u"复制代码", 3480, 5110, 1335, 375, kYaHei9, 5},
    {"cd", ControlKind::OpenDialog, u"", 0, 0, 0, 0, {}, -1},
};

constexpr MenuItemLayout kFreItems[] = {
    {"slcall", u"Select All"},
    {"cpy", u"Copy"},
};

constexpr MenuLayout kMenus[] = {
    {"fre", u"fre", false, kFreItems},
};

constexpr gui::FormLayout kForm1{
    "Form1",   u"Vellumix", 6450,       5655,    true, false, {u"Courier New", 9},
    kControls, kMenus,      "Command1", "Text2",
};

// Generate's view of this window: the path box, the result box, the message box. The busy
// cursor shows from the moment the result box is emptied (the file is being read) until the
// result is in or a message is up.
class GenerateHost final : public generate::Host {
 public:
  explicit GenerateHost(gui::FormHost& host) : host_(host) {}
  // Restores the cursor on every way out of a run, including one that ends with neither a result
  // nor a message.
  ~GenerateHost() override { Busy(false); }
  std::u16string PathText() override { return host_.Text("Text2"); }
  void SetResultText(const platform::SharedBytes& text) override {
    const bool emptying = text.empty();
    if (emptying) Busy(true);
    host_.SetSharedText("text1", text);
    if (!emptying) Busy(false);
  }
  void ShowMessage(std::u16string_view text) override {
    // Comes before the box because MessageBox returns only once the user has closed it.
    Busy(false);
    host_.MessageBox(text, gui::MessageIcon::Critical, convert::Chinese(convert::Message::Title));
  }
  void FocusPath() override { host_.SetFocus("Text2"); }
  // The result goes into the backend's own kind of block, which its clipboard shares.
  const platform::SharedBytes::BlockMaker& ResultBlocks() override { return host_.ResultBlocks(); }

 private:
  void Busy(bool on) {
    // Passes on changes only, so repeated calls and the destructor's last one cost nothing.
    if (busy_ != on) host_.SetBusy(on);
    busy_ = on;
  }
  gui::FormHost& host_;
  bool busy_ = false;
};

}  // namespace

const gui::FormLayout& Form1::Layout() {
  return kForm1;
}

void Form1::Click(std::string_view control) {
  if (control == "Command1") Command1_Click();
  if (control == "Command2") Command2_Click();
  if (control == "Command4") Command4_Click();
  if (control == "slcall") slcall_Click();
  if (control == "cpy") cpy_Click();
}

void Form1::MouseDown(std::string_view control, int button, int shift, int x, int y) {
  if (control == "text1") text1_MouseDown(button, shift, x, y);
}

void Form1::FileDropped(const platform::Path& file) {
  // A path the box could not take has already been reported, and nothing is generated from it.
  if (PutText("Text2", file.DisplayText())) Command1_Click();
}

void Form1::LinkDropped(std::u16string_view text) {
  if (PutText("Text2", text)) Command1_Click();
}

void Form1::CopyFailed(gui::CopyOutcome outcome) {
  ReportCopy(outcome);
}

void Form1::OpenAtStart(const platform::Path& file) {
  // Posted, so generating starts from the message loop and not inside this call; the form must
  // still exist when the task runs.
  if (PutText("Text2", file.DisplayText())) host_.Post([this] { Command1_Click(); });
}

void Form1::Command1_Click() {
  GenerateHost view(host_);
  generate::Run(view);
}

void Form1::Command2_Click() {
  host_.SetFocus("Text2");
  host_.DialogSetFilter("cd", kImageFilter);
  host_.DialogShowOpen("cd");
  // After a cancel the name is still the last one picked, or empty before the first pick, and that
  // goes into the box.
  PutText("Text2", host_.DialogFileName("cd").DisplayText());
}

void Form1::Command4_Click() {
  // If clearing fails, the copy is not tried and the clipboard is reported as busy.
  ReportCopy(host_.ClipboardClear() ? host_.ClipboardSetResult("text1", false)
                                    : gui::CopyOutcome::ClipboardBusy);
}

void Form1::text1_MouseDown(int button, int /*shift*/, int /*x*/, int /*y*/) {
  if (button == gui::kRightButton) host_.PopupMenu("fre");
}

void Form1::slcall_Click() {
  // Focus goes first, since the keys are sent to whichever control has it.
  host_.SetFocus("text1");
  host_.SendKeys(u"\x01");
}

void Form1::cpy_Click() {
  ReportCopy(host_.ClipboardSetResult("text1", true));
}

void Form1::Say(std::u16string_view text) {
  host_.MessageBox(text, gui::MessageIcon::Critical, convert::Chinese(convert::Message::Title));
}

bool Form1::PutText(std::string_view control, std::u16string_view text) {
  if (host_.SetText(control, text)) return true;
  Say(convert::Chinese(convert::Message::NoRoomToShow));
  return false;
}

void Form1::ReportCopy(gui::CopyOutcome outcome) {
  switch (outcome) {
    case gui::CopyOutcome::Done:
      return;
    case gui::CopyOutcome::OutOfMemory:
      Say(convert::Chinese(convert::Message::CopyOutOfMemory));
      return;
    case gui::CopyOutcome::ClipboardBusy:
      Say(convert::Chinese(convert::Message::ClipboardBusy));
      return;
  }
}
