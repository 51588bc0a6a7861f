// vellumix-cli's options as the tool reads them, before any file is touched: what each option
// sets, which combinations are usage errors and what they say, and the sizes --max-size takes.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/messages.h"

namespace {

using Action = cli::Options::Action;

cli::Options Parse(std::initializer_list<const char*> args) {
  std::vector<platform::Path> paths;
  for (const char* a : args) {
    const std::string s = a;
    paths.push_back(platform::Path::FromNative(platform::Path::Native(s.begin(), s.end())));
  }
  return cli::ParseOptions(paths);
}

TEST(Options, WhatEachOptionSets) {
  convert::SetLanguage(convert::Language::English);
  const cli::Options plain = Parse({"a.png"});
  EXPECT_EQ(plain.action, Action::Convert);
  EXPECT_EQ(plain.table, convert::Table::Window);
  EXPECT_EQ(plain.wrapping, cli::Wrapping::None);
  EXPECT_FALSE(plain.output);
  EXPECT_FALSE(plain.max_size);
  ASSERT_EQ(plain.files.size(), 1u);
  EXPECT_EQ(plain.files[0].DisplayUtf8(), "a.png");

  const cli::Options all = Parse({"--standard-types", "-t", "JPG", "--css", "--max-size=2K", "-o",
                                  "out.uri", "a.png", "-", "b.gif"});
  EXPECT_EQ(all.action, Action::Convert);
  EXPECT_EQ(all.table, convert::Table::Standard);
  ASSERT_TRUE(all.type);
  EXPECT_EQ(all.type->prefix, "data:image/jpeg;base64,");  // the type's case does not matter
  EXPECT_EQ(all.wrapping, cli::Wrapping::Css);
  EXPECT_EQ(all.max_size, 2048u);
  ASSERT_TRUE(all.output);
  EXPECT_EQ(all.output->DisplayUtf8(), "out.uri");
  ASSERT_EQ(all.files.size(), 3u);
  EXPECT_TRUE(cli::IsDash(all.files[1]));

  // No FILE is standard input; "-o -" is standard output.
  const cli::Options piped = Parse({"-tpng", "-o", "-", "--html"});
  ASSERT_EQ(piped.files.size(), 1u);
  EXPECT_TRUE(cli::IsDash(piped.files[0]));
  EXPECT_FALSE(piped.output);
  EXPECT_EQ(piped.wrapping, cli::Wrapping::Html);
}

TEST(Options, UsageErrorsAndWhatWins) {
  convert::SetLanguage(convert::Language::English);
  const std::string hint = "Try 'vellumix-cli --help' for more information.\n";
  const struct {
    std::initializer_list<const char*> args;
    Action action;
    std::string error;  // its first line
  } cases[] = {
      {{"--help", "--css", "--html"}, Action::Help, ""},  // help before anything is checked
      {{"--vers"}, Action::Version, ""},
      {{"a.png", "-V", "--bogus"}, Action::Version, ""},
      {{"--bogus", "--help"}, Action::UsageError, "unknown option '--bogus'"},
      {{"--css", "--html", "a.png"},
       Action::UsageError,
       "--css and --html cannot be used together"},
      {{"--copy", "-o", "out.uri", "a.png"},
       Action::UsageError,
       "--copy and --output cannot be used together"},
      {{"-o-", "--copy", "a.png"},
       Action::UsageError,
       "--copy and --output cannot be used together"},
      {{"--copy", "a.png"}, Action::Convert, ""},
      {{"-t", "webp", "a.png"}, Action::UsageError, "'webp': unknown image format!"},
      {{"--standard-types", "-t", "webp", "a.png"}, Action::Convert, ""},
      {{"--max-size=1X", "a.png"}, Action::UsageError, "invalid size '1X'"},
      {{"a.png", "-"},
       Action::UsageError,
       "standard input has no file name: give its format with --type=EXT"},
      {{}, Action::UsageError, "standard input has no file name: give its format with --type=EXT"},
      {{"--", "-"},
       Action::UsageError,
       "standard input has no file name: give its format with --type=EXT"},
      {{"--", "--help"}, Action::Convert, ""},  // a file named --help
      {{"-o"}, Action::UsageError, "option '-o' requires an argument"},
      // An argument's control characters show as '?': the message stays one line.
      {{"-t", "p\nng", "a.png"}, Action::UsageError, "'p?ng': unknown image format!"},
      {{"--max-size=1\x1b[2J", "a.png"}, Action::UsageError, "invalid size '1?[2J'"},
      {{"--bo\ngus"}, Action::UsageError, "unknown option '--bo?gus'"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    const cli::Options got = Parse(c.args);
    EXPECT_EQ(got.action, c.action) << shown;
    EXPECT_EQ(got.error, c.error.empty() ? "" : "vellumix-cli: " + c.error + "\n" + hint) << shown;
  }
}

TEST(Options, SizesOnBothSidesOfTheirLimits) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> size;
  } cases[] = {
      {"0", 0},
      {"1048576", 1048576},
      {"512K", 512u << 10},
      {"2m", 2u << 20},
      {"1G", 1u << 30},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past the largest
      {"17179869183G", 17179869183ull << 30},
      {"17179869184G", std::nullopt},  // 2^64 bytes
      {"", std::nullopt},
      {"K", std::nullopt},
      {"1KB", std::nullopt},
      {"1T", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::ParseSize(c.text), c.size) << c.text;
}

}  // namespace
