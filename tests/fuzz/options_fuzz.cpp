// Both programs' command lines on any arguments (NUL-separated in the input): vellumix-cli's
// cli::ParseOptions and the window's startup::Parse, and what each promises of its answer.
#include <algorithm>

#include "cli/options.h"
#include "fuzz_support.h"
#include "window/startup.h"

namespace {

// A usage error's text: the program's name, the message, then the hint to --help, two lines.
bool IsUsageText(const std::string& text, std::string_view program) {
  return text.starts_with(std::string(program) + ": ") && text.ends_with('\n') &&
         std::count(text.begin(), text.end(), '\n') == 2;
}

bool IsArgument(const platform::Path& path, const std::vector<platform::Path>& args) {
  return std::find(args.begin(), args.end(), path) != args.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<platform::Path> args = fuzz::Arguments(fuzz::Bytes(data, size));

  const cli::Options cli = cli::ParseOptions(args);
  if (cli.action == cli::Options::Action::UsageError) {
    FUZZ_CHECK(IsUsageText(cli.error, "vellumix-cli"));
  } else {
    FUZZ_CHECK(cli.error.empty());
  }
  if (cli.action == cli::Options::Action::Convert) {
    FUZZ_CHECK(!cli.files.empty());
    for (const platform::Path& file : cli.files) {
      FUZZ_CHECK(IsArgument(file, args) || (cli::IsDash(file) && cli.files.size() == 1));
    }
    // Nothing that shapes a URI goes with --decode.
    if (cli.decode) {
      FUZZ_CHECK(!cli.type && !cli.sniff && cli.wrapping == cli::Wrapping::None &&
                 cli.table == convert::Table::Standard);
    }
    if (cli.output) FUZZ_CHECK(!cli::IsDash(*cli.output));  // "-o -" is standard output
    // --threads: 0 when not given, else within its range.
    FUZZ_CHECK(cli.threads >= 0 && cli.threads <= cli::kMostThreads);
    FUZZ_CHECK(!(cli.sniff && cli.type));  // the content or the type, not both
    if (cli.type) {
      const auto formats = convert::Formats(cli.table);
      FUZZ_CHECK(std::any_of(formats.begin(), formats.end(), [&](const convert::Format& f) {
        return f.extension == cli.type->extension && f.prefix == cli.type->prefix;
      }));
    }
  }

  const startup::Options window = startup::Parse(args);
  if (window.action == startup::Options::Action::UsageError) {
    FUZZ_CHECK(IsUsageText(window.error, "vellumix"));
  } else {
    FUZZ_CHECK(window.error.empty());
  }
  if (window.file) FUZZ_CHECK(IsArgument(*window.file, args));
  // With no FILE and nothing decided, every argument was "--" (after the first, "--" is a FILE).
  if (window.action == startup::Options::Action::Open && !window.file) {
    FUZZ_CHECK(args.size() <= 1);
    if (args.size() == 1) FUZZ_CHECK(args[0].native() == "--");
  }
  // Arguments that cannot be options are FILEs, in order, and the window opens the first.
  const bool all_files = std::none_of(args.begin(), args.end(), [](const platform::Path& a) {
    return a.native().size() >= 2 && a.native()[0] == '-';
  });
  if (all_files && !args.empty()) {
    FUZZ_CHECK(window.action == startup::Options::Action::Open && window.file == args[0]);
    FUZZ_CHECK(cli.action == cli::Options::Action::Convert);  // standard input goes by content
    FUZZ_CHECK(cli.files == args);
    FUZZ_CHECK(cli.table == convert::Table::Standard && !cli.sniff);
  }
  // Help and version are options of both programs, spelt the same.
  if (!args.empty() && (args[0].native() == "--help" || args[0].native() == "-h")) {
    FUZZ_CHECK(cli.action == cli::Options::Action::Help);
    FUZZ_CHECK(window.action == startup::Options::Action::Help);
  }
  return 0;
}
