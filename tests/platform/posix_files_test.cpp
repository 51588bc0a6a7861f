// What only POSIX files have, through the file services and through Generate: FIFOs, devices,
// links, dot files, names that are not UTF-8, names with a trailing space, and permissions
// seen as another user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "encoder/clsB64.h"
#include "generate/generate.h"
#include "generate/modBase64.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "tests/support/generate_recorder.h"
#include "tests/support/temp_dir.h"

using platform::Failure;
using platform::Fault;

namespace {

TEST(PosixFiles, OnlyOrdinaryFilesByTheirExactName) {
  TempDir dir;
  dir.Write("a.png", "x");
  dir.Write("a?.png", "x");
  dir.Write(".hidden.png", "x");
  std::filesystem::create_symlink(dir.path() / "a.png", dir.path() / "link.png");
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
    EXPECT_EQ(platform::IsOrdinaryFile(dir.U16(c.name)), c.ordinary) << c.name;
  }
  EXPECT_FALSE(platform::IsOrdinaryFile(u"/dev/zero"));
}

TEST(PosixFiles, LoadRefusesADeviceAtOnce) {
  clsB64 b64;
  ByteArray out;
  try {
    b64.Load(u"/dev/zero", out);
    ADD_FAILURE() << "read /dev/zero";
  } catch (const Failure& f) {
    EXPECT_EQ(f.fault(), Fault::NotOrdinary);
  }
  EXPECT_LT(out.size(), 1u << 20);
}

class PosixGenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("photo.JPG", "abcd");
    dir_.Write(".secret.png", "x");
    std::filesystem::create_symlink("/dev/zero", dir_.path() / "zero.png");
    ::mkfifo((dir_.path() / "pipe.png").c_str(), 0644);
  }
  std::u16string P(std::string_view name) { return dir_.U16(name); }

  TempDir dir_;
};

// What is no ordinary file is refused by the presence test, before anything is opened (a FIFO
// opened for reading would wait for a writer).
TEST_F(PosixGenerateTest, WhatIsNoOrdinaryFileIsRefused) {
  for (const std::u16string& path_text :
       {P(".secret.png"), P("zero.png"), P("pipe.png"), std::u16string(u"/dev/zero")}) {
    SCOPED_TRACE(Utf8(path_text));
    Recorder host(path_text);
    generate::Run(host);
    EXPECT_EQ(host.calls, kSelectFile);
    EXPECT_EQ(host.message, generate::kSelectImageFile);
    EXPECT_EQ(host.result, u"(untouched)");
  }
}

// File names that are not valid UTF-8, side by side with the names a lossy decoder would turn
// them into: each path text reads its own file's bytes, or is refused, never another file.
TEST_F(PosixGenerateTest, HostileNamesReachTheirOwnFileOrNone) {
  const char* const names[] = {
      "\xff.png",              // a byte that starts no character
      "\xef\xbf\xbd.png",      // U+FFFD, what \xff used to become
      "\xc0\xaf.png",          // '/' in an overlong form
      "\xe4\xb8.png",          // a character cut short
      "\xed\xa0\x80.png",      // an encoded lone surrogate
      "\xf0\x9f\x98\x80.png",  // a character beyond the BMP
      "\xc3\xa9.png",          // U+00E9
  };
  for (const char* name : names) dir_.Write(name, std::string("bytes of ") + name);
  for (const char* name : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(name)));
    Recorder host(P(name));
    generate::Run(host);
    EXPECT_EQ(host.calls, kDone);
    EXPECT_EQ(Utf8(host.result),
              "data:image/png;base64," + Base64(std::string("bytes of ") + name));
  }
  // Texts no file name decodes to, as a text box can hold them. Each has a neighbour above that
  // a lossy encoder would have opened instead (U+FFFD, the encoded surrogate, U+00E9).
  const std::u16string dir = P("");
  const std::u16string refused[] = {
      dir + u"\xd800.png", dir + u"\xdcc3\xdca9.png", dir + u"\xdcef\xdcbf\xdcbd.png",
      P("\xfe.png"),  // escapes properly, but there is no such file
  };
  for (const std::u16string& path_text : refused) {
    SCOPED_TRACE(Utf8(path_text));
    Recorder host(path_text);
    generate::Run(host);
    EXPECT_EQ(host.calls, kSelectFile);
    EXPECT_EQ(host.message, generate::kSelectImageFile);
    EXPECT_EQ(host.result, u"(untouched)");
    EXPECT_THROW(platform::InputFile{path_text}, platform::Failure);
  }
}

TEST_F(PosixGenerateTest, TrailingSpacesNameTheFileWithoutThem) {
  // "photo.JPG " is read as "photo.JPG", the file that was tested, not a file with a space.
  dir_.Write("photo.JPG ", "a different file");
  Recorder host(P("photo.JPG") + u" ");
  generate::Run(host);
  EXPECT_EQ(Utf8(host.result), "data:image/jpg;base64," + Base64("abcd"));
}

TEST_F(PosixGenerateTest, ADeniedFileIsReportedAndNothingIsLeftHalfDone) {
  const auto secret = dir_.Write("denied.png", "top secret");
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  const std::u16string path = P("denied.png");
  // Root reads anything, so the run happens in a child that gives up root first.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    Recorder host(path);
    generate::Run(host);
    const bool ok = host.calls == kFailed && host.result.empty() &&
                    host.message == generate::FailureMessage(platform::Fault::Denied) &&
                    modBase64::pbFileData.empty();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the denied file was not reported as denied";
}

}  // namespace
