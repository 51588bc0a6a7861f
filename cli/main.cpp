// vellumix-cli: prints the data URI of each image file named on the command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert.h"
#include "cli/forms.h"
#include "cli/messages.h"
#include "platform/console.h"
#include "platform/output.h"
#include "platform/text.h"
#include "vellumix/version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace {

constexpr char kUsage[] =
    "Usage: vellumix-cli [OPTION]... [FILE]...\n"
    "Print the Base64 data URI of each image FILE, one line per file.\n"
    "With no FILE, or when FILE is -, read standard input (which needs --type).\n"
    "\n"
    "The media type is chosen from the file name's extension: gif, jpg, jpeg, jpe,\n"
    "bmp, png, tif or tiff (in any case). The file's contents are not inspected.\n"
    "\n"
    "  -t, --type=EXT         take every input as an EXT file, whatever its name\n"
    "  -o, --output=FILE      write to FILE instead of standard output; FILE is\n"
    "                           replaced only when every input was converted\n"
    "      --css              write each result as url(\"...\")\n"
    "      --html             write each result as <img src=\"...\" alt=\"\">\n"
    "      --standard-types   use the registered media types (image/jpeg for jpg,\n"
    "                           jpeg and jpe; image/tiff for tif and tiff) and also\n"
    "                           take webp, avif, ico and svg; SVG is written\n"
    "                           percent-encoded instead of as Base64\n"
    "      --max-size=SIZE    refuse inputs longer than SIZE bytes; SIZE may end in\n"
    "                           K, M or G (powers of 1024)\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "  --                     treat every following argument as a FILE\n"
    "\n"
    "Files of up to 16 MiB are read whole and checked before anything is written.\n"
    "Longer files are streamed: should one change while it is read, its line is left\n"
    "without its newline, the reason goes to standard error, and no further FILE is read.\n"
    "Messages are in Chinese under a zh locale, in English otherwise.\n"
    "\n"
    "Exit status: 0 if every FILE was converted, 1 if any was refused or could not\n"
    "be read, or output could not be written, 2 for a usage error.\n";

// One argument: as the system spells it (to open the file) and as text to show in messages.
struct Arg {
  std::u16string path;
  std::string shown;
};

enum class Id { Type, Output, Css, Html, StandardTypes, MaxSize, Help, Version };

struct OptionDef {
  std::string_view name;  // the long name, without "--"
  char short_name;        // 0 when there is none
  bool takes_argument;
  Id id;
};

constexpr OptionDef kOptions[] = {
    {"type", 't', true, Id::Type},
    {"output", 'o', true, Id::Output},
    {"css", 0, false, Id::Css},
    {"html", 0, false, Id::Html},
    {"standard-types", 0, false, Id::StandardTypes},
    {"max-size", 0, true, Id::MaxSize},
    {"help", 'h', false, Id::Help},
    {"version", 'V', false, Id::Version},
};

// Thrown for a usage error, after its message has been told.
struct UsageError {};

// Tells a usage error and the hint to --help, then throws UsageError.
[[noreturn]] void Usage(std::u16string_view message, std::string_view arg = {}) {
  cli::Say(message, {arg});
  platform::WriteError(cli::Text(cli::kTryHelp) + "\n");
  throw UsageError{};
}

// Writes text to standard output; false (with a message) when it did not all go.
bool Print(std::string_view text) {
  platform::StdOut out;
  if (out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return true;
  cli::Say(cli::kWriteError, {out.ErrorText()});
  return false;
}

// A size such as 1048576, 512K, 2M or 1G; nothing when it is not one.
std::optional<std::uint64_t> ParseSize(std::string_view text) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  if (i == 0 || text.size() - i > 1) return std::nullopt;
  int shift = 0;
  if (i < text.size()) {
    switch (text[i]) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        return std::nullopt;
    }
  }
  if (shift > 0 && value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

// The long option a name or an unambiguous beginning of one stands for.
const OptionDef& FindLong(std::string_view name, std::string_view shown) {
  const OptionDef* found = nullptr;
  int matches = 0;
  for (const OptionDef& option : kOptions) {
    if (option.name == name) return option;
    if (option.name.substr(0, name.size()) == name) {
      found = &option;
      ++matches;
    }
  }
  if (matches == 0) Usage(cli::kUnknownOption, shown);
  if (matches > 1) Usage(cli::kAmbiguousOption, shown);
  return *found;
}

// Parses the arguments and converts every FILE; the exit status.
int RunCli(const std::vector<Arg>& args) {
  cli::Options options;
  bool css = false, html = false;
  std::optional<std::string> type_text, output, size_text;
  std::vector<const Arg*> files;
  bool options_done = false;

  // Applies one option with its argument (when it takes one).
  auto apply = [&](const OptionDef& option, const std::string& value) -> std::optional<int> {
    switch (option.id) {
      case Id::Type:
        type_text = value;
        break;
      case Id::Output:
        output = value;
        break;
      case Id::Css:
        css = true;
        break;
      case Id::Html:
        html = true;
        break;
      case Id::StandardTypes:
        options.standard_types = true;
        break;
      case Id::MaxSize:
        size_text = value;
        break;
      case Id::Help:
        return Print(kUsage) ? 0 : 1;
      case Id::Version:
        return Print("vellumix-cli " VELLUMIX_DISPLAY_VERSION "\n") ? 0 : 1;
    }
    return std::nullopt;
  };

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i].shown;
    if (options_done || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      files.push_back(&args[i]);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionDef& option = FindLong(name, std::string("--").append(name));
      std::string value;
      if (eq != std::string::npos) {
        if (!option.takes_argument)
          Usage(cli::kTakesNoArgument, std::string("--").append(option.name));
        value = arg.substr(eq + 1);
      } else if (option.takes_argument) {
        if (i + 1 >= args.size()) Usage(cli::kNeedsArgument, std::string("--").append(option.name));
        value = args[++i].shown;
      }
      if (const auto status = apply(option, value)) return *status;
    } else {
      // A cluster of short options, such as -hV; one that takes an argument takes the rest of
      // the cluster, or else the next argument.
      for (std::size_t at = 1; at < arg.size(); ++at) {
        const OptionDef* option = nullptr;
        for (const OptionDef& s : kOptions) {
          if (s.short_name != 0 && s.short_name == arg[at]) option = &s;
        }
        if (option == nullptr) Usage(cli::kUnknownOption, std::string{'-', arg[at]});
        std::string value;
        if (option->takes_argument) {
          if (at + 1 < arg.size()) {
            value = arg.substr(at + 1);
          } else if (i + 1 < args.size()) {
            value = args[++i].shown;
          } else {
            Usage(cli::kNeedsArgument, std::string{'-', arg[at]});
          }
          at = arg.size();
        }
        if (const auto status = apply(*option, value)) return *status;
      }
    }
  }

  if (css && html) Usage(cli::kCssWithHtml);
  options.wrapping = css ? cli::Wrapping::Css : html ? cli::Wrapping::Html : cli::Wrapping::None;
  if (type_text) {
    std::string lower = *type_text;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    options.type = cli::FormatFor(platform::FromUtf8(lower), options.standard_types);
    if (!options.type) Usage(cli::kBadType, *type_text);
  }
  if (size_text) {
    options.max_size = ParseSize(*size_text);
    if (!options.max_size) Usage(cli::kBadSize, *size_text);
  }
  static const Arg kStandardInput{u"-", "-"};
  if (files.empty()) files.push_back(&kStandardInput);
  for (const Arg* file : files) {
    if (file->shown == "-" && !options.type) Usage(cli::kStdinNeedsType);
  }

  // With -o, everything goes to a new file beside FILE, which takes FILE's place at the end
  // only when every input was converted and written; "-o -" is standard output.
  std::optional<platform::ReplacementFile> target;
  if (output && *output != "-") {
    target.emplace(platform::FromUtf8(*output));
    if (!target->Create()) {
      cli::Say(cli::kNoTemporary, {*output, target->ErrorText()});
      return 1;
    }
  }

  int status = 0;
  {
    cli::Converter converter(options, target ? std::optional(target->handle()) : std::nullopt);
    for (const Arg* file : files) {
      const cli::Outcome outcome = file->shown == "-" && file->path == u"-"
                                       ? converter.ConvertStandardInput()
                                       : converter.Convert(file->path, file->shown);
      if (outcome != cli::Outcome::Done) status = 1;
      if (outcome == cli::Outcome::Cut) break;  // the line is cut: nothing may follow it
    }
    if (!converter.Finish()) status = 1;
  }
  if (target) {
    if (status != 0) {
      target->Discard();
      cli::Say(cli::kOutputKept, {*output});
    } else if (!target->Commit()) {
      cli::Say(cli::kNoReplace, {*output, target->ErrorText()});
      status = 1;
    }
  }
  return status;
}

// Runs the tool; a usage error gives status 2.
int Main(const std::vector<Arg>& args) {
  cli::ChooseLanguage();
  try {
    return RunCli(args);
  } catch (const UsageError&) {
    return 2;
  }
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, as Windows holds them: the narrow ones would pass through the ANSI
// code page, which cannot spell every file name. Paths stay UTF-16 all the way to the system.
int wmain(int argc, wchar_t** wargv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<Arg> args;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view w = wargv[i];
    std::u16string path(w.begin(), w.end());
    std::string shown = platform::ToUtf8(path);
    args.push_back({std::move(path), std::move(shown)});
  }
  return Main(args);
}
#else
int main(int argc, char** argv) {
  std::vector<Arg> args;
  for (int i = 0; i < argc; ++i) args.push_back({platform::FromUtf8(argv[i]), argv[i]});
  return Main(args);
}
#endif
