// The path type: text never stands in for a Path, a path box's text maps to exactly one Path and
// back, and the names built from a Path (the temporary beside it, the absolute form) keep every
// byte of it.
#include "platform/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/files.h"
#include "platform/output.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Path;

// Display text handed to the file system must not compile: none of these may take text.
static_assert(!std::is_constructible_v<Path, std::u16string>);
static_assert(!std::is_constructible_v<Path, const char16_t*>);
static_assert(!std::is_constructible_v<Path, std::string>);
static_assert(!std::is_constructible_v<Path, const char*>);
static_assert(!std::is_convertible_v<Path, std::u16string>);
static_assert(!std::is_invocable_v<decltype(&platform::IsOrdinaryFile), std::u16string>);
static_assert(!std::is_invocable_v<decltype(&platform::FileLength), std::u16string_view>);
static_assert(!std::is_constructible_v<platform::InputFile, std::u16string>);
static_assert(!std::is_constructible_v<platform::ReplacementFile, std::u16string>);
static_assert(!std::is_constructible_v<platform::ReplacementFile, std::string>);

#ifdef _WIN32
// Windows names are UTF-16, unpaired surrogates and all: the text is the name.
TEST(Path, TextIsTheNameOnWindows) {
  for (const std::u16string& text :
       {std::u16string(u"C:\\图片\\a.png"), std::u16string(u"a\xd800.png"),
        std::u16string(u"\xdc80\xd800")}) {
    const std::optional<Path> path = Path::FromText(text);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->native(), std::wstring(text.begin(), text.end()));
    EXPECT_EQ(path->DisplayText(), text);
  }
  EXPECT_FALSE(Path::FromText(std::u16string(u"a\0b", 3)));
}
#else
// Names that are not UTF-8 beside the names a lossy decoding would give them: each comes back
// from its text exactly, so no text names another file.
TEST(Path, EveryNameComesBackFromItsText) {
  const char* const names[] = {
      "\xff.png",              // a byte that starts no character
      "\xef\xbf\xbd.png",      // U+FFFD, what \xff would become
      "\xc0\xaf.png",          // '/' in an overlong form
      "\xe4\xb8.png",          // a character cut short
      "\xed\xa0\x80.png",      // an encoded lone surrogate
      "\xf0\x9f\x98\x80.png",  // a character beyond the BMP
      "a\nb.png",              // a newline
      "/tmp/图片 one.png",
  };
  for (const char* name : names) {
    const Path path = Path::FromNative(name);
    const std::optional<Path> back = Path::FromText(path.DisplayText());
    ASSERT_TRUE(back) << testing::PrintToString(std::string(name));
    EXPECT_EQ(back->native(), name);
  }
  EXPECT_EQ(Path::FromNative("\xff.png").DisplayUtf8(), "\xef\xbf\xbd.png");
}

// Texts no name decodes to: refused, never taken for the name a lossy encoder would give.
TEST(Path, TextsThatSpellNoNameAreRefused) {
  const std::u16string refused[] = {
      u"\xd800.png",                  // a lone high surrogate
      u"\xdcc3\xdca9.png",            // escapes that would spell "é"
      u"\xdcef\xdcbf\xdcbd.png",      // escapes that would spell U+FFFD
      std::u16string(u"a\0.png", 6),  // a NUL, which ends a name for the system
  };
  for (const std::u16string& text : refused) EXPECT_FALSE(Path::FromText(text));
}
#endif

TEST(Path, TheTemporaryBesideATargetKeepsItsFolderAndName) {
  TempDir dir;
#ifdef _WIN32
  const Path target = Path::FromNative(dir.Native("x").native() + L"\xd800.uri");
#else
  const Path target = dir.At("\xff.uri");
#endif
  const Path temporary = platform::TemporaryNameBeside(target, 0);
  const Path::Native name = temporary.FileName().native();
  EXPECT_EQ(temporary.WithFileName({}).native(), target.WithFileName({}).native());
  EXPECT_EQ(name.substr(0, 1 + target.FileName().native().size()),
            Path::Native(1, '.') + target.FileName().native());
  EXPECT_NE(platform::TemporaryNameBeside(target, 1), temporary);
}

TEST(Path, AbsoluteTakesARelativeNameAgainstTheCurrentFolder) {
  TempDir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
#ifdef _WIN32
  const Path relative = Path::FromNative(L"a\xd800.png");
#else
  const Path relative = Path::FromNative("\xff.png");
#endif
  const Path full = platform::Absolute(relative);
  const Path already = platform::Absolute(full);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(full.FileName(), relative);
  EXPECT_EQ(full.WithFileName({}).native(), dir.At("").native());
  EXPECT_EQ(already, full);
  EXPECT_TRUE(platform::Absolute(Path()).empty());
}

}  // namespace
