#include "platform/command_line.h"

namespace platform {
namespace {

using Native = Path::Native;
using Char = Native::value_type;

// True for a control character, which a message shows as '?': an argument's newline would
// break the message's line, its escape sequences would reach the terminal.
bool IsControl(unsigned c) {
  return c < 0x20 || c == 0x7F;
}

// The ASCII text of an option name written in the system's form (options are ASCII).
std::string Ascii(const Native& native) {
  std::string out;
  for (const Char c : native) {
    const auto u = static_cast<unsigned>(c);
    out += u < 0x80 && !IsControl(u) ? static_cast<char>(c) : '?';
  }
  return out;
}

// True when the native text is exactly this ASCII text.
bool Is(const Native& native, std::string_view ascii) {
  if (native.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (static_cast<unsigned>(native[i]) != static_cast<unsigned char>(ascii[i])) return false;
  }
  return true;
}

// The long option a name or an unambiguous beginning of one stands for; nullptr and the error
// when there is none.
const OptionDef* FindLong(const Native& name, std::span<const OptionDef> defs,
                          ArgumentError& error) {
  const OptionDef* found = nullptr;
  int matches = 0;
  for (const OptionDef& def : defs) {
    if (Is(name, def.name)) return &def;
    if (name.size() < def.name.size() && Is(name, def.name.substr(0, name.size()))) {
      found = &def;
      ++matches;
    }
  }
  if (matches == 1) return found;
  error = matches == 0 ? ArgumentError::UnknownOption : ArgumentError::AmbiguousOption;
  return nullptr;
}

}  // namespace

std::string Printable(std::string text) {
  for (char& c : text) {
    if (IsControl(static_cast<unsigned char>(c))) c = '?';
  }
  return text;
}

std::vector<ParsedArgument> ParseArguments(std::span<const Path> args,
                                           std::span<const OptionDef> defs) {
  std::vector<ParsedArgument> out;
  // Records an error and ends the parse.
  const auto fail = [&out](ArgumentError error, std::string shown) {
    ParsedArgument e;
    e.kind = ParsedArgument::Kind::Error;
    e.error = error;
    e.shown = std::move(shown);
    out.push_back(std::move(e));
    return out;
  };
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Native& arg = args[i].native();
    if (options_done || arg.size() < 2 || arg[0] != Char('-')) {
      ParsedArgument operand;
      operand.value = args[i];
      out.push_back(std::move(operand));
    } else if (Is(arg, "--")) {
      options_done = true;
    } else if (arg[1] == Char('-')) {
      const std::size_t eq = arg.find(Char('='));
      const Native name = arg.substr(2, eq == Native::npos ? Native::npos : eq - 2);
      ArgumentError error{};
      const OptionDef* def = FindLong(name, defs, error);
      if (def == nullptr) return fail(error, "--" + Ascii(name));
      ParsedArgument option;
      option.kind = ParsedArgument::Kind::Option;
      option.id = def->id;
      option.shown = "--" + std::string(def->name);
      if (eq != Native::npos) {
        if (!def->takes_argument) return fail(ArgumentError::TakesNoArgument, option.shown);
        option.value = Path::FromNative(arg.substr(eq + 1));
      } else if (def->takes_argument && !def->argument_optional) {
        if (i + 1 >= args.size()) return fail(ArgumentError::NeedsArgument, option.shown);
        option.value = args[++i];
      }
      out.push_back(std::move(option));
    } else {
      // A cluster of short options; one that takes an argument takes the rest of the cluster,
      // or else the next argument.
      for (std::size_t at = 1; at < arg.size(); ++at) {
        const OptionDef* def = nullptr;
        for (const OptionDef& s : defs) {
          if (s.short_name != 0 &&
              static_cast<unsigned>(arg[at]) == static_cast<unsigned>(s.short_name)) {
            def = &s;
          }
        }
        // An option letter is ASCII; anything else is no option, and the message names the
        // argument as it was written.
        if (static_cast<unsigned>(arg[at]) >= 0x80) {
          return fail(ArgumentError::UnknownOption, Printable(args[i].DisplayUtf8()));
        }
        const std::string shown = Printable({'-', static_cast<char>(arg[at])});
        if (def == nullptr) return fail(ArgumentError::UnknownOption, shown);
        ParsedArgument option;
        option.kind = ParsedArgument::Kind::Option;
        option.id = def->id;
        option.shown = shown;
        if (def->takes_argument) {
          if (at + 1 < arg.size()) {
            option.value = Path::FromNative(arg.substr(at + 1));
          } else if (i + 1 < args.size()) {
            option.value = args[++i];
          } else {
            return fail(ArgumentError::NeedsArgument, shown);
          }
          at = arg.size();
        }
        out.push_back(std::move(option));
      }
    }
  }
  return out;
}

}  // namespace platform
