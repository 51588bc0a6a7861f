/*
 * Turns the command line into an Options value that main acts on. Arguments are taken in order and
 * the first option or error ends the scan, so "a.png --help" gives Help.
 */
#include "window/startup.h"

#include "convert/messages.h"
#include "platform/command_line.h"

namespace startup {
namespace {

enum Id { kHelpId, kVersionId };

constexpr platform::OptionDef kOptions[] = {
    {"help", 'h', false, kHelpId},
    {"version", 'V', false, kVersionId},
};

}  // namespace

Options Parse(std::span<const platform::Path> args) {
  Options out;
  for (const platform::ParsedArgument& arg : platform::ParseArguments(args, kOptions)) {
    switch (arg.kind) {
      case platform::ParsedArgument::Kind::Option:
        // With two ids, whatever is not help is version; a third option needs its own case here.
        out.action = arg.id == kHelpId ? Options::Action::Help : Options::Action::Version;
        return out;
      case platform::ParsedArgument::Kind::Error:
        out.action = Options::Action::UsageError;
        out.error = "vellumix: " + convert::Text(convert::MessageFor(arg.error), {arg.shown}) +
                    "\n" + convert::Text(convert::Message::TryHelp, {"vellumix"}) + "\n";
        return out;
      case platform::ParsedArgument::Kind::Operand:
        // The first operand wins: "a.png b.png" keeps a.png.
        if (!out.file) out.file = arg.value;
        break;
    }
  }
  return out;
}

}  // namespace startup
