// Vellumix.exe: the main window on the Win32 backend, with the message loop until it closes.
#include "platform/window.h"
#include "window/Form1.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  auto window = platform::CreateFormWindow(Form1::Spec());
  Form1 form(*window);
  window->SetEvents(&form);
  window->Show();
  return app.Run();
}
