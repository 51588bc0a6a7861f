// The program: Form1 is the start-up window; it runs until the user closes it. A FILE on the
// command line is opened in it at once; --help and --version need no window at all.
#include <string>

#include "gui/form.h"
#include "window/Form1.h"
#include "window/startup.h"

int main(int argc, char** argv) {
  // Read before the toolkit starts: it cannot start without a display, and these need none.
  const std::vector<std::u16string> args = gui::Arguments(argc, argv);
  const startup::Options options = startup::Parse(args);
  switch (options.action) {
    case startup::Options::Action::Help:
      gui::Tell(startup::kHelp, false);
      return 0;
    case startup::Options::Action::Version:
      gui::Tell(startup::kVersion, false);
      return 0;
    case startup::Options::Action::UsageError:
      gui::Tell(options.error, true);
      return startup::kUsageStatus;
    case startup::Options::Action::Open:
      break;
  }
  if (const std::string why = gui::NoWindowReason(); !why.empty()) {
    gui::Tell("vellumix: cannot open a window: " + why + "\n", true);
    return 1;
  }

  gui::Application app(argc, argv);
  const auto window = gui::CreateFormWindow(Form1::Layout());
  Form1 form(*window);
  window->SetEvents(&form);
  if (options.file) form.OpenAtStart(startup::Absolute(*options.file));
  window->Show();
  return app.Run();
}
