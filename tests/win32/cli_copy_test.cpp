// vellumix-cli.exe --copy, started from a test: the clipboard then holds the whole output as
// CF_TEXT and as CF_UNICODETEXT, just what standard output gets without --copy; an input that
// fails leaves the clipboard as it was, and so does a clipboard another program keeps open for
// longer than the program waits (one it holds a moment only is waited for).
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/win32/clipboard_holder.h"
#include "tests/win32/process.h"
#include "tests/win32/scratch_dir.h"

namespace {

// The clipboard's text in a format: CF_TEXT's bytes, or CF_UNICODETEXT's units narrowed (the
// texts here are ASCII); "<none>" when the format is not there.
std::string Clipboard(UINT format) {
  std::string text = "<none>";
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE data = GetClipboardData(format)) {
    text.clear();
    if (format == CF_TEXT) {
      text = static_cast<const char*>(GlobalLock(data));
    } else {
      for (const wchar_t* w = static_cast<const wchar_t*>(GlobalLock(data)); *w != 0; ++w) {
        text += *w < 0x80 ? static_cast<char>(*w) : '?';
      }
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The clipboard's CF_UNICODETEXT as it is; "<none>" when it is not there.
std::wstring ClipboardWide() {
  std::wstring text = L"<none>";
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(data);
  SetClipboardData(CF_UNICODETEXT, data);
  CloseClipboard();
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(f);
}

TEST(CliCopy, TheClipboardGetsWhatStandardOutputWould) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  ScratchDir dir;
  std::string big(300001, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 2654435761u >> 13);
  WriteFile(dir.Native(L"big.png"), big);
  WriteFile(dir.Native(L"small.gif"), "GIF89a");
  const std::vector<std::wstring> files = {dir.Native(L"big.png"), dir.Native(L"small.gif")};

  Child plain = StartProgram(cli, files);
  const Finished printed = WaitForProgram(plain);
  ASSERT_EQ(printed.status, 0u) << printed.err;

  PutOnClipboard(L"from before");
  std::vector<std::wstring> args = {L"--copy"};
  args.insert(args.end(), files.begin(), files.end());
  Child copy = StartProgram(cli, args);
  const Finished copied = WaitForProgram(copy);
  EXPECT_EQ(copied.status, 0u) << copied.err;
  EXPECT_EQ(copied.out, "");
  EXPECT_TRUE(Clipboard(CF_TEXT) == printed.out);
  EXPECT_TRUE(Clipboard(CF_UNICODETEXT) == printed.out);

  // A FILE that fails: status 1, the clipboard untouched.
  PutOnClipboard(L"from before");
  Child failed = StartProgram(cli, {L"--copy", dir.Native(L"small.gif"), dir.Native(L"no.png")});
  EXPECT_EQ(WaitForProgram(failed).status, 1u);
  EXPECT_EQ(Clipboard(CF_UNICODETEXT), "from before");
}

// A text beyond ASCII (a rule named after 图片.gif): CF_UNICODETEXT holds its UTF-16, and CF_TEXT
// the same text in the ANSI code page, as programs that read CF_TEXT take it, never its UTF-8
// bytes. The program's code page is this test's: both come from the locale Wine runs in, which
// the suite's second run makes Chinese (VELLUMIX_EXPECT_ACP=936), where 图片 is CD BC C6 AC.
TEST(CliCopy, TheTextFormatIsInTheAnsiCodePage) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  wchar_t expect_acp[16] = {};
  if (GetEnvironmentVariableW(L"VELLUMIX_EXPECT_ACP", expect_acp, 16) > 0) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::wcstoul(expect_acp, nullptr, 10)))
        << "the locale did not reach Wine";
  }
  ScratchDir dir;
  WriteFile(dir.Native(L"图片.gif"), "GIF89a");
  const Finished printed = RunProgram(cli, {L"--class", dir.Native(L"图片.gif")});
  ASSERT_EQ(printed.status, 0u) << printed.err;
  std::wstring wide(printed.out.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_UTF8, MB_ERR_INVALID_CHARS, printed.out.data(), static_cast<int>(printed.out.size()),
      wide.data(), static_cast<int>(wide.size()))));
  ASSERT_EQ(wide.substr(0, 3), L".图片");
  std::string ansi(wide.size() * 4, '\0');
  ansi.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                          static_cast<int>(ansi.size()), nullptr, nullptr)));

  PutOnClipboard(L"from before");
  const Finished copied = RunProgram(cli, {L"--copy", L"--class", dir.Native(L"图片.gif")});
  EXPECT_EQ(copied.status, 0u) << copied.err;
  EXPECT_TRUE(ClipboardWide() == wide);
  const std::string text = Clipboard(CF_TEXT);
  EXPECT_EQ(text, ansi);
  EXPECT_NE(text.substr(0, 7), printed.out.substr(0, 7)) << "the UTF-8 bytes";
  if (GetACP() == 936) {
    EXPECT_EQ(text.substr(0, 5), ".\xcd\xbc\xc6\xac");
  }
}

// Another window holds the clipboard open when the program comes to put its text there: held
// for less than the program waits (platform::kClipboardWaitMs, counted from the program's
// first try, which comes after this test's hold began), the copy goes through; held for far
// longer, the program says the clipboard cannot be used, exits 1 and leaves it as it was.
TEST(CliCopy, AClipboardHeldOpenIsWaitedForAWhile) {
  const std::wstring cli = ProgramNamed(L"VELLUMIX_CLI_EXE");
  ASSERT_FALSE(cli.empty()) << "VELLUMIX_CLI_EXE names no program";
  ScratchDir dir;
  WriteFile(dir.Native(L"small.gif"), "GIF89a");
  const struct {
    DWORD held_ms;
    DWORD status;
    std::string clipboard;
    std::string said;  // how standard error begins; empty: nothing said
  } cases[] = {{300, 0, "data:image/gif;base64,R0lGODlh\n", ""},
               {3000, 1, "from before", "vellumix-cli: cannot use the clipboard: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held_ms);
    PutOnClipboard(L"from before");
    Finished copied;
    {
      ClipboardHolder holder(c.held_ms);
      ASSERT_TRUE(holder.held());
      copied = RunProgram(cli, {L"--copy", dir.Native(L"small.gif")});
    }
    EXPECT_EQ(copied.status, c.status) << copied.err;
    EXPECT_EQ(copied.err.substr(0, c.said.size()), c.said) << copied.err;
    EXPECT_EQ(copied.err.empty(), c.said.empty()) << copied.err;
    EXPECT_EQ(Clipboard(CF_UNICODETEXT), c.clipboard);
  }
}

}  // namespace
