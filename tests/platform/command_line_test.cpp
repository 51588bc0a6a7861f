// The command line as both programs read it, GNU getopt_long's way: abbreviations, clusters,
// values glued or apart, "-" and "--", and the first error ending the parse.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ArgumentError;
using platform::ParsedArgument;
using platform::Path;

constexpr platform::OptionDef kDefs[] = {
    {"type", 't', true, 1},  {"output", 'o', true, 2},   {"html", 0, false, 3},
    {"help", 'h', false, 4}, {"version", 'V', false, 5}, {"class", 0, true, 6, true},
};

// One parsed argument as a word: "1=png" for an option with its value, "@a.png" for an operand,
// "!unknown:--x" for an error.
std::string Word(const ParsedArgument& a) {
  const std::string value = a.value.DisplayUtf8();
  switch (a.kind) {
    case ParsedArgument::Kind::Option:
      return std::to_string(a.id) + (a.value.empty() ? "" : "=" + value);
    case ParsedArgument::Kind::Operand:
      return "@" + value;
    case ParsedArgument::Kind::Error:
      break;
  }
  const char* kinds[] = {"unknown", "ambiguous", "needs", "takes-none"};
  return std::string("!") + kinds[static_cast<int>(a.error)] + ":" + a.shown;
}

std::string Parse(std::initializer_list<const char*> args) {
  std::vector<Path> paths;
  for (const char* a : args) {
    const std::string s = a;
    paths.push_back(Path::FromNative(Path::Native(s.begin(), s.end())));
  }
  std::string out;
  for (const ParsedArgument& a : platform::ParseArguments(paths, kDefs)) {
    if (!out.empty()) out += " ";
    out += Word(a);
  }
  return out;
}

TEST(CommandLine, ReadsOptionsAsGetoptLongDoes) {
  const struct {
    std::initializer_list<const char*> args;
    const char* parsed;
  } cases[] = {
      {{"a.png", "-", "b.png"}, "@a.png @- @b.png"},
      {{"--type=png", "--type", "gif"}, "1=png 1=gif"},
      {{"--ty=png", "--vers"}, "1=png 5"},  // any unambiguous beginning
      {{"--h"}, "!ambiguous:--h"},          // help or html
      {{"--he"}, "4"},
      {{"--help=x"}, "!takes-none:--help"},
      {{"--type"}, "!needs:--type"},
      {{"--bogus", "--help"}, "!unknown:--bogus"},  // the first error ends the parse
      {{"--help", "--bogus"}, "4 !unknown:--bogus"},
      {{"-hV"}, "4 5"},
      {{"-tpng", "-t", "gif", "-Vtjpg"}, "1=png 1=gif 5 1=jpg"},
      {{"-t"}, "!needs:-t"},
      {{"-x"}, "!unknown:-x"},
      {{"--", "--help", "-"}, "@--help @-"},
      {{"-o", "-"}, "2=-"},
      {{"--output=a=b"}, "2=a=b"},
      {{"--="}, "!ambiguous:--"},
      // A message quotes the option on one line: control characters show as '?'.
      {{"--bo\ngus"}, "!unknown:--bo?gus"},
      {{"-h\x1b[2J"}, "4 !unknown:-?"},
      // An optional argument comes only after '='; the next argument is no value of it.
      {{"--class", "a.png"}, "6 @a.png"},
      {{"--class=big", "--cl=small"}, "6=big 6=small"},
      {{"--class"}, "6"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(Parse(c.args), c.parsed) << shown;
  }
}

#ifndef _WIN32
// Values and operands are the argument's own bytes, not a decoding of them.
TEST(CommandLine, ValuesKeepTheirBytes) {
  const std::vector<Path> args = {Path::FromNative("-o\xff.uri"), Path::FromNative("--output=\xfe"),
                                  Path::FromNative("\xfd.png")};
  const auto parsed = platform::ParseArguments(args, kDefs);
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0].value.native(), "\xff.uri");
  EXPECT_EQ(parsed[1].value.native(), "\xfe");
  EXPECT_EQ(parsed[2].value.native(), "\xfd.png");
  // No option letter is outside ASCII: the message names the argument as written.
  EXPECT_EQ(Parse({"-图片"}), "!unknown:-图片");
  EXPECT_EQ(Parse({"-h图"}), "4 !unknown:-h图");
  EXPECT_EQ(Parse({"-图\n\x7f"}), "!unknown:-图??");
}
#endif

}  // namespace
