// vellumix-cli's options as the tool reads them, before any file is touched: what each option
// sets, which combinations are usage errors and what they say, and the sizes --max-size takes.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/messages.h"

namespace {

using Action = cli::Options::Action;

// Gives ParseOptions the arguments without a program name. The iterator pair copies character by
// character, which also suits a wider native character type as long as the arguments are ASCII.
cli::Options Parse(std::initializer_list<const char*> args) {
  std::vector<platform::Path> paths;
  for (const char* a : args) {
    const std::string s = a;
    paths.push_back(platform::Path::FromNative(platform::Path::Native(s.begin(), s.end())));
  }
  return cli::ParseOptions(paths);
}

// The options a text names: each "-x" or "--name" that stands alone, not within a word
// (vellumix-cli) or a longer option (--size in --max-size).
std::set<std::string> OptionsNamed(std::string_view text) {
  auto in_word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  };
  std::set<std::string> named;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '-' || (at > 0 && in_word(text[at - 1]))) continue;
    std::size_t end = at + 1;
    while (end < text.size() && in_word(text[end])) ++end;
    if (end - at > 1) named.insert(std::string(text.substr(at, end - at)));
    at = end;
  }
  return named;
}

// The options the manual page lists: the heads of the entries (the line after each .TP) of its
// OPTIONS section, with roff's "\-" read as '-'.
std::set<std::string> OptionsInManual(const std::string& page) {
  std::ifstream in(page);
  std::set<std::string> listed;
  bool options = false, head = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) {
      options = line == ".SH OPTIONS";
      continue;
    }
    if (!options) continue;
    if (line.starts_with(".TP")) {
      head = true;
      continue;
    }
    if (!head) continue;
    head = false;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\-") == 0) ++i;
      plain += line[i] == '"' || line[i] == ',' ? ' ' : line[i];
    }
    for (const std::string& option : OptionsNamed(plain)) listed.insert(option);
  }
  return listed;
}

// Every option the parser takes, by both its names, is in the help in each language and in the
// manual page; so a new option cannot go undocumented, nor a renamed one keep its old name there.
TEST(Options, EveryOptionIsInTheHelpAndTheManual) {
  std::vector<std::string> taken;
  for (const platform::OptionDef& def : cli::OptionTable()) {
    taken.push_back("--" + std::string(def.name));
    if (def.short_name != 0) taken.push_back(std::string("-") + def.short_name);
  }
  ASSERT_GE(taken.size(), 20u);
  for (convert::Language language : {convert::Language::English, convert::Language::Chinese}) {
    convert::SetLanguage(language);
    const std::set<std::string> help = OptionsNamed(convert::Text(convert::Message::CliHelp));
    for (const std::string& option : taken) {
      EXPECT_TRUE(help.contains(option))
          << option << " is not in the "
          << (language == convert::Language::Chinese ? "Chinese" : "English") << " help";
    }
  }
  // The page is the source's: the Windows build, run under Wine, has no path to it.
  const char* page = std::getenv("VELLUMIX_CLI_MANUAL");
  if (page == nullptr) GTEST_SKIP() << "VELLUMIX_CLI_MANUAL names no manual page";
  const std::set<std::string> manual = OptionsInManual(page);
  ASSERT_FALSE(manual.empty()) << page;
  for (const std::string& option : taken) {
    EXPECT_TRUE(manual.contains(option)) << option << " is not in " << page;
  }
}

TEST(Options, WhatEachOptionSets) {
  convert::SetLanguage(convert::Language::English);
  const cli::Options plain = Parse({"a.png"});
  EXPECT_EQ(plain.action, Action::Convert);
  EXPECT_EQ(plain.table, convert::Table::Standard);  // the registered types by default
  EXPECT_FALSE(plain.type);
  EXPECT_FALSE(plain.sniff);
  EXPECT_EQ(plain.wrapping, cli::Wrapping::None);
  EXPECT_FALSE(plain.output);
  EXPECT_FALSE(plain.max_size);
  EXPECT_EQ(plain.threads, 0);  // the program's own choice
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
  const cli::Options piped = Parse({"-tpng", "-o", "-", "--html", "--threads", "16"});
  ASSERT_EQ(piped.files.size(), 1u);
  EXPECT_TRUE(cli::IsDash(piped.files[0]));
  EXPECT_FALSE(piped.output);
  EXPECT_EQ(piped.wrapping, cli::Wrapping::Html);
  EXPECT_EQ(piped.threads, 16);

  // --class is a CSS rule; its NAME comes only after '='.
  EXPECT_FALSE(plain.rule_name || plain.size || plain.json || plain.raw);
  const cli::Options rule = Parse({"--class", "--size", "a.png"});
  EXPECT_EQ(rule.wrapping, cli::Wrapping::Css);
  ASSERT_TRUE(rule.rule_name);
  EXPECT_TRUE(rule.rule_name->empty());
  EXPECT_TRUE(rule.size);
  ASSERT_EQ(rule.files.size(), 1u);
  const cli::Options named = Parse({"--class=icon", "a.png"});
  ASSERT_TRUE(named.rule_name);
  EXPECT_EQ(named.rule_name->DisplayUtf8(), "icon");
  const cli::Options json = Parse({"--json", "--raw", "a.png"});
  EXPECT_TRUE(json.json && json.raw);
  EXPECT_EQ(json.wrapping, cli::Wrapping::None);
  EXPECT_FALSE(plain.base64);
  EXPECT_TRUE(Parse({"--base64", "--minify-svg", "--html", "a.svg"}).base64);

  // Of the two tables, the last one named counts.
  const cli::Options window = Parse({"--sniff", "--window-types"});
  EXPECT_EQ(window.table, convert::Table::Window);
  EXPECT_TRUE(window.sniff);
  EXPECT_TRUE(cli::IsDash(window.files[0]));
  EXPECT_EQ(Parse({"--window-types", "--standard-types"}).table, convert::Table::Standard);
}

// -t takes an extension with or without its dot, or a media type the table in use writes, in
// any case; the window's own types (image/jpg) are no registered types, and the message says
// which one is.
TEST(Options, TypeFormsInEachTable) {
  convert::SetLanguage(convert::Language::English);
  const struct {
    const char* table;  // the option that picks it, or "" for the default
    const char* type;
    const char* prefix;  // nullptr: a usage error, with this first line
    const char* error;
  } cases[] = {
      {"", "png", "data:image/png;base64,", nullptr},
      {"", ".PNG", "data:image/png;base64,", nullptr},
      {"", "image/png", "data:image/png;base64,", nullptr},
      {"", "IMAGE/JPEG", "data:image/jpeg;base64,", nullptr},
      {"", "jpg", "data:image/jpeg;base64,", nullptr},
      {"", "image/svg+xml", "data:image/svg+xml,", nullptr},
      {"", "image/vnd.microsoft.icon", "data:image/vnd.microsoft.icon;base64,", nullptr},
      {"", "webp", "data:image/webp;base64,", nullptr},
      {"", "woff2", "data:font/woff2;base64,", nullptr},
      {"", "FONT/WOFF", "data:font/woff;base64,", nullptr},
      {"", ".ttf", "data:font/ttf;base64,", nullptr},
      {"", "font/otf", "data:font/otf;base64,", nullptr},
      {"", "application/vnd.ms-fontobject", "data:application/vnd.ms-fontobject;base64,", nullptr},
      {"", "font/sfnt", nullptr, "'font/sfnt': unknown image format!"},
      {"", "image/jpg", nullptr, "'image/jpg' is not a registered media type: use image/jpeg"},
      {"", "image/tif", nullptr, "'image/tif' is not a registered media type: use image/tiff"},
      {"", "image/jpe", nullptr, "'image/jpe' is not a registered media type: use image/jpeg"},
      {"", "image/x-icon", nullptr, "'image/x-icon': unknown image format!"},
      {"", "..png", nullptr, "'..png': unknown image format!"},
      {"", ".", nullptr, "'.': unknown image format!"},
      {"", "image/", nullptr, "'image/': unknown image format!"},
      {"", "png;base64", nullptr, "'png;base64': unknown image format!"},
      {"--window-types", "image/jpg", "data:image/jpg;base64,", nullptr},
      {"--window-types", "jpg", "data:image/jpg;base64,", nullptr},
      {"--window-types", ".tif", "data:image/tif;base64,", nullptr},
      {"--window-types", "image/jpeg", "data:image/jpeg;base64,", nullptr},
      {"--window-types", "webp", nullptr, "'webp': unknown image format!"},
      {"--window-types", "image/svg+xml", nullptr, "'image/svg+xml': unknown image format!"},
      {"--window-types", "woff2", nullptr, "'woff2': unknown image format!"},
      {"--standard-types", "image/jpg", nullptr,
       "'image/jpg' is not a registered media type: use image/jpeg"},
  };
  for (const auto& c : cases) {
    const std::string shown = std::string(c.table) + " -t " + c.type;
    const cli::Options got = *c.table ? Parse({c.table, "-t", c.type}) : Parse({"-t", c.type});
    if (c.prefix) {
      EXPECT_EQ(got.action, Action::Convert) << shown;
      ASSERT_TRUE(got.type) << shown;
      EXPECT_EQ(got.type->prefix, c.prefix) << shown;
    } else {
      EXPECT_EQ(got.action, Action::UsageError) << shown;
      EXPECT_EQ(got.error.substr(0, got.error.find('\n')), std::string("vellumix-cli: ") + c.error)
          << shown;
    }
  }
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
      {{"-t", "webp", "a.png"}, Action::Convert, ""},
      {{"--window-types", "-t", "webp", "a.png"},
       Action::UsageError,
       "'webp': unknown image format!"},
      {{"--sniff", "-t", "png", "a.png"},
       Action::UsageError,
       "--sniff and --type cannot be used together"},
      {{"--copy", "-o", "out.uri", "a.png"},
       Action::UsageError,
       "--copy and --output cannot be used together"},
      {{"-o-", "--copy", "a.png"},
       Action::UsageError,
       "--copy and --output cannot be used together"},
      {{"--copy", "a.png"}, Action::Convert, ""},
      // --base64 goes with every shape and table; only decoding has no URI for it.
      {{"--base64", "--raw", "--json", "--window-types", "a.png"}, Action::Convert, ""},
      {{"--base64", "--class", "--size", "--minify-svg", "a.svg"}, Action::Convert, ""},
      {{"-d", "--base64", "a.uri"}, Action::UsageError, "--decode cannot be used with --base64"},
      {{"--max-size=1X", "a.png"}, Action::UsageError, "invalid size '1X'"},
      {{"a.png", "-"}, Action::Convert, ""},  // standard input goes by its content
      {{}, Action::Convert, ""},
      {{"--", "-"}, Action::Convert, ""},
      {{"--", "--help"}, Action::Convert, ""},  // a file named --help
      {{"-o"}, Action::UsageError, "option '-o' requires an argument"},
      // An argument's control characters show as '?': the message stays one line.
      {{"-t", "p\nng", "a.png"}, Action::UsageError, "'p?ng': unknown image format!"},
      {{"--max-size=1\x1b[2J", "a.png"}, Action::UsageError, "invalid size '1?[2J'"},
      {{"--bo\ngus"}, Action::UsageError, "unknown option '--bo?gus'"},
      // Rules, sizes, JSON and raw text: which shapes go together.
      {{"--class", "--size", "a.png"}, Action::Convert, ""},
      {{"--css", "--class=x", "a.png"}, Action::Convert, ""},
      {{"--html", "--size", "a.png"}, Action::Convert, ""},
      {{"--json", "--raw", "a.png"}, Action::Convert, ""},
      {{"--class", "--html", "a.png"},
       Action::UsageError,
       "--class writes CSS rules: it cannot be used with --html"},
      {{"--size", "a.png"}, Action::UsageError, "--size needs --html or --class"},
      {{"--css", "--size", "a.png"}, Action::UsageError, "--size needs --html or --class"},
      {{"--json", "--css", "a.png"},
       Action::UsageError,
       "--json cannot be used with --css, --html, --class or --size"},
      {{"--json", "--class", "a.png"},
       Action::UsageError,
       "--json cannot be used with --css, --html, --class or --size"},
      {{"--raw", "--html", "a.png"},
       Action::UsageError,
       "--raw cannot be used with --css, --html, --class or --size"},
      {{"--raw", "--size", "a.png"},
       Action::UsageError,
       "--raw cannot be used with --css, --html, --class or --size"},
      {{"--threads=1\x1b", "a.png"}, Action::UsageError, "invalid thread count '1?' (1 to 16)"},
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
  // The suffixes K, M and G, in either case, shift the number left by 10, 20 or 30 bits.
  // 17179869184 is 2^34, so with G it needs 2^64 and no longer fits; one less gives 2^64 - 2^30,
  // which does. The ull on that row keeps the shift in 64 bits.
  const struct {
    const char* text;
    // nullopt means the text is refused, which is distinct from 0, a valid size.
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
