// The checks before a byte is read, on real files: the window's path text and the command
// line's path, and the limits on an input's length, each on both sides of its boundary.
#include "convert/checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "encoder/clsB64.h"
#include "tests/support/temp_dir.h"

namespace {

using convert::Message;
using convert::Table;

// The message a length check gives, or nothing when the length passes.
std::optional<Message> LengthRefusal(std::uint64_t n, std::optional<std::uint64_t> max) {
  try {
    convert::CheckLength(n, max);
  } catch (const convert::Refusal& refusal) {
    return refusal.message;
  }
  return std::nullopt;
}

TEST(Checks, PathTextTakesTheWindowsRules) {
  TempDir dir;
  dir.Write("a.gif", "x");
  dir.Write("a.gi", "x");  // there, so that only the length test refuses it
  dir.Write("photo.JPG", "x");
  dir.Write("pics.old/photo", "x");
  std::filesystem::create_directories(dir.path() / "folder.png");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const struct {
    std::u16string text;
    std::optional<Message> refusal;
    bool focus;
    const char* prefix;
  } cases[] = {
      {u"a.gif", std::nullopt, false, "data:image/gif;base64,"},  // 5 characters: enough
      {u"  a.gif  ", std::nullopt, false, "data:image/gif;base64,"},
      {u"a.gi", Message::SelectImageFile, true, nullptr},  // 4: too short
      {u"     ", Message::SelectImageFile, true, nullptr},
      {dir.U16("photo.JPG") + u" ", std::nullopt, false, "data:image/jpg;base64,"},
      {dir.U16("missing.png"), Message::SelectImageFile, true, nullptr},
      {dir.U16("folder.png"), Message::SelectImageFile, true, nullptr},
      {dir.U16("pics.old/photo"), Message::UnknownFormat, false, nullptr},
      {dir.U16("a.gif") + u'\0', Message::SelectImageFile, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Path::FromText(c.text) ? platform::Path::FromText(c.text)->DisplayUtf8()
                                                  : "(no path)");
    const convert::Checked checked = convert::CheckPathText(c.text);
    EXPECT_EQ(checked.refusal, c.refusal);
    EXPECT_EQ(checked.focus_path, c.focus);
    if (c.prefix) {
      EXPECT_EQ(checked.format.prefix, c.prefix);
      // The trimmed text is the file that is read (on Windows the text as entered may be kept:
      // the system drops a name's trailing spaces itself, so both name the same file).
      const platform::Path trimmed = *platform::Path::FromText(convert::Trim(c.text));
#ifdef _WIN32
      if (checked.path != trimmed) {
        EXPECT_EQ(checked.path, *platform::Path::FromText(c.text));
      }
#else
      EXPECT_EQ(checked.path, trimmed);
#endif
    }
  }
  std::filesystem::current_path(cwd);
}

TEST(Checks, APathIsTakenAsItIs) {
  TempDir dir;
  dir.Write("photo.JPG", "x");
  dir.Write("image.svg", "x");
  dir.Write("noext", "x");
  std::filesystem::create_directory(dir.Native("folder.png"));
  const auto jpeg = convert::FormatFor(u"jpeg", Table::Standard);
  const struct {
    const char* name;
    Table table;
    std::optional<convert::Format> type;
    std::optional<Message> refusal;
    const char* prefix;
  } cases[] = {
      {"photo.JPG", Table::Window, std::nullopt, std::nullopt, "data:image/jpg;base64,"},
      {"photo.JPG", Table::Standard, std::nullopt, std::nullopt, "data:image/jpeg;base64,"},
      {"image.svg", Table::Window, std::nullopt, Message::UnknownFormat, nullptr},
      {"image.svg", Table::Standard, std::nullopt, std::nullopt, "data:image/svg+xml,"},
      {"noext", Table::Window, jpeg, std::nullopt, "data:image/jpeg;base64,"},  // --type wins
      {"noext", Table::Window, std::nullopt, Message::UnknownFormat, nullptr},
      {"missing.png", Table::Window, jpeg, Message::SelectImageFile, nullptr},
      {"folder.png", Table::Standard, std::nullopt, Message::IsFolder, nullptr},  // said so
  };
  for (const auto& c : cases) {
    const convert::Checked checked = convert::CheckPath(dir.At(c.name), c.table, c.type);
    EXPECT_EQ(checked.refusal, c.refusal) << c.name;
    EXPECT_FALSE(checked.focus_path) << c.name;
    if (c.prefix) {
      EXPECT_EQ(checked.format.prefix, c.prefix) << c.name;
    }
  }
  // When the content is to decide, the extension is not looked at; whether it is a file still is.
  const convert::Checked any = convert::CheckPath(dir.At("noext"), Table::Window, {}, true);
  EXPECT_EQ(any.refusal, std::nullopt);
  EXPECT_EQ(any.path, dir.At("noext"));
  EXPECT_EQ(convert::CheckPath(dir.At("missing.png"), Table::Standard, {}, true).refusal,
            Message::SelectImageFile);
}

TEST(Checks, LengthLimitsOnBothSides) {
  const std::uint64_t most = clsB64::kMaxInput;
  EXPECT_EQ(LengthRefusal(0, std::nullopt), Message::Empty);
  EXPECT_EQ(LengthRefusal(1, std::nullopt), std::nullopt);
  EXPECT_EQ(LengthRefusal(most, std::nullopt), std::nullopt);
  EXPECT_EQ(LengthRefusal(most + 1, std::nullopt), Message::TooLargeToConvert);
  EXPECT_EQ(LengthRefusal(10, 10), std::nullopt);
  EXPECT_EQ(LengthRefusal(11, 10), Message::OverMaxSize);
  EXPECT_EQ(LengthRefusal(0, 10), Message::Empty);
  try {
    convert::CheckLength(11, 10);
  } catch (const convert::Refusal& refusal) {
    EXPECT_EQ(refusal.argument, "10");  // the limit goes into the message
  }
}

}  // namespace
