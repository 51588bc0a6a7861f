// Start-up on the Qt backend, before QApplication exists: the arguments, whether Qt can open a
// window at all, and texts for the terminal.
#include "qt/startup.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gui/form.h"
#include "platform/output.h"
#include "xsel/child.h"

namespace gui::qt {
namespace {

// The environment variable's value; empty when it is unset.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// True when a Wayland compositor's socket is there to connect to.
bool HasWayland() {
  if (!Env("WAYLAND_DISPLAY").empty()) return true;
  // Without WAYLAND_DISPLAY the client library tries wayland-0 in the runtime folder.
  const std::string_view runtime = Env("XDG_RUNTIME_DIR");
  if (runtime.empty()) return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/wayland-0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// True when Qt has the Wayland platform plugin. It comes with qt6-wayland, which the package
// only recommends, and without it Qt aborts rather than report that it cannot start.
bool HasWaylandPlugin() {
  QStringList folders;
  for (const QString& dir : QCoreApplication::libraryPaths()) folders << dir + "/platforms";
  const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!platforms.isEmpty()) folders << platforms;
  for (const QString& folder : folders) {
    if (!QDir(folder).entryList({"libqwayland-*"}, QDir::Files).isEmpty()) return true;
  }
  return false;
}

// True when Qt's platform plugin of that name (options after ':' left out) can start here.
bool PlatformCanStart(std::string_view plugin) {
  const std::string_view name = plugin.substr(0, plugin.find(':'));
  if (name == "xcb") return XDisplayReachable();
  if (name.starts_with("wayland")) return HasWayland() && HasWaylandPlugin();
  return !name.empty();  // offscreen, minimal, vnc, eglfs...: no display server to find
}

}  // namespace

bool XDisplayReachable() {
  // Qt's xcb plugin aborts when the server is not there: it is tried first, as Qt would try it.
  static const bool reachable = !Env("DISPLAY").empty() && xsel::DisplayReachable();
  return reachable;
}

}  // namespace gui::qt

namespace gui {

std::vector<platform::Path> Arguments(int argc, char** argv) {
  std::vector<platform::Path> out;
  for (int i = 1; i < argc; ++i) out.push_back(platform::Path::FromNative(argv[i]));
  return out;
}

std::string NoWindowReason() {
  // QGuiApplication aborts the process when its platform plugin cannot connect, so this is
  // decided before making it, from what the plugin would look for. QT_QPA_PLATFORM may list
  // several, tried in turn.
  const std::string_view asked = qt::Env("QT_QPA_PLATFORM");
  if (asked.empty()) {
    if (qt::PlatformCanStart("xcb") || qt::PlatformCanStart("wayland")) return {};
  } else {
    for (std::size_t at = 0; at <= asked.size();) {
      const std::size_t end = std::min(asked.find(';', at), asked.size());
      if (qt::PlatformCanStart(asked.substr(at, end - at))) return {};
      at = end + 1;
    }
  }
  if (qt::HasWayland() && !qt::HasWaylandPlugin() && !qt::XDisplayReachable()) {
    return "no X display, and Qt's Wayland plugin is not installed (qt6-wayland)";
  }
  if (const std::string_view display = qt::Env("DISPLAY"); !display.empty()) {
    return "the X display '" + std::string(display) + "' cannot be reached";
  }
  return "no display (set DISPLAY or WAYLAND_DISPLAY)";
}

std::string Tell(std::string_view utf8, bool error) {
  platform::StdOut out(error ? 2 : 1);
  if (out.Write(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size())) return {};
  return out.ErrorText();
}

}  // namespace gui
