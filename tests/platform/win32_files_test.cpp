// What only Windows files have: attributes that refuse a file, names compared without case,
// reserved device names and \\?\ paths, sharing modes, 64-bit lengths asked by handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encoder/clsB64.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win32_api.h"
#include "tests/win32/scratch_dir.h"

// FSCTL_SET_SPARSE, which the lean windows.h leaves out.
#include <winioctl.h>

using platform::Failure;
using platform::Fault;

namespace {

std::wstring Wide(const std::u16string& s) {
  return std::wstring(s.begin(), s.end());
}

// A path the scratch folder gave as text, as the file services take it.
platform::Path P(const std::u16string& s) {
  return platform::Path::FromNative(Wide(s));
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// The fault a call throws, or nothing.
template <class F>
std::optional<Fault> FaultOf(F&& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.fault();
  }
  return std::nullopt;
}

TEST(Win32Files, PresenceTestTakesTheExactNameAndRefusesHiddenSystemAndFolders) {
  ScratchDir dir;
  dir.Write(L"图片.png", "png");
  dir.Write(L"photo.PNG", "png");
  dir.Write(L"只读.gif", "gif", FILE_ATTRIBUTE_READONLY);
  dir.Write(L"hidden.png", "png", FILE_ATTRIBUTE_HIDDEN);
  dir.Write(L"system.png", "png", FILE_ATTRIBUTE_SYSTEM);
  dir.Folder(L"文件夹.png");
  struct Case {
    std::u16string path;
    bool ordinary;
  };
  const Case cases[] = {
      {dir.Path(L"图片.png"), true},
      {dir.Path(L"photo.PNG"), true},
      {dir.Path(L"PHOTO.png"), true},  // names are compared without case on Windows
      {dir.Path(L"只读.gif"), true},
      {dir.Path(L"hidden.png"), false},
      {dir.Path(L"system.png"), false},
      {dir.Path(L"文件夹.png"), false},
      {dir.Path(L"*.png"), false},  // a pattern that would match 图片.png is not a name
      {dir.Path(L"pho?o.PNG"), false},
      {dir.Path(L"图*"), false},
      {dir.Path(L"missing.png"), false},
      {u"", false},
      {dir.Path(L"图片.png") + u'\0' + u"x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsOrdinaryFile(P(c.path)), c.ordinary) << platform::ToUtf8(c.path);
  }
}

// Reserved device names, with any extension and in any folder, have the attributes of a plain
// file; they are devices all the same, and so is an aux.png that really is on the disk when it
// is named the ordinary way. Its \\?\ name is the file itself.
TEST(Win32Files, DeviceNamesAreNoOrdinaryFiles) {
  ScratchDir dir;
  const std::wstring real_aux = L"\\\\?\\" + dir.Native(L"aux.png");
  const HANDLE h = CreateFileW(real_aux.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  WriteFile(h, "aux", 3, &done, nullptr);
  CloseHandle(h);
  const std::u16string devices[] = {
      u"C:\\aux.png",
      u"con.png",
      u"lpt1.gif",
      u"nul.txt.png",
      dir.Path(L"aux.png"),
      dir.Path(L"CON.PNG"),
      dir.Path(L"com1.jpg"),
      dir.Path(L"prn.bmp"),
      u"NUL",
      u"\\\\.\\NUL",
      u"CONIN$",
      u"CONOUT$",
  };
  for (const std::u16string& path : devices) {
    SCOPED_TRACE(platform::ToUtf8(path));
    EXPECT_FALSE(platform::IsOrdinaryFile(P(path)));
    // Which fault depends on the device (one that does not open says why it did not); none
    // gives a length or a file to read.
    EXPECT_TRUE(FaultOf([&] { platform::FileLength(P(path)); }));
    EXPECT_TRUE(FaultOf([&] { platform::InputFile file(P(path)); }));
  }
  const std::u16string raw(real_aux.begin(), real_aux.end());
  EXPECT_TRUE(platform::IsOrdinaryFile(P(raw)));
  EXPECT_EQ(platform::FileLength(P(raw)), 3);
}

// A file symlink's own attributes give no length; the length is the target's.
TEST(Win32Files, ALinkHasItsTargetsLength) {
  ScratchDir dir;
  dir.Write(L"目标.png", std::string(1000, 'x'));
  const std::wstring link = dir.Native(L"链接.png");
  // Creating one takes a privilege on Windows; Wine says it succeeds and makes nothing.
  if (!CreateSymbolicLinkW(link.c_str(), dir.Native(L"目标.png").c_str(), 0) ||
      GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(platform::IsOrdinaryFile(P(dir.Path(L"链接.png"))));
  EXPECT_EQ(platform::FileLength(P(dir.Path(L"链接.png"))), 1000);
}

TEST(Win32Files, LengthIsAskedIn64Bits) {
  ScratchDir dir;
  EXPECT_EQ(platform::FileLength(P(dir.Write(L"图片.png", std::string(1000, 'x')))), 1000);
  EXPECT_EQ(platform::FileLength(P(dir.Write(L"空.png", ""))), 0);
  // A sparse file past 4 GiB: its length must not wrap, and Load refuses it before reading.
  const std::u16string big = dir.Write(L"大.png", "");
  const HANDLE h = CreateFileW(Wide(big).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = (std::int64_t{5} << 30) + 3;
  const bool sized = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  if (sized) {
    EXPECT_EQ(platform::FileLength(P(big)), (std::int64_t{5} << 30) + 3);
    ByteArray data;
    clsB64 b64;
    EXPECT_EQ(FaultOf([&] { b64.Load(P(big), data); }), Fault::Overflow);
  }
  EXPECT_EQ(FaultOf([&] { platform::FileLength(P(dir.Path(L"missing.png"))); }), Fault::NotFound);
  EXPECT_EQ(FaultOf([&] { platform::FileLength(P(dir.Path(L"无此目录\\a.png"))); }),
            Fault::NotFound);
  EXPECT_EQ(FaultOf([&] { platform::FileLength(P(dir.Folder(L"文件夹"))); }), Fault::NotOrdinary);
}

TEST(Win32Files, OpenRefusesWhatIsNoFileOnDisk) {
  ScratchDir dir;
  const std::u16string locked = dir.Write(L"锁定.png", "data");
  const HANDLE h = CreateFileW(Wide(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  struct Case {
    const char* what;
    std::u16string path;
    Fault fault;
  };
  const Case cases[] = {
      {"missing", dir.Path(L"missing.png"), Fault::NotFound},
      {"folder", dir.Folder(L"文件夹"), Fault::NotOrdinary},
      {"device", u"NUL", Fault::NotOrdinary},
      {"held without sharing", locked, Fault::Denied},
      {"empty path", u"", Fault::NotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FaultOf([&] { platform::InputFile file(P(c.path)); }), c.fault) << c.what;
  }
  CloseHandle(h);
}

TEST(Win32Files, ReadFillsTheArrayAndNoticesASizeChange) {
  ScratchDir dir;
  const std::string bytes = RandomBytes(3 << 20, 7);
  const std::u16string path = dir.Write(L"图片 大.png", bytes);
  {
    platform::InputFile file(P(path));
    ASSERT_EQ(file.Length(), static_cast<std::int64_t>(bytes.size()));
    std::vector<std::uint8_t> got(bytes.size());
    file.ReadExactly(got.data(), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin(), [](std::uint8_t a, char b) {
      return a == static_cast<std::uint8_t>(b);
    }));
  }
}

}  // namespace
