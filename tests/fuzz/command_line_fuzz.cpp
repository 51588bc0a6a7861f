// platform::ParseArguments against the C library's own getopt_long, whose rules it follows: the
// same options with the same values in the same order, the same operands, and an error where
// getopt_long finds one. The input's first byte picks an option table: the window's, the
// command line's, or one of ambiguous beginnings; the rest are the arguments, NUL-separated.
#include <getopt.h>

#include <span>

#include "fuzz_support.h"
#include "platform/command_line.h"

namespace {

using platform::ArgumentError;
using platform::OptionDef;
using platform::ParsedArgument;

constexpr OptionDef kWindow[] = {
    {"help", 'h', false, 0},
    {"version", 'V', false, 1},
};
constexpr OptionDef kCli[] = {
    {"type", 't', true, 0},  {"output", 'o', true, 1},        {"css", 0, false, 2},
    {"html", 0, false, 3},   {"standard-types", 0, false, 4}, {"max-size", 0, true, 5},
    {"help", 'h', false, 6}, {"version", 'V', false, 7},      {"class", 0, true, 8, true},
    {"size", 0, false, 9},   {"json", 0, false, 10},          {"raw", 0, false, 11},
};
// "ver" and "verb" begin several names, "verbose" is a name and the beginning of another, and
// one-letter names match their short options' letters.
constexpr OptionDef kTricky[] = {
    {"verbose", 'v', false, 0}, {"verbose-all", 0, true, 1}, {"version", 0, false, 2},
    {"x", 'x', true, 3},        {"a", 'a', false, 4},
};
constexpr std::span<const OptionDef> kTables[] = {kWindow, kCli, kTricky};

constexpr int kLongBase = 1000;  // getopt_long's answer for a long option: kLongBase + id

struct Option {
  int id;
  std::string value;
  friend bool operator==(const Option&, const Option&) = default;
};

struct Result {
  std::vector<Option> options;  // up to the first error
  std::vector<std::string> operands;
  bool error = false;
  bool needs_argument = false;  // the error was a missing argument
};

Result WithGetopt(const std::vector<platform::Path>& args, std::span<const OptionDef> defs) {
  std::string shorts = ":";        // a missing argument is told apart from the other errors
  std::vector<std::string> names;  // getopt_long takes C strings
  for (const OptionDef& d : defs) {
    names.emplace_back(d.name);
    if (d.short_name != 0) {
      shorts += d.short_name;
      if (d.takes_argument) shorts += ':';
    }
  }
  std::vector<option> longs;
  for (std::size_t k = 0; k < defs.size(); ++k) {
    longs.push_back({names[k].c_str(),
                     !defs[k].takes_argument     ? no_argument
                     : defs[k].argument_optional ? optional_argument
                                                 : required_argument,
                     nullptr, kLongBase + defs[k].id});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> storage = {"fuzz"};
  for (const platform::Path& a : args) storage.push_back(a.native());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  Result r;
  optind = 0;  // a whole new parse
  opterr = 0;
  for (;;) {
    const int c = getopt_long(static_cast<int>(storage.size()), argv.data(), shorts.c_str(),
                              longs.data(), nullptr);
    if (c == -1) break;
    if (c == '?' || c == ':') {
      r.error = true;
      r.needs_argument = c == ':';
      return r;
    }
    int id = c - kLongBase;
    if (c < kLongBase) {
      for (const OptionDef& d : defs) {
        if (d.short_name == c) id = d.id;
      }
    }
    r.options.push_back({id, optarg != nullptr ? optarg : ""});
  }
  for (int k = optind; k < static_cast<int>(storage.size()); ++k) r.operands.push_back(argv[k]);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const OptionDef> defs = kTables[data[0] % std::size(kTables)];
  const std::vector<platform::Path> args = fuzz::Arguments(fuzz::Bytes(data + 1, size - 1));
  const std::vector<ParsedArgument> parsed = platform::ParseArguments(args, defs);

  Result ours;
  for (std::size_t k = 0; k < parsed.size(); ++k) {
    const ParsedArgument& p = parsed[k];
    switch (p.kind) {
      case ParsedArgument::Kind::Error:
        FUZZ_CHECK(k + 1 == parsed.size());  // nothing is read after an error
        FUZZ_CHECK(!p.shown.empty() && p.shown[0] == '-');
        // The message quotes it on one line, and no control character reaches the terminal.
        for (const char c : p.shown) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        ours.error = true;
        ours.needs_argument = p.error == ArgumentError::NeedsArgument;
        break;
      case ParsedArgument::Kind::Option: {
        const OptionDef* def = nullptr;
        for (const OptionDef& d : defs) {
          if (d.id == p.id) def = &d;
        }
        FUZZ_CHECK(def != nullptr);
        FUZZ_CHECK(p.shown == "--" + std::string(def->name) ||
                   (def->short_name != 0 && p.shown == std::string{'-', def->short_name}));
        ours.options.push_back({p.id, p.value.native()});
        break;
      }
      case ParsedArgument::Kind::Operand:
        ours.operands.push_back(p.value.native());
        break;
    }
  }

  const Result theirs = WithGetopt(args, defs);
  FUZZ_CHECK(ours.error == theirs.error);
  FUZZ_CHECK(ours.needs_argument == theirs.needs_argument);
  FUZZ_CHECK(ours.options == theirs.options);
  // After an error getopt_long's operands are not all known; without one they must agree.
  if (!ours.error) FUZZ_CHECK(ours.operands == theirs.operands);
  return 0;
}
