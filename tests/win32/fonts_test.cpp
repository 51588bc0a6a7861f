// The fonts a Chinese text meets under the project's Wine prefix: the system's caption and
// message fonts (title bars and message boxes: 提示), the faces dialogs ask for, and the faces
// the window names. Each must draw Chinese as glyphs, not as the missing-glyph box: the text is
// drawn off screen beside two characters no font has, and the two pictures must differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32_api.h"

namespace {

struct Picture {
  std::vector<unsigned char> pixels;
  bool blank = true;
};

// Draws text with font on a white 24-bit bitmap and returns its pixels.
Picture Draw(HFONT font, const std::wstring& text) {
  const int width = 160, height = 48;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  const size_t stride = (width * 3 + 3) / 4 * 4;
  Picture picture;
  const auto* first = static_cast<const unsigned char*>(bits);
  picture.pixels.assign(first, first + stride * height);
  for (unsigned char byte : picture.pixels) {
    if (byte != 0xFF) picture.blank = false;
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// Expects font to draw 提示 and 图像文件 as real glyphs.
void ExpectChinese(const LOGFONTW& logfont, const char* what) {
  HFONT font = CreateFontIndirectW(&logfont);
  ASSERT_NE(font, nullptr) << what;
  // Private-use characters: no font here has them, so they come out as missing-glyph boxes.
  for (const std::wstring text : {L"\x63d0\x793a", L"\x56fe\x50cf\x6587\x4ef6"}) {
    const std::wstring boxes(text.size(), L'\xe000');
    Picture chinese = Draw(font, text);
    Picture missing = Draw(font, boxes);
    EXPECT_FALSE(chinese.blank) << what << ": nothing drawn";
    EXPECT_NE(chinese.pixels, missing.pixels) << what << ": Chinese drawn as missing-glyph boxes";
  }
  DeleteObject(font);
}

LOGFONTW Face(const wchar_t* face, LONG weight) {
  LOGFONTW logfont{};
  logfont.lfHeight = -16;
  logfont.lfWeight = weight;
  logfont.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(logfont.lfFaceName, face, LF_FACESIZE);
  return logfont;
}

TEST(WineFonts, SystemFontsDrawChinese) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  ExpectChinese(metrics.lfCaptionFont, "caption font");
  ExpectChinese(metrics.lfSmCaptionFont, "small caption font");
  ExpectChinese(metrics.lfMessageFont, "message font");
  ExpectChinese(metrics.lfMenuFont, "menu font");
  ExpectChinese(metrics.lfStatusFont, "status font");
}

TEST(WineFonts, NamedFacesDrawChinese) {
  const struct {
    const wchar_t* face;
    const char* what;
  } faces[] = {
      {L"MS Shell Dlg", "MS Shell Dlg"},
      {L"MS Shell Dlg 2", "MS Shell Dlg 2"},
      {L"Tahoma", "Tahoma"},
      {L"Microsoft Sans Serif", "Microsoft Sans Serif"},
      {L"\x5fae\x8f6f\x96c5\x9ed1", "Microsoft YaHei (Chinese name)"},
      {L"Microsoft YaHei", "Microsoft YaHei"},
      {L"SimSun", "SimSun"},
  };
  for (const auto& f : faces) {
    ExpectChinese(Face(f.face, FW_NORMAL), f.what);
    ExpectChinese(Face(f.face, FW_BOLD), f.what);
  }
}

}  // namespace
