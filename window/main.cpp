// The program: Form1 is the start-up window; it runs until the user closes it.
#include "platform/window.h"
#include "window/Form1.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  const auto window = platform::CreateFormWindow(Form1::Layout());
  Form1 form(*window);
  window->SetEvents(&form);
  window->Show();
  return app.Run();
}
