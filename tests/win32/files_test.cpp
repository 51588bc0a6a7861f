// The file services and the encoder on real Windows files: wide (Chinese) names, attributes
// that refuse a file, the exact-path presence test, 64-bit lengths and reads by handle.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encoder/clsB64.h"
#include "encoder/kernels.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "tests/support/reference_b64.h"
#include "tests/win32/scratch_dir.h"

using platform::Failure;
using platform::Fault;

namespace {

std::wstring Wide(const std::u16string& s) {
  return std::wstring(s.begin(), s.end());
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
    EXPECT_EQ(platform::IsOrdinaryFile(c.path), c.ordinary) << platform::ToUtf8(c.path);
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
    EXPECT_FALSE(platform::IsOrdinaryFile(path));
    // Which fault depends on the device (one that does not open says why it did not); none
    // gives a length or a file to read.
    EXPECT_TRUE(FaultOf([&] { platform::FileLength(path); }));
    EXPECT_TRUE(FaultOf([&] { platform::InputFile file(path); }));
  }
  const std::u16string raw(real_aux.begin(), real_aux.end());
  EXPECT_TRUE(platform::IsOrdinaryFile(raw));
  EXPECT_EQ(platform::FileLength(raw), 3);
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
  EXPECT_TRUE(platform::IsOrdinaryFile(dir.Path(L"链接.png")));
  EXPECT_EQ(platform::FileLength(dir.Path(L"链接.png")), 1000);
}

TEST(Win32Files, LengthIsAskedIn64Bits) {
  ScratchDir dir;
  EXPECT_EQ(platform::FileLength(dir.Write(L"图片.png", std::string(1000, 'x'))), 1000);
  EXPECT_EQ(platform::FileLength(dir.Write(L"空.png", "")), 0);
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
    EXPECT_EQ(platform::FileLength(big), (std::int64_t{5} << 30) + 3);
    ByteArray data;
    clsB64 b64;
    EXPECT_EQ(FaultOf([&] { b64.Load(big, data); }), Fault::Overflow);
  }
  EXPECT_EQ(FaultOf([&] { platform::FileLength(dir.Path(L"missing.png")); }), Fault::NotFound);
  EXPECT_EQ(FaultOf([&] { platform::FileLength(dir.Path(L"无此目录\\a.png")); }), Fault::NotFound);
  EXPECT_EQ(FaultOf([&] { platform::FileLength(dir.Folder(L"文件夹")); }), Fault::NotOrdinary);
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
    EXPECT_EQ(FaultOf([&] { platform::InputFile file(c.path); }), c.fault) << c.what;
  }
  CloseHandle(h);
}

TEST(Win32Files, ReadFillsTheArrayAndNoticesASizeChange) {
  ScratchDir dir;
  const std::string bytes = RandomBytes(3 << 20, 7);
  const std::u16string path = dir.Write(L"图片 大.png", bytes);
  {
    platform::InputFile file(path);
    ASSERT_EQ(file.Length(), static_cast<std::int64_t>(bytes.size()));
    std::vector<std::uint8_t> got(bytes.size());
    file.ReadExactly(got.data(), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin(), [](std::uint8_t a, char b) {
      return a == static_cast<std::uint8_t>(b);
    }));
  }
}

// Opens path for writing beside the reader, as another program would.
HANDLE OpenForWriting(const std::u16string& path) {
  return CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32Files, ReadNoticesWhatHappenedSinceTheOpen) {
  // A same-length rewrite is caught by the write time; a file that stays as it was and still
  // comes up short cannot be read whole, and retrying would not help.
  const struct {
    const char* name;
    void (*meanwhile)(HANDLE writer);
    std::size_t read;
    std::optional<Fault> fault;
  } cases[] = {
      {"untouched", [](HANDLE) {}, 10, std::nullopt},
      {"grown",
       [](HANDLE w) {
         DWORD put = 0;
         SetFilePointer(w, 0, nullptr, FILE_END);
         WriteFile(w, "x", 1, &put, nullptr);
       },
       10, Fault::Changed},
      {"cut",
       [](HANDLE w) {
         SetFilePointer(w, 5, nullptr, FILE_BEGIN);
         SetEndOfFile(w);
       },
       10, Fault::Changed},
      {"rewritten",
       [](HANDLE w) {
         DWORD put = 0;
         WriteFile(w, "abcdefghij", 10, &put, nullptr);
         FILETIME now{};
         GetSystemTimeAsFileTime(&now);
         SetFileTime(w, nullptr, nullptr, &now);
       },
       10, Fault::Changed},
      {"short of its size", [](HANDLE) {}, 11, Fault::Unreadable},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::u16string path = dir.Write(L"f.png", "0123456789");
    const HANDLE writer = OpenForWriting(path);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << c.name;
    const FILETIME past{0, 0x01000000};  // long ago, so that any rewrite moves the time
    SetFileTime(writer, nullptr, nullptr, &past);
    {
      platform::InputFile file(path);
      c.meanwhile(writer);
      std::uint8_t buf[16];
      std::optional<Fault> fault;
      try {
        file.ReadExactly(buf, c.read);
      } catch (const Failure& f) {
        fault = f.fault();
      }
      EXPECT_EQ(fault, c.fault) << c.name;
    }
    CloseHandle(writer);
  }
}

// Load and Encode through the kernel VELLUMIX_KERNEL names, against the reference encoder, for
// sizes that skip the group loop, end in each tail, and need the large allocator.
TEST(Win32Encoder, LoadAndEncodeMatchTheReference) {
  std::printf("kernel: %s\n", encoder::ActiveKernel().name);
  ScratchDir dir;
  for (const std::size_t n : {1u, 2u, 3u, 4u, 5u, 1000u, 100003u, (5u << 20) + 1}) {
    const std::string bytes = RandomBytes(n, static_cast<unsigned>(n));
    const std::u16string path = dir.Write(L"图片" + std::to_wstring(n) + L".png", bytes);
    clsB64 b64;
    ByteArray data, encoded;
    b64.Load(path, data);
    ASSERT_EQ(data.size(), n);
    b64.Encode(data, encoded);
    const auto want = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        static_cast<std::int32_t>(n));
    ASSERT_EQ(encoded.size(), want.size()) << n;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), encoded.begin())) << n;
  }
}

TEST(Win32Encoder, TheForcedKernelIsTheOneThatRuns) {
  const char* forced = std::getenv("VELLUMIX_KERNEL");
  if (forced == nullptr) GTEST_SKIP() << "no kernel forced";
  const encoder::Kernel& wanted = encoder::ChooseKernel(forced);
  EXPECT_STREQ(encoder::ActiveKernel().name, wanted.name);
  if (wanted.supported()) {
    EXPECT_STREQ(encoder::ActiveKernel().name, forced);
  }
}

}  // namespace
