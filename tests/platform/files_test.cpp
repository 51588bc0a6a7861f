// The file services' behaviour that is the same on every system, on real files: the presence
// test takes a path as an exact name, and a read notices what happened to the file since it was
// opened. Run in both builds; what only one system has is in posix_ and win32_files_test.cpp.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "tests/support/temp_dir.h"

using platform::Failure;
using platform::Fault;

namespace {

TEST(FileServices, OrdinaryFilesByTheirExactName) {
  TempDir dir;
  dir.Write("a.png", "x");
  dir.Write("图片.png", "x");
  dir.Write("dotted.dir/b.png", "x");
  std::filesystem::create_directories(dir.path() / "folder.png");
  const struct {
    const char* name;
    bool ordinary;
  } cases[] = {
      {"a.png", true},       {"图片.png", true},     {"dotted.dir/b.png", true},
      {"*.png", false},      {"?.png", false},       {"图*", false},
      {"folder.png", false}, {"missing.png", false}, {"missing.dir/b.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsOrdinaryFile(dir.At(c.name)), c.ordinary) << c.name;
  }
  EXPECT_FALSE(platform::IsOrdinaryFile(platform::Path()));
  // A NUL ends the name for the system: "a.png\0x" must not be taken for a.png.
  platform::Path::Native with_nul = dir.At("a.png").native();
  with_nul += platform::Path::Native::value_type('\0');
  with_nul += platform::Path::Native::value_type('x');
  EXPECT_FALSE(platform::IsOrdinaryFile(platform::Path::FromNative(with_nul)));
}

TEST(InputFile, ReadsTheFileWholeAndAsItWasOpened) {
  // What happens to the file between the open and the read, and what the read must then say.
  // A same-length rewrite is caught by its times; a file that stays as it was but holds less
  // than it reports (as /sys and /proc files do) is unreadable, not changed: retrying can't help.
  using std::filesystem::path;
  const struct {
    const char* name;
    void (*meanwhile)(const path& p);
    std::size_t read;
    std::optional<Fault> fault;
  } cases[] = {
      {"untouched", [](const path&) {}, 10, std::nullopt},
      {"grown", [](const path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "x"; },
       10, Fault::Changed},
      {"cut", [](const path& p) { std::filesystem::resize_file(p, 5); }, 10, Fault::Changed},
      {"rewritten", [](const path& p) { std::ofstream(p, std::ios::binary) << "abcdefghij"; }, 10,
       Fault::Changed},
      {"short of its size", [](const path&) {}, 11, Fault::Unreadable},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const path p = dir.Write("图 f.png", "0123456789");
    // Long ago, so that any rewrite now moves the write time.
    std::filesystem::last_write_time(
        p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3650));
    platform::InputFile file(dir.At("图 f.png"));
    EXPECT_EQ(file.Length(), 10) << c.name;
    c.meanwhile(p);
    std::uint8_t buf[16];
    std::optional<Fault> fault;
    try {
      file.ReadExactly(buf, c.read);
    } catch (const Failure& f) {
      fault = f.fault();
    }
    EXPECT_EQ(fault, c.fault) << c.name;
    if (!c.fault) {
      EXPECT_EQ(std::string(buf, buf + 10), "0123456789");
    }
  }
}

}  // namespace
