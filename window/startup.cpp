#include "window/startup.h"

#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace startup {

Options Parse(std::span<const std::u16string> args) {
  Options out;
  bool options_done = false;
  for (const std::u16string& arg : args) {
    if (!options_done && arg == u"--") {
      options_done = true;
    } else if (!options_done && (arg == u"-h" || arg == u"--help")) {
      out.action = Options::Action::Help;
      return out;
    } else if (!options_done && (arg == u"-V" || arg == u"--version")) {
      out.action = Options::Action::Version;
      return out;
    } else if (!options_done && arg.size() > 1 && arg[0] == u'-') {
      out.action = Options::Action::UsageError;
      out.error =
          "vellumix: unknown option '" + platform::ToUtf8(arg) + "'\nTry 'vellumix --help'.\n";
      return out;
    } else if (!out.file) {
      out.file = arg;
    }
  }
  return out;
}

std::u16string Absolute(std::u16string_view file) {
  // An empty name stays empty: it names no file, and Generate says so.
  if (file.empty()) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(file), ec);
  return ec ? std::u16string(file) : full.u16string();
}

}  // namespace startup
