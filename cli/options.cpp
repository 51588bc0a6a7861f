#include "cli/options.h"

#include "convert/messages.h"
#include "platform/command_line.h"
#include "platform/text.h"

namespace cli {
namespace {

enum Id { kType, kOutput, kCss, kHtml, kStandardTypes, kMaxSize, kHelp, kVersion, kCopy };

constexpr platform::OptionDef kOptions[] = {
    {"type", 't', true, kType},
    {"output", 'o', true, kOutput},
    {"css", 0, false, kCss},
    {"html", 0, false, kHtml},
    {"standard-types", 0, false, kStandardTypes},
    {"max-size", 0, true, kMaxSize},
    {"help", 'h', false, kHelp},
    {"version", 'V', false, kVersion},
    {"copy", 0, false, kCopy},
};

// Options with the usage error's message and the hint to --help.
Options UsageError(Options options, convert::Message message, std::string_view argument = {}) {
  options.action = Options::Action::UsageError;
  options.error = "vellumix-cli: " + convert::Text(message, {argument}) + "\n" +
                  convert::Text(convert::Message::TryHelp, {"vellumix-cli"}) + "\n";
  return options;
}

}  // namespace

bool IsDash(const platform::Path& path) {
  return path.native().size() == 1 && path.native()[0] == '-';
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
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

Options ParseOptions(std::span<const platform::Path> args) {
  Options options;
  bool css = false, html = false;
  std::optional<std::string> type_text, size_text;
  for (const platform::ParsedArgument& arg : platform::ParseArguments(args, kOptions)) {
    if (arg.kind == platform::ParsedArgument::Kind::Error) {
      return UsageError(std::move(options), convert::MessageFor(arg.error), arg.shown);
    }
    if (arg.kind == platform::ParsedArgument::Kind::Operand) {
      options.files.push_back(arg.value);
      continue;
    }
    switch (arg.id) {
      case kType:
        type_text = arg.value.DisplayUtf8();
        break;
      case kOutput:
        options.output = arg.value;
        break;
      case kCss:
        css = true;
        break;
      case kHtml:
        html = true;
        break;
      case kStandardTypes:
        options.table = convert::Table::Standard;
        break;
      case kMaxSize:
        size_text = arg.value.DisplayUtf8();
        break;
      case kHelp:
        options.action = Options::Action::Help;
        return options;
      case kVersion:
        options.action = Options::Action::Version;
        return options;
      case kCopy:
        options.copy = true;
        break;
    }
  }

  if (css && html) return UsageError(std::move(options), convert::Message::CssWithHtml);
  // -o - (standard output) included: the text goes to one place.
  if (options.copy && options.output) {
    return UsageError(std::move(options), convert::Message::CopyWithOutput);
  }
  options.wrapping = css ? Wrapping::Css : html ? Wrapping::Html : Wrapping::None;
  if (type_text) {
    std::string lower = *type_text;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    options.type = convert::FormatFor(platform::FromUtf8(lower), options.table);
    if (!options.type) {
      return UsageError(std::move(options), convert::Message::BadType,
                        platform::Printable(*type_text));
    }
  }
  if (size_text) {
    options.max_size = ParseSize(*size_text);
    if (!options.max_size) {
      return UsageError(std::move(options), convert::Message::BadSize,
                        platform::Printable(*size_text));
    }
  }
  if (options.files.empty()) options.files.push_back(platform::Path::FromNative({'-'}));
  for (const platform::Path& file : options.files) {
    if (IsDash(file) && !options.type) {
      return UsageError(std::move(options), convert::Message::StdinNeedsType);
    }
  }
  if (options.output && IsDash(*options.output)) options.output.reset();
  return options;
}

}  // namespace cli
