// Generate on what only POSIX files have: FIFOs, devices, dot files, names that are not UTF-8,
// names with a trailing space, and permissions seen as another user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "convert/messages.h"
#include "generate/generate.h"
#include "generate/modBase64.h"
#include "tests/support/generate_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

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

// Generate on the path text refuses it as it refuses a missing file, and leaves the box alone.
void ExpectRefused(const std::u16string& path_text) {
  Recorder host(path_text);
  generate::Run(host);
  EXPECT_EQ(host.calls, kSelectFile);
  EXPECT_EQ(host.message, convert::Chinese(convert::Message::SelectImageFile));
  EXPECT_EQ(host.result, u"(untouched)");
}

// What is no ordinary file is refused by the presence test, before anything is opened (a FIFO
// opened for reading would wait for a writer).
TEST_F(PosixGenerateTest, WhatIsNoOrdinaryFileIsRefused) {
  for (const std::u16string& path_text :
       {P(".secret.png"), P("zero.png"), P("pipe.png"), std::u16string(u"/dev/zero")}) {
    SCOPED_TRACE(Utf8(path_text));
    ExpectRefused(path_text);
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
  dir_.Write("new\nline.png", "a name with a newline");
  for (const char* name : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(name)));
    Recorder host(P(name));
    generate::Run(host);
    EXPECT_EQ(host.calls, kDone);
    EXPECT_EQ(Utf8(host.result),
              "data:image/png;base64," + Base64(std::string("bytes of ") + name));
  }
  Recorder newline(P("new\nline.png"));
  generate::Run(newline);
  EXPECT_EQ(Utf8(newline.result), "data:image/png;base64," + Base64("a name with a newline"));
  // Texts no file name decodes to, as a text box can hold them. Each has a neighbour above that
  // a lossy encoder would have opened instead (U+FFFD, the encoded surrogate, U+00E9).
  const std::u16string dir = P("");
  const std::u16string refused[] = {
      dir + u"\xd800.png", dir + u"\xdcc3\xdca9.png", dir + u"\xdcef\xdcbf\xdcbd.png",
      P("\xfe.png"),  // escapes properly, but there is no such file
  };
  for (const std::u16string& path_text : refused) {
    SCOPED_TRACE(Utf8(path_text));
    ExpectRefused(path_text);
  }
}

// The name tested is the name read. Typed spaces around a name are dropped when the text as
// entered names no file; a file whose name really ends in a space (as a drop or the command
// line hands it over) is that file, not its neighbour without the space.
TEST_F(PosixGenerateTest, TheNameTestedIsTheNameRead) {
  dir_.Write("spaced.png ", "the file with a space");
  dir_.Write("spaced.png", "its neighbour");
  const struct {
    std::u16string path_text;
    std::string bytes;
  } cases[] = {
      {P("photo.JPG") + u" ", "abcd"},  // no "photo.JPG ": the typed space goes
      {u"  " + P("photo.JPG"), "abcd"},
      {P("spaced.png") + u" ", "the file with a space"},
      {P("spaced.png"), "its neighbour"},
      {u" " + P("spaced.png") + u" ", "its neighbour"},  // no such name as entered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.path_text));
    Recorder host(c.path_text);
    generate::Run(host);
    EXPECT_EQ(host.calls, kDone);
    EXPECT_EQ(Utf8(host.result).substr(Utf8(host.result).find(',') + 1), Base64(c.bytes));
  }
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
                    host.message == convert::Chinese(convert::MessageFor(platform::Fault::Denied));
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the denied file was not reported as denied";
}

}  // namespace
