// What the window program makes of its command line, apart from any toolkit.
#include "window/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Startup, ParseTakesTheFirstOptionToDecide) {
  using Action = startup::Options::Action;
  const struct {
    const char* what;
    std::vector<std::u16string> args;
    Action action;
    std::u16string file;  // u"(none)" when no FILE was taken
    std::string error;
  } cases[] = {
      {"nothing", {}, Action::Open, u"(none)", ""},
      {"a file", {u"图片.png"}, Action::Open, u"图片.png", ""},
      {"several files: the first", {u"a.png", u"b.png"}, Action::Open, u"a.png", ""},
      {"dash alone is a file", {u"-"}, Action::Open, u"-", ""},
      {"after --, a dash starts a file", {u"--", u"--help"}, Action::Open, u"--help", ""},
      {"-h", {u"-h"}, Action::Help, u"(none)", ""},
      {"--help after a file", {u"a.png", u"--help"}, Action::Help, u"(none)", ""},
      {"-V", {u"-V"}, Action::Version, u"(none)", ""},
      {"--version", {u"--version", u"-x"}, Action::Version, u"(none)", ""},
      {"unknown option",
       {u"a.png", u"-platform"},
       Action::UsageError,
       u"(none)",
       "vellumix: unknown option '-platform'\nTry 'vellumix --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const startup::Options got = startup::Parse(c.args);
    EXPECT_EQ(got.action, c.action);
    if (c.action == Action::Open) {
      EXPECT_EQ(got.file.value_or(u"(none)"), c.file);
    }
    EXPECT_EQ(got.error, c.error);
  }
}

}  // namespace
