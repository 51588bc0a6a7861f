/*
 * Turns the command line into one checked Options value, which the rest of the tool obeys without
 * looking at the arguments again. ParseOptions first walks the parsed arguments and only records
 * what each one says, then tests the combinations, and last converts the texts of the type, size
 * and thread count. Nothing is printed or thrown here: a mistake comes back as an Options whose
 * action is UsageError and whose error holds the finished text. The small helpers on formats,
 * sizes, document kinds and the "-" name serve that pass, and some of them are shared with the
 * converting code.
 */
#include "cli/options.h"

#include "convert/messages.h"
#include "convert/quote.h"
#include "platform/command_line.h"
#include "platform/text.h"

namespace cli {
namespace {

// The rules, sizes, JSON and raw text, numbered apart from the others.
enum ShapeId { kClass = 100, kSize, kJson, kRaw };
// These run from 0 to 16 and share one switch in ParseOptions with ShapeId, which starts at 100,
// so the two ranges must not meet.
enum Id {
  kType,
  kOutput,
  kCss,
  kHtml,
  kStandardTypes,
  kMaxSize,
  kHelp,
  kVersion,
  kDecode,
  kMinifySvg,
  kThreads,
  kWindowTypes,
  kSniff,
  kCopy,
  kBase64,
  kInline,
  kRoot,
};

// Each row's id leads to a case of the switch in ParseOptions. That switch has no default, so a
// row added without a case would be accepted and then ignored.
constexpr platform::OptionDef kOptions[] = {
    {"type", 't', true, kType},
    {"output", 'o', true, kOutput},
    {"css", 0, false, kCss},
    {"html", 0, false, kHtml},
    {"standard-types", 0, false, kStandardTypes},
    {"max-size", 0, true, kMaxSize},
    {"help", 'h', false, kHelp},
    {"version", 'V', false, kVersion},
    {"class", 0, true, kClass, true},
    {"size", 0, false, kSize},
    {"json", 0, false, kJson},
    {"raw", 0, false, kRaw},
    {"decode", 'd', false, kDecode},
    {"minify-svg", 0, false, kMinifySvg},
    {"threads", 0, true, kThreads},
    {"window-types", 0, false, kWindowTypes},
    {"sniff", 0, false, kSniff},
    {"copy", 0, false, kCopy},
    {"base64", 0, false, kBase64},
    {"inline", 0, true, kInline, true},
    {"root", 0, true, kRoot},
};

// Options with the usage error's message and the hint to --help.
Options UsageError(Options options, convert::Message message, std::string_view argument = {},
                   std::string_view second = {}) {
  // Whatever was parsed so far stays in the returned value; callers should read only action and
  // error from it.
  options.action = Options::Action::UsageError;
  options.error = "vellumix-cli: " + convert::Text(message, {argument, second}) + "\n" +
                  convert::Text(convert::Message::TryHelp, {"vellumix-cli"}) + "\n";
  return options;
}

// The format -t names in the table: an extension, with or without its dot (png, .png), or the
// media type the table writes for one (image/png, image/svg+xml); the text is lower-case.
std::optional<convert::Format> TypeNamed(std::string_view text, convert::Table table) {
  // A slash decides which form the text has, since an extension holds none. Media types are
  // compared whole, and the first match in the table's order wins.
  if (text.find('/') != std::string_view::npos) {
    for (const convert::Format& format : convert::Formats(table)) {
      if (MediaType(format) == text) return format;
    }
    return std::nullopt;
  }
  // Only one dot is dropped: ".png" is looked up as "png", "..png" as ".png".
  if (text.starts_with('.')) text.remove_prefix(1);
  return convert::FormatFor(platform::FromUtf8(text), table);
}

// The registered media type of a type that only the window's table writes (image/jpg gives
// image/jpeg), for the hint of a refused -t; empty for any other.
std::string_view RegisteredFor(std::string_view text) {
  // The type is found in the window's table, then its extension is looked up in the standard table
  // to get the other spelling. A type that both tables write alike comes back unchanged, so the
  // result is a hint only after TypeNamed has failed.
  for (const convert::Format& format : convert::Formats(convert::Table::Window)) {
    if (MediaType(format) == text) {
      return MediaType(
          *convert::FormatFor(platform::FromUtf8(format.extension), convert::Table::Standard));
    }
  }
  return {};
}

}  // namespace

std::span<const platform::OptionDef> OptionTable() {
  return kOptions;
}

// Cuts the type out of the URI prefix: "data:image/png;base64," gives "image/png" and
// "data:image/svg+xml," gives "image/svg+xml". Without a ";" or "," the rest is taken whole. The
// result is a view into the prefix, not a copy.
std::string_view MediaType(const convert::Format& format) {
  std::string_view type = format.prefix;
  if (type.starts_with("data:")) type.remove_prefix(5);
  return type.substr(0, type.find_first_of(";,"));
}

// Judges by the end of the name alone, with ASCII letters folded, so "Page.HTM" is a page. The
// document is not opened; a name with another ending, "-" included, gives nullopt.
std::optional<DocumentKind> KindOf(const platform::Path& document) {
  std::u16string name = document.FileName().DisplayText();
  for (char16_t& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (name.ends_with(u".css")) return DocumentKind::Css;
  if (name.ends_with(u".html") || name.ends_with(u".htm")) return DocumentKind::Html;
  return std::nullopt;
}

// The flag in the middle depends on options, not on the format passed in, so it stays right when
// the caller fills in another format later, as ConvertOne does after checking a path.
content::Naming NamingFor(const Options& options, std::optional<convert::Format> named) {
  return {std::move(named), options.type.has_value() || options.table != convert::Table::Standard,
          options.table};
}

// Only the bare "-" counts; "./-" is three characters long and so names a real file.
bool IsDash(const platform::Path& path) {
  return path.native().size() == 1 && path.native()[0] == '-';
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    // Tests before multiplying, so that value * 10 + digit cannot wrap. With 1844674407370955161
    // read so far, a next digit 5 gives exactly UINT64_MAX and passes, while 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // At least one digit and at most one character after the digits: "", "K" and "2KB" all fail
  // here, and "2K" goes on to give 2048.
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
  // The shift could push high bits out without a trace. For G the largest number let through is
  // 17179869183, which is UINT64_MAX >> 30.
  if (shift > 0 && value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

Options ParseOptions(std::span<const platform::Path> args) {
  Options options;
  bool css = false, html = false;
  const char* table_option = nullptr;  // the last of --standard-types and --window-types given
  // Kept as text until the loop is over, because their meaning can depend on options that come
  // later: in "-t jpg --window-types" the table is not known when -t is met. A repeated option
  // overwrites the earlier text.
  std::optional<std::string> type_text, size_text, threads_text, inline_text;
  for (const platform::ParsedArgument& arg : platform::ParseArguments(args, kOptions)) {
    // The first error, --help or --version in the list ends the parsing, so "--css --html --help"
    // shows the help: combinations are tested only after the loop.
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
        table_option = "--standard-types";
        break;
      case kMaxSize:
        size_text = arg.value.DisplayUtf8();
        break;
      case kThreads:
        threads_text = arg.value.DisplayUtf8();
        break;
      case kHelp:
        options.action = Options::Action::Help;
        return options;
      case kVersion:
        options.action = Options::Action::Version;
        return options;
      case kClass:
        options.rule_name = arg.value;
        break;
      case kSize:
        options.size = true;
        break;
      case kJson:
        options.json = true;
        break;
      case kRaw:
        options.raw = true;
        break;
      case kDecode:
        options.decode = true;
        break;
      case kMinifySvg:
        options.minify_svg = true;
        break;
      case kWindowTypes:
        options.table = convert::Table::Window;
        table_option = "--window-types";
        break;
      case kSniff:
        options.sniff = true;
        break;
      case kCopy:
        options.copy = true;
        break;
      case kBase64:
        options.base64 = true;
        break;
      case kInline:
        options.inline_document = true;
        inline_text = arg.value.DisplayUtf8();
        break;
      case kRoot:
        options.root = arg.value;
        break;
    }
  }

  // Comes before the --decode block, so --inline with --decode is reported as a fault of --inline.
  // The chain names just the first option that clashes.
  if (options.inline_document) {
    // The document is rewritten where it stands: nothing shapes a line of its own.
    const char* shaping = css                 ? "--css"
                          : html              ? "--html"
                          : options.rule_name ? "--class"
                          : options.size      ? "--size"
                          : options.json      ? "--json"
                          : options.raw       ? "--raw"
                          : options.decode    ? "--decode"
                                              : nullptr;
    if (shaping) return UsageError(std::move(options), convert::Message::InlineWith, shaping);
    if (options.files.size() > 1) {
      return UsageError(std::move(options), convert::Message::InlineOneDocument);
    }
    // Filled in here already, because the kind is taken from files.front() below.
    if (options.files.empty()) options.files.push_back(platform::Path::FromNative({'-'}));
    std::optional<DocumentKind> kind;
    if (*inline_text == "css") {
      kind = DocumentKind::Css;
    } else if (*inline_text == "html") {
      kind = DocumentKind::Html;
    } else if (inline_text->empty()) {
      // A bare --inline leaves the kind to the file's name. Standard input has no telling name, so
      // it needs --inline=css or --inline=html.
      kind = KindOf(options.files.front());
    } else {
      return UsageError(std::move(options), convert::Message::InlineBadKind,
                        platform::Printable(*inline_text));
    }
    if (!kind) {
      // Built before the call, since options is moved into UsageError and the order in which
      // arguments are evaluated is not fixed.
      const std::string name = convert::QuoteName(options.files.front(), convert::Quoting::Always);
      return UsageError(std::move(options), convert::Message::InlineKind, name);
    }
    options.inline_kind = *kind;
  } else if (options.root) {
    return UsageError(std::move(options), convert::Message::RootNeedsInline);
  }

  if (options.decode) {
    // What would shape a URI means nothing to its bytes.
    const char* shaping = css                  ? "--css"
                          : html               ? "--html"
                          : type_text          ? "--type"
                          : table_option       ? table_option
                          : options.sniff      ? "--sniff"
                          : options.rule_name  ? "--class"
                          : options.size       ? "--size"
                          : options.json       ? "--json"
                          : options.raw        ? "--raw"
                          : options.minify_svg ? "--minify-svg"
                          : options.base64     ? "--base64"
                          : options.copy       ? "--copy"
                                               : nullptr;
    if (shaping) return UsageError(std::move(options), convert::Message::DecodeWith, shaping);
  }
  if (css && html) return UsageError(std::move(options), convert::Message::CssWithHtml);
  if (options.rule_name && html) {
    return UsageError(std::move(options), convert::Message::ClassWithHtml);
  }
  const bool shaped = css || html || options.rule_name || options.size;
  if (options.json && shaped) {
    return UsageError(std::move(options), convert::Message::JsonWithWrapping);
  }
  if (options.raw && shaped) {
    return UsageError(std::move(options), convert::Message::RawWithWrapping);
  }
  // --css alone is not enough for --size; it takes --html or --class.
  if (options.size && !html && !options.rule_name) {
    return UsageError(std::move(options), convert::Message::SizeNeedsShape);
  }
  // A rule is CSS, but css is set only now: any earlier, --class with --html would be reported as
  // --css with --html, and --class with --decode would blame --css.
  if (options.rule_name) css = true;
  // -o - (standard output) included: the text goes to one place.
  if (options.copy && options.output) {
    return UsageError(std::move(options), convert::Message::CopyWithOutput);
  }
  options.wrapping = css ? Wrapping::Css : html ? Wrapping::Html : Wrapping::None;
  if (type_text && options.sniff) {
    return UsageError(std::move(options), convert::Message::SniffWithType);
  }
  if (type_text) {
    std::string lower = *type_text;
    // Folds a copy, so that the error messages can show the type as the user typed it.
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    options.type = TypeNamed(lower, options.table);
    const std::string_view registered =
        options.table == convert::Table::Standard ? RegisteredFor(lower) : "";
    // Tells "image/jpg" under the standard table apart from an unknown type, and offers the
    // registered spelling.
    if (!options.type && !registered.empty()) {
      return UsageError(std::move(options), convert::Message::UnregisteredType,
                        platform::Printable(*type_text), registered);
    }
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
  if (threads_text) {
    // Digits alone, 1 to kMostThreads: no sign, no suffix, no spaces.
    const std::string& t = *threads_text;
    int value = 0;
    // Three characters at most keep value below 1000, so the sum cannot overflow however long the
    // text is.
    bool digits = !t.empty() && t.size() <= 3;
    for (const char c : t) {
      if (c < '0' || c > '9') digits = false;
      if (digits) value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > kMostThreads) {
      return UsageError(std::move(options), convert::Message::BadThreads, platform::Printable(t));
    }
    options.threads = value;
  }
  if (options.files.empty()) options.files.push_back(platform::Path::FromNative({'-'}));
  // Must follow the --copy test above, which needs to see that -o was given even when it names
  // standard output.
  if (options.output && IsDash(*options.output)) options.output.reset();
  return options;
}

}  // namespace cli
