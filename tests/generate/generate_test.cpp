// The Generate command over real files, seen through what it asks of the window. Run in both
// builds; the cases only POSIX files have are in tests/platform/posix_files_test.cpp.
#include "generate/generate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/messages.h"
#include "convert/parallel.h"
#include "generate/modBase64.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "tests/support/generate_recorder.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

namespace {

class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("photo.png", jpeg_);  // JPEG bytes behind a .png name: the name decides
    dir_.Write("photo.JPG", "abcd");
    dir_.Write("a b.tiff", "x");
    dir_.Write("pics.old/photo", "x");
    dir_.Write("photo.", "x");
    dir_.Write("empty.gif", "");
    dir_.Write("图片.bmp", "中文");
    std::filesystem::create_directories(dir_.path() / "folder.png");
    std::filesystem::resize_file(dir_.Write("big.png", ""), clsB64::kMaxInput + 1ULL);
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
      {u"", kSelectFile, "", convert::Chinese(convert::Message::SelectImageFile)},
      {u"   a.gi   ", kSelectFile, "", convert::Chinese(convert::Message::SelectImageFile)},
      {P("missing.png"), kSelectFile, "", convert::Chinese(convert::Message::SelectImageFile)},
      {P("folder.png"), kSelectFile, "", convert::Chinese(convert::Message::SelectImageFile)},
      {P("*.png"), kSelectFile, "", convert::Chinese(convert::Message::SelectImageFile)},
      {P("pics.old/photo"), kUnknown, "", convert::Chinese(convert::Message::UnknownFormat)},
      {P("photo."), kUnknown, "", convert::Chinese(convert::Message::UnknownFormat)},
      {P("empty.gif"), kFailed, "", convert::Chinese(convert::MessageFor(platform::Fault::Empty))},
      {P("big.png"), kFailed, "", convert::Chinese(convert::MessageFor(platform::Fault::Overflow))},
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
      EXPECT_TRUE(modBase64::pbEncoded.empty() && modBase64::strEncoded.empty() &&
                  modBase64::pbResult.empty());
    } else {
      EXPECT_EQ(host.result, before);  // a refused path leaves the result box alone
    }
  }
}

// Every row of the prefix table, on a real file whose name spells the extension in each case
// a user may type it: the whole result, prefix and Base64, written out here by hand.
TEST_F(GenerateTest, EveryExtensionGivesItsOwnPrefix) {
  const struct {
    const char* extension;
    const char* prefix;
  } rows[] = {
      {"gif", "data:image/gif;base64,"},   {"jpg", "data:image/jpg;base64,"},
      {"jpeg", "data:image/jpeg;base64,"}, {"jpe", "data:image/jpe;base64,"},
      {"bmp", "data:image/bmp;base64,"},   {"png", "data:image/png;base64,"},
      {"tiff", "data:image/tiff;base64,"}, {"tif", "data:image/tif;base64,"},
  };
  for (const auto& row : rows) {
    const std::string lower = row.extension;
    std::string upper = lower, mixed = lower;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    mixed[0] = static_cast<char>(mixed[0] - 'a' + 'A');
    int spelling = 0;
    for (const std::string& ext : {lower, upper, mixed}) {
      // A folder per spelling: on Windows the three names are one file.
      const std::string name = std::to_string(spelling++) + "/图 " + ext + "." + ext;
      const std::string bytes = "bytes of a ." + ext + " file";
      dir_.Write(name, bytes);
      SCOPED_TRACE(name);
      Recorder host(P(name));
      generate::Run(host);
      EXPECT_EQ(host.calls, kDone);
      EXPECT_EQ(Utf8(host.result), row.prefix + Base64(bytes));
    }
  }
}

TEST_F(GenerateTest, AFiveCharacterPathPassesTheLengthTest) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  dir_.Write("a.gif", "GIF89a");
  dir_.Write("a.gi", "GIF89a");  // there, so that only the length test refuses it
  Recorder five(u"a.gif");
  generate::Run(five);
  Recorder four(u"a.gi");
  generate::Run(four);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(five.calls, kDone);
  EXPECT_EQ(Utf8(five.result), "data:image/gif;base64,R0lGODlh");
  EXPECT_EQ(four.calls, kSelectFile);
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
  // The text is one block, prefix and Base64, which pbEncoded and strEncoded view and the
  // result box shares.
  EXPECT_EQ(std::string(modBase64::pbEncoded.begin(), modBase64::pbEncoded.end()), Base64(jpeg_));
  EXPECT_EQ(modBase64::strEncoded, Base64(jpeg_));
  EXPECT_EQ(modBase64::pbResult.view(), "data:image/png;base64," + Base64(jpeg_));
  EXPECT_EQ(modBase64::strEncoded.data(), modBase64::pbResult.data() + 22);
  EXPECT_EQ(second.shown.data(), modBase64::pbResult.data());
  // The first text left modBase64 before the box let it go: the box's letting go leaves it to
  // the clipboard alone, which may then pack it before this run's text is made.
  EXPECT_FALSE(second.held_at_clear);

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

// A run writes its text over the last run's block, without asking the system for a new one,
// when only modBase64 and the box held it and the text fits without leaving most of it unused.
// While the clipboard still holds the last text, that text is never written over: the new one
// gets a block of its own, and the clipboard, left its only holder, may pack the old one.
TEST_F(GenerateTest, ARunWritesOverTheLastBlockUnlessTheClipboardHoldsIt) {
  const std::size_t n = 300000;
  const struct {
    const char* name;
    char fill;
    std::size_t size;
    bool clipboard;  // the clipboard holds the last text meanwhile
    bool reused;
  } cases[] = {
      {"a.png", 'a', n, false, false},      // the first run: nothing to reuse
      {"b.png", 'b', n - 2, false, true},   // a little shorter
      {"a.png", 'a', n, false, true},       // the same length again
      {"c.png", 'c', n + 3, false, false},  // longer: a new block
      {"a.png", 'a', n, true, false},       // fits, but the clipboard serves the last text
      {"a.png", 'a', n, false, true},       // the clipboard let go meanwhile
      {"d.png", 'd', n / 3, false, false},  // would leave most of the block unused
  };
  for (const auto& c : cases) dir_.Write(c.name, std::string(c.size, c.fill));
  modBase64::Reset();
  platform::SharedBytes shown;  // what the box shows between runs
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder host(P(c.name));
    host.shown = std::move(shown);
    platform::SharedBytes clipboard = c.clipboard ? host.shown : platform::SharedBytes();
    const std::string served(clipboard.view());
    const char* last = modBase64::pbResult.data();
    const std::size_t made = platform::LargeCharges();
    generate::Run(host);
    EXPECT_EQ(platform::LargeCharges() - made, c.reused ? 0u : 1u);
    if (c.reused) {
      EXPECT_EQ(modBase64::pbResult.data(), last);
    }
    EXPECT_EQ(Utf8(host.result), "data:image/png;base64," + Base64(std::string(c.size, c.fill)));
    if (c.clipboard) {
      EXPECT_EQ(clipboard.view(), served);
      EXPECT_TRUE(clipboard.Pack()) << "the run still holds the text the clipboard serves";
    }
    shown = std::move(host.shown);
  }
}

// A long file is read by workers that write its text straight into the result block, piece by
// piece: at the length where they start, and with a short last piece and padding, into a new
// block and over the last one, the text is the file's Base64 exactly. The bytes never repeat
// with the period of a piece, so a piece out of its place shows.
TEST_F(GenerateTest, ALongFileReadByWorkersGivesItsBase64) {
  const std::size_t start = convert::ParallelReading::kParallelBytes;
  std::string bytes(start + (std::size_t{3} << 20) + 2, '\0');
  std::uint64_t x = 88172645463325252ULL;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x);
  }
  dir_.Write("long.png", bytes);
  dir_.Write("start.png", bytes.substr(0, start));
  modBase64::Reset();
  platform::SharedBytes shown;
  for (const auto& [name, n] : {std::pair{"long.png", bytes.size()}, std::pair{"start.png", start},
                                std::pair{"long.png", bytes.size()}}) {
    SCOPED_TRACE(name);
    Recorder host(P(name));
    host.shown = std::move(shown);
    generate::Run(host);
    ASSERT_EQ(host.calls, kDone);
    EXPECT_TRUE(modBase64::pbResult.view() ==
                "data:image/png;base64," + Base64(bytes.substr(0, n)));
    shown = std::move(host.shown);
  }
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
  EXPECT_EQ(host.message, convert::Chinese(convert::MessageFor(platform::Fault::OutOfMemory)));
  EXPECT_EQ(host.in_use_at_message, base);
  EXPECT_TRUE(modBase64::pbResult.empty());
}

// The result packs into the file's bytes only once nothing but one holder (the clipboard) is
// left; any part of it then comes back exactly, across the prefix and the pieces it is made in.
TEST_F(GenerateTest, AResultHeldOnlyByTheClipboardPacksAndGivesItsTextBack) {
  std::string bytes(200'000 + 2, '\0');  // more than one piece of the text, and a padded end
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 40503u >> 5);
  dir_.Write("pack.png", bytes);
  const std::string uri = "data:image/png;base64," + Base64(bytes);
  Recorder host(P("pack.png"));
  generate::Run(host);
  ASSERT_EQ(host.calls, kDone);
  platform::SharedBytes clipboard = host.shown;
  EXPECT_FALSE(clipboard.Pack()) << "packed while the box and modBase64 still show it";
  host.shown.reset();
  EXPECT_FALSE(clipboard.Pack()) << "packed while modBase64 still views it";
  modBase64::Reset();
  ASSERT_TRUE(clipboard.Pack());
  EXPECT_TRUE(clipboard.packed());
  EXPECT_EQ(clipboard.size(), uri.size());
  const std::size_t piece = 65536;  // text made per piece
  const struct {
    std::size_t offset, n;
  } ranges[] = {
      {0, uri.size()},
      {0, 0},
      {0, 10},
      {5, 30},
      {21, 2},
      {22, 4},
      {23, 5},
      {22 + piece - 3, 9},
      {22 + piece, piece},
      {uri.size() - 5, 5},
      {uri.size() - 1, 1},
      {1, uri.size() - 1},
  };
  for (const auto& r : ranges) {
    std::string out(r.n, '?');
    clipboard.CopyText(r.offset, r.n, out.data());
    EXPECT_EQ(out, uri.substr(r.offset, r.n)) << r.offset << "+" << r.n;
  }
  // A second holder of a packed block reads the same text.
  const platform::SharedBytes again = clipboard;
  std::string out(uri.size(), '?');
  again.CopyText(0, uri.size(), out.data());
  EXPECT_EQ(out, uri);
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

}  // namespace
