// What -o does to what it replaces on POSIX systems, through ReplacementFile on real files: the
// mode and owner stay, names of any length fit, links and FIFOs and folders come to no harm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output.h"
#include "tests/support/temp_dir.h"

using platform::Path;
using platform::ReplacementFile;

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces (or writes) target with text through a ReplacementFile; true when every step worked.
bool Replace(const Path& target, std::string_view text) {
  ReplacementFile file(target);
  if (!file.Create()) {
    ADD_FAILURE() << "Create: " << file.ErrorText();
    return false;
  }
  platform::StdOut out(file.handle());
  if (!out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return false;
  return file.Commit();
}

// The folder's names, hidden ones too, one per line in order.
std::string Listing(const std::filesystem::path& folder) {
  std::string names;
  std::vector<std::string> all;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    all.push_back(e.path().filename());
  std::sort(all.begin(), all.end());
  for (const auto& n : all) names += n + "\n";
  return names;
}

struct stat Stat(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

TEST(PosixOutput, TheReplacementKeepsTheTargetsModeAndANewTargetGetsANewFilesMode) {
  TempDir dir;
  for (const mode_t mode : {0600, 0640, 0755, 0444, 01644}) {
    const auto p = dir.Write("out.uri", "old");
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    ASSERT_TRUE(Replace(dir.At("out.uri"), "new"));
    EXPECT_EQ(Read(p), "new");
    EXPECT_EQ(Stat(p).st_mode & 07777, mode) << std::oct << mode;
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(Replace(dir.At("fresh.uri"), "new"));
  EXPECT_EQ(Stat(dir.Native("fresh.uri")).st_mode & 07777, 0666 & ~mask);
}

TEST(PosixOutput, TheReplacementKeepsTheTargetsOwnerWhereTheSystemAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  TempDir dir;
  const auto p = dir.Write("out.uri", "old");
  ASSERT_EQ(::chown(p.c_str(), 12345, 23456), 0);
  ASSERT_TRUE(Replace(dir.At("out.uri"), "new"));
  EXPECT_EQ(Stat(p).st_uid, 12345u);
  EXPECT_EQ(Stat(p).st_gid, 23456u);
}

// Whatever the target's name, up to the longest a file system takes, the temporary's fits too,
// and the target is replaced with nothing left beside it; a name is never cut inside a character.
TEST(PosixOutput, ATemporaryNameFitsWheneverTheTargetsDoes) {
  const std::string chinese = "图";  // three bytes
  const std::string names[] = {
      std::string(1, 'a'),
      std::string(242, 'a'),
      std::string(243, 'a'),
      std::string(255, 'a'),
      std::string(237, 'a') + chinese + chinese + "12345678.uri",  // 255 bytes
      std::string(241, 'a') + chinese + "x",                       // the cut falls inside 图
  };
  for (const std::string& name : names) {
    TempDir dir;
    const Path target = dir.At(name);
    const std::string temporary = platform::TemporaryNameBeside(target, 0).FileName().native();
    EXPECT_LE(temporary.size(), platform::kLongestFileName) << name;
    // What is kept of the target's name is a start of it that ends between two characters.
    const std::string kept = temporary.substr(1, temporary.size() - 13);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << name;
    EXPECT_TRUE(kept.size() == name.size() ||
                (static_cast<unsigned char>(name[kept.size()]) & 0xC0) != 0x80)
        << name;
    dir.Write(name, "old");
    ASSERT_TRUE(Replace(target, "new")) << name.size();
    EXPECT_EQ(Read(dir.Native(name)), "new");
    EXPECT_EQ(Listing(dir.path()), name + "\n");
  }
}

// A link is followed: the file it leads to is replaced and the link stays, whether it names the
// file directly, through another link or a relative path, or names a file not made yet.
TEST(PosixOutput, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  TempDir dir;
  dir.Write("real/out.uri", "old");
  std::filesystem::create_directory(dir.Native("links"));
  const struct {
    const char* link;
    const char* leads_to;  // as the link holds it
    const char* file;      // the file replaced, under the folder
  } cases[] = {
      {"links/absolute", nullptr, "real/out.uri"},
      {"links/relative", "../real/out.uri", "real/out.uri"},
      {"links/twice", "relative", "real/out.uri"},
      {"links/dangling", "../real/new.uri", "real/new.uri"},
  };
  for (const auto& c : cases) {
    const std::string text = c.leads_to ? c.leads_to : dir.Native(c.file).string();
    std::filesystem::create_symlink(text, dir.Native(c.link));
    ASSERT_TRUE(Replace(dir.At(c.link), std::string("new via ") + c.link)) << c.link;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Native(c.link))) << c.link;
    EXPECT_EQ(std::filesystem::read_symlink(dir.Native(c.link)).string(), text) << c.link;
    EXPECT_EQ(Read(dir.Native(c.file)), std::string("new via ") + c.link) << c.link;
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.Native(c.file))));
  }
  EXPECT_EQ(Listing(dir.Native("real")), "new.uri\nout.uri\n");
}

// A hard link is broken: the name given gets the new file, every other name keeps the old one.
TEST(PosixOutput, AHardLinkedTargetLeavesTheOtherNamesTheOldText) {
  TempDir dir;
  const auto p = dir.Write("out.uri", "old");
  ASSERT_EQ(::link(p.c_str(), dir.Native("other.uri").c_str()), 0);
  ASSERT_TRUE(Replace(dir.At("out.uri"), "new"));
  EXPECT_EQ(Read(p), "new");
  EXPECT_EQ(Read(dir.Native("other.uri")), "old");
  EXPECT_EQ(Stat(p).st_nlink, 1u);
  EXPECT_EQ(Stat(dir.Native("other.uri")).st_nlink, 1u);
}

// A FIFO is written as it is, and stays a FIFO; a folder is refused at once and left alone.
TEST(PosixOutput, WhatIsNoRegularFileIsWrittenAsItIsOrRefused) {
  TempDir dir;
  const auto fifo = dir.Native("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never waits: opened for reading and writing, so opening it blocks nobody.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    ReplacementFile file(dir.At("fifo"));
    ASSERT_TRUE(file.Create()) << file.ErrorText();
    EXPECT_TRUE(file.in_place());
    platform::StdOut out(file.handle());
    ASSERT_TRUE(out.Write(reinterpret_cast<const std::uint8_t*>("through"), 7));
    EXPECT_TRUE(file.Commit()) << file.ErrorText();
  }
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string_view(got), "through");
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));

  dir.Write("folder/inside", "kept");
  ReplacementFile file(dir.At("folder"));
  EXPECT_FALSE(file.Create());
  EXPECT_TRUE(file.in_place());
  EXPECT_EQ(Read(dir.Native("folder/inside")), "kept");
  EXPECT_EQ(Listing(dir.path()), "fifo\nfolder\n");
}

}  // namespace
