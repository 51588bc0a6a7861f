// The Generate command over real files, seen through what it asks of the window.
#include "generate/generate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "generate/modBase64.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

namespace {

// Keeps, in order, every call Generate makes on the window.
class Recorder final : public generate::Host {
 public:
  explicit Recorder(std::u16string path_text) : path_text_(std::move(path_text)) {}
  std::u16string PathText() override { return path_text_; }
  void SetResultText(const platform::SharedBytes& text) override {
    result = std::u16string(text.begin(), text.end());
    shown = text;  // held as the result box holds it
    calls.push_back(result.empty() ? "clear" : "result");
  }
  void ShowMessage(std::u16string_view text) override {
    message = text;
    in_use_at_message = platform::LargeInUse();
    calls.push_back("message");
  }
  void FocusPath() override { calls.push_back("focus"); }

  std::vector<std::string> calls;
  std::u16string result = u"(untouched)";
  std::u16string message;
  platform::SharedBytes shown;
  std::size_t in_use_at_message = 0;

 private:
  std::u16string path_text_;
};

std::string Utf8(std::u16string_view s) {
  return platform::ToUtf8(s);
}

std::string Base64(std::string_view bytes) {
  const auto v = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::int32_t>(bytes.size()));
  return std::string(v.begin(), v.end());
}

using Calls = std::vector<std::string>;
const Calls kSelectFile{"message", "focus"};
const Calls kUnknown{"message"};
const Calls kDone{"clear", "result"};
const Calls kFailed{"clear", "message"};

class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("photo.png", jpeg_);  // JPEG bytes behind a .png name: the name decides
    dir_.Write("photo.JPG", "abcd");
    dir_.Write("a b.tiff", "x");
    dir_.Write("pics.old/photo", "x");
    dir_.Write("photo.", "x");
    dir_.Write(".secret.png", "x");
    dir_.Write("empty.gif", "");
    dir_.Write("图片.bmp", "中文");
    std::filesystem::create_directories(dir_.path() / "folder.png");
    std::filesystem::create_symlink("/dev/zero", dir_.path() / "zero.png");
    ASSERT_EQ(::mkfifo((dir_.path() / "pipe.png").c_str(), 0644), 0);
    const auto big = dir_.Write("big.png", "");
    // One byte over the size limit, as a sparse file: nothing of it is written.
    ASSERT_EQ(::truncate(big.c_str(), clsB64::kMaxInput + 1LL), 0);
  }
  std::u16string P(std::string_view name) { return dir_.U16(name); }

  TempDir dir_;
  const std::string jpeg_ = std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
};

TEST_F(GenerateTest, PathTable) {
  const std::u16string before = u"(untouched)";
  const struct {
    std::u16string path_text;
    Calls calls;
    std::string result;  // expected result text, when Generate got that far
    std::u16string_view message;
  } cases[] = {
      {P("photo.png"), kDone, "data:image/png;base64," + Base64(jpeg_), {}},
      {P("photo.JPG"), kDone, "data:image/jpg;base64," + Base64("abcd"), {}},
      {u"  " + P("photo.JPG") + u"  ", kDone, "data:image/jpg;base64," + Base64("abcd"), {}},
      {P("a b.tiff"), kDone, "data:image/tiff;base64," + Base64("x"), {}},
      {P("图片.bmp"), kDone, "data:image/bmp;base64," + Base64("中文"), {}},
      {u"", kSelectFile, "", generate::kSelectImageFile},
      {u"   a.gi   ", kSelectFile, "", generate::kSelectImageFile},
      {P("missing.png"), kSelectFile, "", generate::kSelectImageFile},
      {P("folder.png"), kSelectFile, "", generate::kSelectImageFile},
      {P(".secret.png"), kSelectFile, "", generate::kSelectImageFile},
      {P("zero.png"), kSelectFile, "", generate::kSelectImageFile},
      {P("pipe.png"), kSelectFile, "", generate::kSelectImageFile},
      {P("*.png"), kSelectFile, "", generate::kSelectImageFile},
      {u"/dev/zero", kSelectFile, "", generate::kSelectImageFile},
      {P("pics.old/photo"), kUnknown, "", generate::kUnknownFormat},
      {P("photo."), kUnknown, "", generate::kUnknownFormat},
      {P("empty.gif"), kFailed, "", generate::FailureMessage(platform::Fault::Empty)},
      {P("big.png"), kFailed, "", generate::FailureMessage(platform::Fault::Overflow)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.path_text));
    Recorder host(c.path_text);
    generate::Run(host);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(host.message, c.message);
    if (c.calls == kDone) {
      EXPECT_EQ(Utf8(host.result), c.result);
    } else if (c.calls == kFailed) {
      EXPECT_EQ(host.result, u"");
      EXPECT_TRUE(modBase64::pbFileData.empty() && modBase64::pbEncoded.empty() &&
                  modBase64::strEncoded.empty() && modBase64::pbResult.empty());
    } else {
      EXPECT_EQ(host.result, before);  // a refused path leaves the result box alone
    }
  }
}

// File names that are not valid UTF-8, side by side with the names a lossy decoder would turn
// them into: each path text reads its own file's bytes, or is refused, never another file.
TEST_F(GenerateTest, HostileNamesReachTheirOwnFileOrNone) {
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

TEST_F(GenerateTest, AFiveCharacterPathPassesTheLengthTest) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  dir_.Write("a.gif", "GIF89a");
  Recorder five(u"a.gif");
  generate::Run(five);
  Recorder four(u"a.gi");
  generate::Run(four);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(five.calls, kDone);
  EXPECT_EQ(Utf8(five.result), "data:image/gif;base64,R0lGODlh");
  EXPECT_EQ(four.calls, kSelectFile);
}

TEST_F(GenerateTest, TrailingSpacesNameTheFileWithoutThem) {
  // "photo.JPG " is read as "photo.JPG", the file that was tested, not a file with a space.
  dir_.Write("photo.JPG ", "a different file");
  Recorder host(P("photo.JPG") + u" ");
  generate::Run(host);
  EXPECT_EQ(Utf8(host.result), "data:image/jpg;base64," + Base64("abcd"));
}

TEST_F(GenerateTest, EachRunReplacesTheStateWithANewEncoder) {
  Recorder first(P("photo.JPG"));
  generate::Run(first);
  const clsB64* encoder = modBase64::objB64.get();
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(modBase64::strEncoded, Base64("abcd"));

  Recorder second(P("photo.png"));
  generate::Run(second);
  EXPECT_NE(modBase64::objB64.get(), encoder);
  // The file's bytes are let go once encoded; the text is one block, prefix and Base64, which
  // pbEncoded and strEncoded view and the result box shares.
  EXPECT_TRUE(modBase64::pbFileData.empty());
  EXPECT_EQ(std::string(modBase64::pbEncoded.begin(), modBase64::pbEncoded.end()), Base64(jpeg_));
  EXPECT_EQ(modBase64::strEncoded, Base64(jpeg_));
  EXPECT_EQ(modBase64::pbResult.view(), "data:image/png;base64," + Base64(jpeg_));
  EXPECT_EQ(modBase64::strEncoded.data(), modBase64::pbResult.data() + 22);
  EXPECT_EQ(second.shown.data(), modBase64::pbResult.data());

  // A refused path touches none of it.
  Recorder refused(P("pics.old/photo"));
  generate::Run(refused);
  EXPECT_EQ(modBase64::pbResult.view(), "data:image/png;base64," + Base64(jpeg_));
}

// Room for one file and one text at a time, as in a nearly full address space: a second run
// still works, since the first run's text (in modBase64 and in the box) goes before it reads.
TEST_F(GenerateTest, ASecondRunLetsTheFirstTextGoBeforeItReads) {
  const std::size_t n = 300000;
  dir_.Write("one.png", std::string(n, 'a'));
  dir_.Write("two.png", std::string(n, 'b'));
  modBase64::Reset();
  const std::size_t base = platform::LargeInUse();
  Recorder first(P("one.png"));
  generate::Run(first);
  ASSERT_EQ(first.calls, kDone);
  const std::size_t text = modBase64::pbResult.size();
  platform::SetLargeBudget(base + n + text + 4096);
  Recorder second(P("two.png"));
  second.shown = first.shown;  // the same box: it still shows the first text
  first.shown.reset();
  generate::Run(second);
  platform::SetLargeBudget(SIZE_MAX);
  EXPECT_EQ(second.calls, kDone);
  EXPECT_EQ(second.message, u"");
  EXPECT_EQ(Utf8(second.result), "data:image/png;base64," + Base64(std::string(n, 'b')));
}

// No room for the text: the message says so, and everything was let go before it opened.
TEST_F(GenerateTest, NoRoomForTheTextIsReportedAfterLettingGo) {
  const std::size_t n = 300000;
  dir_.Write("one.png", std::string(n, 'a'));
  modBase64::Reset();
  const std::size_t base = platform::LargeInUse();
  platform::SetLargeBudget(base + n + 4096);  // the file fits, its text does not
  Recorder host(P("one.png"));
  generate::Run(host);
  platform::SetLargeBudget(SIZE_MAX);
  EXPECT_EQ(host.calls, kFailed);
  EXPECT_EQ(host.message, generate::FailureMessage(platform::Fault::OutOfMemory));
  EXPECT_EQ(host.in_use_at_message, base);
  EXPECT_TRUE(modBase64::pbFileData.empty() && modBase64::pbResult.empty());
}

// The same under a real address-space limit (as `prlimit --as` sets), in a child process: the
// file is read, there is no room for its text, and the run ends in the message, not a crash.
TEST_F(GenerateTest, AnAddressSpaceLimitEndsInTheMessage) {
  const std::size_t n = std::size_t{48} << 20;
  const auto big = dir_.Write("big48.png", "");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(n)), 0);
  const std::u16string path = P("big48.png");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // What the process maps now, plus room for the file and a little more, not for its text.
    std::ifstream status("/proc/self/status");
    std::string line;
    long long vm_kib = -1;
    while (std::getline(status, line)) {
      if (line.rfind("VmSize:", 0) == 0) vm_kib = std::stoll(line.substr(7));
    }
    const rlimit limit{static_cast<rlim_t>(vm_kib * 1024 + n + (16 << 20)),
                       static_cast<rlim_t>(vm_kib * 1024 + n + (16 << 20))};
    if (vm_kib < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    Recorder host(path);
    generate::Run(host);
    const bool ok = host.calls == kFailed &&
                    host.message == generate::FailureMessage(platform::Fault::OutOfMemory) &&
                    modBase64::pbFileData.empty();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not end normally";
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot limit the address space here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no room for the text was not reported as such";
}

TEST_F(GenerateTest, ResultLengthIsPrefixPlusFourPerThreeBytes) {
  for (std::size_t n = 1; n <= 7; ++n) {
    dir_.Write("n.gif", std::string(n, 'z'));
    Recorder host(P("n.gif"));
    generate::Run(host);
    EXPECT_EQ(host.result.size(),
              std::u16string_view(u"data:image/gif;base64,").size() + 4 * ((n + 2) / 3));
  }
}

TEST_F(GenerateTest, ADeniedFileIsReportedAndNothingIsLeftHalfDone) {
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

TEST(Extension, LastPieceTrimmedAndLowerCased) {
  const struct {
    std::u16string_view path, ext;
  } cases[] = {
      {u"D:\\web\\logo.PNG", u"png"},    {u"photo.jpg ", u"jpg"}, {u"a. Gif ", u"gif"},
      {u"pics.old/photo", u"old/photo"}, {u"noext", u"noext"},    {u"end.", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(generate::Extension(c.path), c.ext);
  EXPECT_EQ(generate::PrefixFor(u"jpe"), u"data:image/jpe;base64,");
  EXPECT_EQ(generate::PrefixFor(u"tif"), u"data:image/tif;base64,");
  EXPECT_FALSE(generate::PrefixFor(u"jfif"));
  EXPECT_FALSE(generate::PrefixFor(u"PNG"));  // the lookup itself is exact
}

}  // namespace
