// The main window: its controls, its hidden context menu and its event handlers.
#pragma once

#include <string>
#include <string_view>

#include "gui/form.h"

class Form1 final : public gui::FormEvents {
 public:
  // The window's layout, captions, fonts, tab order and menus.
  static const gui::FormLayout& Layout();

  // The Open dialog's filter, in the dialog control's "description|patterns|" form.
  static constexpr std::u16string_view kImageFilter =
      u"支持的图片文件|*.gif; *.jpg; *.jpeg; *.jpe; *.bmp; *.png; *.tif; *.tiff|全部文件|*.*|";

  explicit Form1(gui::FormHost& host) : host_(host) {}

  void Click(std::string_view control) override;
  void MouseDown(std::string_view control, int button, int shift, int x, int y) override;
  // A file dropped on the window: its path goes into the path box and Generate runs on it.
  void FileDropped(const platform::Path& file) override;
  // A link that names no local file: its text goes into the path box, and Generate says what
  // it makes of it.
  void LinkDropped(std::u16string_view text) override;
  // The backend's own copy failed: said as the Copy commands say it.
  void CopyFailed(gui::CopyOutcome outcome) override;

  // A file named on the command line: its path in the path box now, and Generate run from the
  // event loop once the window is up.
  void OpenAtStart(const platform::Path& file);

  void Command1_Click();  // Generate
  void Command2_Click();  // Browse
  void Command4_Click();  // Copy code
  void text1_MouseDown(int button, int shift, int x, int y);
  void slcall_Click();  // Select All
  void cpy_Click();     // Copy

 private:
  // Says so when a copy could not be made.
  void ReportCopy(gui::CopyOutcome outcome);
  // Shows a message box with the critical icon and the title 提示.
  void Say(std::u16string_view text);
  // Sets a control's text; says so and returns false when it had no room for it.
  bool PutText(std::string_view control, std::u16string_view text);

  gui::FormHost& host_;
};
