// vellumix-cli: prints the data URI of each image file named on the command line.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/copy.h"
#include "cli/decode.h"
#include "cli/inline.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report.h"
#include "content/choose.h"
#include "content/css_refs.h"
#include "content/sniff.h"
#include "convert/checks.h"
#include "convert/messages.h"
#include "convert/parallel.h"
#include "convert/pipeline.h"
#include "convert/quote.h"
#include "platform/console.h"
#include "platform/output.h"
#include "platform/path.h"
#include "platform/text.h"
#include "vellumix/version.h"

namespace {

using cli::Complain;
using cli::Say;

// Threads for a long file when --threads does not say: one per core, up to four, which is where
// reading the page cache and encoding stop getting faster.
int DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 4u));
}

enum class Outcome {
  Done,     // the whole line is out, newline and all
  Refused,  // nothing of this input was written; the next one may follow
  Cut,      // part of the line is out and the input turned out to be wrong: stop here
};

// Writes text to standard output (to a Windows console as characters, so that the Chinese help
// reads whatever its code page); the exit status, 1 (with a message) when it did not all go.
int Print(std::string_view text) {
  std::string reason;
  if (const std::optional<bool> shown = platform::WriteConsoleOutput(text, reason)) {
    if (*shown) return 0;
    Say(convert::Message::WriteError, {reason});
    return 1;
  }
  platform::StdOut out;
  if (out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return 0;
  Say(convert::Message::WriteError, {out.ErrorText()});
  return 1;
}

// Converts one input (a file, or standard input for "-") into the output; `line_name` is its
// rule's identifier or its JSON key.
Outcome ConvertOne(const cli::Options& options, const platform::Path& input,
                   convert::Pipeline& pipeline, cli::LineOutput& output, std::string line_name) {
  const bool standard_input = cli::IsDash(input);
  const std::string name = standard_input ? "-" : convert::QuoteName(input);
  output.NewLine(std::move(line_name));
  const bool by_content = options.sniff || (standard_input && !options.type);
  content::Naming naming = cli::NamingFor(options, options.type);
  // A name whose extension and content are different known formats gets a warning as soon as
  // the content is known.
  const auto warn = [&](content::Content found) {
    cli::WarnMismatch(name, naming.named->extension, content::NameOf(found));
  };
  // --raw has no prefix to say which form its text is in, so it is always Base64.
  const content::SvgWriting svg{options.minify_svg, options.base64 || options.raw};
  try {
    if (standard_input) {
      content::ContentPlan plan(naming, svg, warn);
      convert::UriEncoder encoding(plan);
      pipeline.ConvertStandardInput(encoding, output);
    } else {
      const convert::Checked checked =
          convert::CheckPath(input, options.table, options.type, by_content);
      if (checked.refusal) {
        Complain(name, *checked.refusal);
        return Outcome::Refused;
      }
      if (!by_content) naming.named = checked.format;
      content::ContentPlan plan(naming, svg, warn);
      convert::UriEncoder encoding(plan);
      pipeline.ConvertFile(checked.path, encoding, output);
    }
    if (output.size_missing()) Complain(name, convert::Message::NoImageSize);
    return Outcome::Done;
  } catch (const convert::Refusal& refusal) {
    Complain(name, standard_input ? refusal.message : cli::MessageOf(input, refusal),
             refusal.argument);
  } catch (const cli::LineOutput::WriteFailed&) {
    return Outcome::Cut;
  }
  if (!output.line_open()) return Outcome::Refused;
  output.Abandon();
  return Outcome::Cut;
}

// What a line's name is told apart by: a rule's identifier as CSS reads it (so that "\\ff " and
// "ÿ" are one class), a JSON key as it is written.
std::string NameKey(const cli::Options& options, const std::string& line_name) {
  return options.rule_name ? content::CssIdentifierValue(line_name) : line_name;
}

// The rule's identifier for an input: --class's NAME, else the file's name without its
// extension ("image" when that is empty, and for standard input), with -2, -3... after a name
// that an earlier rule has, as CSS reads the two.
std::string RuleName(const cli::Options& options, const platform::Path& input,
                     const std::set<std::string>& used) {
  std::u16string base = !options.rule_name->empty() ? options.rule_name->DisplayText()
                        : cli::IsDash(input)        ? std::u16string()
                                                    : cli::RuleBaseName(input);
  if (base.empty()) base = u"image";
  std::string name = cli::CssIdentifier(base);
  for (int n = 2; used.contains(NameKey(options, name)); ++n) {
    const std::string number = std::to_string(n);
    name = cli::CssIdentifier(base + u"-" + std::u16string(number.begin(), number.end()));
  }
  return name;
}

// Converts every input; the exit status.
int RunCli(const cli::Options& options) {
  cli::OutputTarget target;
  if (!target.Open(options.output)) return 1;

  // With --copy, everything goes to a file in memory, put on the clipboard at the end only when
  // every input was converted.
  std::optional<cli::ClipboardOutput> clipboard;
  if (options.copy) {
    clipboard.emplace();
    if (!clipboard->Create()) {
      Say(convert::Message::NoClipboard, {clipboard->ErrorText()});
      return 1;
    }
  }

  int status = 0;
  {
    const int workers = options.threads > 0 ? options.threads : DefaultThreads();
    const convert::ParallelReading reading(workers);
    convert::Pipeline pipeline({convert::kWholeBytes, options.max_size}, &reading);
    const cli::Shape shape{options.rule_name.has_value(), options.size, options.json, options.raw};
    cli::LineOutput output(options.wrapping,
                           clipboard ? std::optional(clipboard->handle()) : target.handle(), shape,
                           workers);
    std::set<std::string> used;  // rule identifiers (as CSS reads them) and JSON keys written
    bool cut = false;
    for (const platform::Path& input : options.files) {
      std::string line_name;
      if (options.rule_name) {
        line_name = RuleName(options, input, used);
      } else if (options.json) {
        // A FILE given again would repeat its key: it is converted once.
        line_name = cli::JsonString(input.DisplayText());
        if (used.contains(line_name)) continue;
      }
      std::string key = NameKey(options, line_name);
      const Outcome outcome = ConvertOne(options, input, pipeline, output, std::move(line_name));
      if (outcome == Outcome::Done) used.insert(std::move(key));
      if (outcome != Outcome::Done) status = 1;
      if (outcome == Outcome::Cut) {  // the line is cut: nothing may follow it
        cut = true;
        break;
      }
    }
    if (options.json && !cut) output.CloseObject();
    if (!output.Finish()) status = 1;
  }
  status = target.Close(status);
  if (clipboard && status == 0) status = clipboard->Publish();
  return status;
}

// Runs the tool on the arguments after its name; a usage error gives status 2.
int Main(const std::vector<platform::Path>& args) {
  convert::ChooseLanguage();
  const cli::Options options = cli::ParseOptions(args);
  switch (options.action) {
    case cli::Options::Action::Help:
      return Print(convert::Text(convert::Message::CliHelp));
    case cli::Options::Action::Version:
      return Print("vellumix-cli " VELLUMIX_DISPLAY_VERSION "\n");
    case cli::Options::Action::UsageError:
      platform::WriteError(options.error);
      return 2;
    case cli::Options::Action::Convert:
      break;
  }
  if (options.decode) {
    return cli::RunDecode(options, options.threads > 0 ? options.threads : DefaultThreads());
  }
  if (options.inline_document) return cli::RunInline(options);
  return RunCli(options);
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, as Windows holds them: the narrow ones would pass through the ANSI
// code page, which cannot spell every file name. Paths stay UTF-16 all the way to the system.
int wmain(int argc, wchar_t** wargv) {
  platform::KeepStandardStreams();
  std::vector<platform::Path> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Path::FromNative(wargv[i]));
  return Main(args);
}
#else
int main(int argc, char** argv) {
  platform::KeepStandardStreams();
  std::vector<platform::Path> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Path::FromNative(argv[i]));
  return Main(args);
}
#endif
