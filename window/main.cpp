// The program: Form1 is the start-up window; it runs until the user closes it. A FILE on the
// command line is opened in it at once; --help and --version need no window at all. When no
// window can be had, whichever backend found it out, this is where the user is told why.
#include <string>

#include "convert/messages.h"
#include "gui/form.h"
#include "platform/console.h"
#include "platform/path.h"
#include "window/Form1.h"
#include "window/startup.h"

namespace {

// Tells the user a text of the program's own; the exit status: 0, or 1 when it could not be
// written (a full disk, a closed output).
int TellOrFail(std::string_view text, int status) {
  const std::string why = gui::Tell(text, status != 0);
  if (why.empty()) return status;
  gui::Tell("vellumix: " + convert::Text(convert::Message::WriteError, {why}) + "\n", true);
  return 1;
}

// Tells the user why there is no window to run in; the exit status, 1.
int CannotOpenWindow(const std::string& why) {
  gui::Tell("vellumix: " + convert::Text(convert::Message::CannotOpenWindow, {why}) + "\n", true);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepStandardStreams();
  convert::ChooseLanguage();
  // Read before the toolkit starts: it cannot start without a display, and these need none.
  const std::vector<platform::Path> args = gui::Arguments(argc, argv);
  const startup::Options options = startup::Parse(args);
  switch (options.action) {
    case startup::Options::Action::Help:
      return TellOrFail(startup::kHelp, 0);
    case startup::Options::Action::Version:
      return TellOrFail(startup::kVersion, 0);
    case startup::Options::Action::UsageError:
      gui::Tell(options.error, true);
      return startup::kUsageStatus;
    case startup::Options::Action::Open:
      break;
  }
  if (const std::string why = gui::NoWindowReason(); !why.empty()) return CannotOpenWindow(why);

  gui::Application app(argc, argv);
  const auto window = gui::CreateFormWindow(Form1::Layout());
  // Start-up found a display, and still the system may refuse the window itself.
  if (const std::string why = window->NotMadeReason(); !why.empty()) return CannotOpenWindow(why);
  Form1 form(*window);
  window->SetEvents(&form);
  if (options.file) form.OpenAtStart(platform::Absolute(*options.file));
  window->Show();
  return app.Run();
}
