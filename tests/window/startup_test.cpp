// What the window program makes of its command line, apart from any toolkit.
#include "window/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/messages.h"
#include "platform/text.h"

namespace {

// Each row is one command line run through Parse, and the first option met settles the action:
// {"--version", "-x"} gives Version with no error about -x, while {"a.png", "--help"} gives Help
// because options still count after a file.
TEST(Startup, ParseTakesTheFirstOptionToDecide) {
  using Action = startup::Options::Action;
  const struct {
    const char* what;
    // The arguments alone, without the program's name, so an empty list is a start with nothing
    // given.
    std::vector<const char*> args;
    Action action;
    std::string file;  // "(none)" when no FILE was taken
    // The whole message, final newline included; empty in the rows that are not usage errors.
    std::string error;
  } cases[] = {
      {"nothing", {}, Action::Open, "(none)", ""},
      {"a file", {"图片.png"}, Action::Open, "图片.png", ""},
      {"several files: the first", {"a.png", "b.png"}, Action::Open, "a.png", ""},
      {"dash alone is a file", {"-"}, Action::Open, "-", ""},
      {"after --, a dash starts a file", {"--", "--help"}, Action::Open, "--help", ""},
      {"-h", {"-h"}, Action::Help, "(none)", ""},
      {"--help after a file", {"a.png", "--help"}, Action::Help, "(none)", ""},
      {"-V", {"-V"}, Action::Version, "(none)", ""},
      {"--version", {"--version", "-x"}, Action::Version, "(none)", ""},
      {"an abbreviation", {"--vers"}, Action::Version, "(none)", ""},
      {"unknown option",
       {"a.png", "-platform"},
       Action::UsageError,
       "(none)",
       "vellumix: unknown option '-p'\nTry 'vellumix --help' for more information.\n"},
      {"an unknown long option",
       {"--x"},
       Action::UsageError,
       "(none)",
       "vellumix: unknown option '--x'\nTry 'vellumix --help' for more information.\n"},
      {"an option that takes no value",
       {"--help=1"},
       Action::UsageError,
       "(none)",
       "vellumix: option '--help' doesn't allow an argument\nTry 'vellumix --help' for more "
       "information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<platform::Path> args;
    for (const char* a : c.args) {
      // FromText's result is dereferenced unchecked, so a row's argument must be UTF-8 text that
      // makes a path.
      args.push_back(*platform::Path::FromText(platform::FromUtf8(a)));
    }
    const startup::Options got = startup::Parse(args);
    EXPECT_EQ(got.action, c.action);
    // The file is compared for Open alone, so "(none)" in the Help, Version and UsageError rows is
    // not checked.
    if (c.action == Action::Open) {
      EXPECT_EQ(got.file ? got.file->DisplayUtf8() : "(none)", c.file);
    }
    EXPECT_EQ(got.error, c.error);
  }
}

}  // namespace
