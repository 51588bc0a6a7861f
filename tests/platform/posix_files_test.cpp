// What only POSIX files have, through the file services: FIFOs, devices, links, dot files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "encoder/clsB64.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

using platform::Failure;
using platform::Fault;

namespace {

// An ordinary file here is a regular one, reached directly or through a link, whose name does not
// start with a dot.
TEST(PosixFiles, OnlyOrdinaryFilesByTheirExactName) {
  TempDir dir;
  dir.Write("a.png", "x");
  // A real file with '?' in its name, so the character must be matched literally rather than as a
  // pattern.
  dir.Write("a?.png", "x");
  dir.Write(".hidden.png", "x");
  std::filesystem::create_symlink(dir.path() / "a.png", dir.path() / "link.png");
  // A link is judged by what it leads to: this one ends at a device and is refused, while link.png
  // passes.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.png");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.png").c_str(), 0644), 0);
  const struct {
    const char* name;
    bool ordinary;
  } cases[] = {
      {"a?.png", true},       {"link.png", true},  {"A.png", false},  // names keep their case
      {".hidden.png", false}, {"zero.png", false}, {"fifo.png", false}, {"a.png/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsOrdinaryFile(dir.At(c.name)), c.ordinary) << c.name;
  }
  EXPECT_FALSE(platform::IsOrdinaryFile(platform::Path::FromNative("/dev/zero")));
}

TEST(PosixFiles, LoadRefusesADeviceAtOnce) {
  clsB64 b64;
  ByteArray out;
  try {
    b64.Load(platform::Path::FromNative("/dev/zero"), out);
    // Reached only if Load returns without throwing, which would otherwise go unnoticed.
    ADD_FAILURE() << "read /dev/zero";
  } catch (const Failure& f) {
    EXPECT_EQ(f.fault(), Fault::NotOrdinary);
  }
  // /dev/zero never ends, so an output under 1 MiB shows that the refusal did not come after a
  // long read.
  EXPECT_LT(out.size(), 1u << 20);
}

}  // namespace
