// vellumix-cli: prints the data URI of each image file named on the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/copy.h"
#include "cli/options.h"
#include "cli/output.h"
#include "convert/checks.h"
#include "convert/messages.h"
#include "convert/pipeline.h"
#include "convert/quote.h"
#include "platform/console.h"
#include "platform/output.h"
#include "platform/path.h"
#include "vellumix/version.h"

namespace {

// Inputs up to this size (16 MiB, files and standard input alike) are read whole before a byte
// is written, so that for them a failure leaves no trace on the output. Longer ones stream;
// only their final newline waits for the end-of-file checks.
constexpr std::size_t kWholeBytes = std::size_t{16} << 20;

enum class Outcome {
  Done,     // the whole line is out, newline and all
  Refused,  // nothing of this input was written; the next one may follow
  Cut,      // part of the line is out and the input turned out to be wrong: stop here
};

// Writes "vellumix-cli: " and the message on standard error, with a newline.
void Say(convert::Message message, std::initializer_list<std::string_view> args = {}) {
  platform::WriteError("vellumix-cli: " + convert::Text(message, args) + "\n");
}

// Reports a refused or failed input on standard error: "vellumix-cli: NAME: MESSAGE", the name
// quoted (convert::QuoteName).
void Complain(std::string_view name, convert::Message message, std::string_view argument = {}) {
  platform::WriteError("vellumix-cli: " + std::string(name) + ": " +
                       convert::Text(message, {argument}) + "\n");
}

// Writes text to standard output; the exit status, 1 (with a message) when it did not all go.
int Print(std::string_view text) {
  platform::StdOut out;
  if (out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return 0;
  Say(convert::Message::WriteError, {out.ErrorText()});
  return 1;
}

// Converts one input (a file, or standard input for "-") into the output.
Outcome ConvertOne(const cli::Options& options, const platform::Path& input,
                   convert::Pipeline& pipeline, cli::LineOutput& output) {
  const bool standard_input = cli::IsDash(input);
  const std::string name = standard_input ? "-" : convert::QuoteName(input);
  output.NewLine();
  try {
    if (standard_input) {
      pipeline.ConvertStandardInput(*options.type, output);
    } else {
      const convert::Checked checked = convert::CheckPath(input, options.table, options.type);
      if (checked.refusal) {
        Complain(name, *checked.refusal);
        return Outcome::Refused;
      }
      pipeline.ConvertFile(checked.path, checked.format, output);
    }
    return Outcome::Done;
  } catch (const convert::Refusal& refusal) {
    Complain(name, refusal.message, refusal.argument);
  } catch (const cli::LineOutput::WriteFailed&) {
    return Outcome::Cut;
  }
  if (!output.line_open()) return Outcome::Refused;
  output.Abandon();
  return Outcome::Cut;
}

// Converts every input; the exit status.
int RunCli(const cli::Options& options) {
  // With -o, everything goes to a new file beside FILE, which takes FILE's place at the end
  // only when every input was converted and written.
  std::optional<platform::ReplacementFile> target;
  const std::string target_name = options.output ? convert::InlineName(*options.output) : "";
  if (options.output) {
    target.emplace(*options.output);
    if (!target->Create()) {
      Say(target->in_place() ? convert::Message::NoReplace : convert::Message::NoTemporary,
          {target_name, target->ErrorText()});
      return 1;
    }
  }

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
    static const clsB64 encoder;
    convert::Pipeline pipeline({kWholeBytes, options.max_size}, encoder);
    cli::LineOutput output(options.wrapping, target      ? std::optional(target->handle())
                                             : clipboard ? std::optional(clipboard->handle())
                                                         : std::nullopt);
    for (const platform::Path& input : options.files) {
      const Outcome outcome = ConvertOne(options, input, pipeline, output);
      if (outcome != Outcome::Done) status = 1;
      if (outcome == Outcome::Cut) break;  // the line is cut: nothing may follow it
    }
    if (!output.Finish()) status = 1;
  }
  if (target) {
    if (status != 0) {
      target->Discard();
      // A device or pipe written as it is has had whatever went out before the failure.
      if (!target->in_place()) Say(convert::Message::OutputKept, {target_name});
    } else if (!target->Commit()) {
      Say(convert::Message::NoReplace, {target_name, target->ErrorText()});
      status = 1;
    }
  }
  if (clipboard && status == 0) status = clipboard->Publish();
  return status;
}

// Runs the tool on the arguments after its name; a usage error gives status 2.
int Main(const std::vector<platform::Path>& args) {
  convert::ChooseLanguage();
  const cli::Options options = cli::ParseOptions(args);
  switch (options.action) {
    case cli::Options::Action::Help:
      return Print(cli::kUsage);
    case cli::Options::Action::Version:
      return Print("vellumix-cli " VELLUMIX_DISPLAY_VERSION "\n");
    case cli::Options::Action::UsageError:
      platform::WriteError(options.error);
      return 2;
    case cli::Options::Action::Convert:
      break;
  }
  return RunCli(options);
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, as Windows holds them: the narrow ones would pass through the ANSI
// code page, which cannot spell every file name. Paths stay UTF-16 all the way to the system.
int wmain(int argc, wchar_t** wargv) {
  std::vector<platform::Path> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Path::FromNative(wargv[i]));
  return Main(args);
}
#else
int main(int argc, char** argv) {
  std::vector<platform::Path> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Path::FromNative(argv[i]));
  return Main(args);
}
#endif
