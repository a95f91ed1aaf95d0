/*
 * Runs a throwaway Xvfb server and drives it from outside, so a test can find, click, type into,
 * close and photograph a window. Start launches the server and learns its display number through a
 * pipe; the resulting name reaches the command-line tools through Env() and the direct Xlib calls
 * through openDisplay. Most operations are one short-lived tool process whose exit code becomes
 * the result. Focus on "none" and Close instead open their own brief Xlib connection. The server
 * lives as long as the XDisplay object.
 */
#include "e2e/x_display.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace zz::testing {
namespace {

// The few Xlib calls xdotool has no command for (closing a window as its close button does,
// taking the focus from every window), loaded at run time so the tests link nothing new.
struct Xlib {
  // Must stay the first member: the pointers below are initialised in declaration order and look
  // themselves up through it. If the library fails to load, they all become null and ok() is
  // false.
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  template <class F>
  F Get(const char* name) const {
    return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
  }
  decltype(&XOpenDisplay) openDisplay = Get<decltype(&XOpenDisplay)>("XOpenDisplay");
  decltype(&XCloseDisplay) closeDisplay = Get<decltype(&XCloseDisplay)>("XCloseDisplay");
  decltype(&XInternAtom) internAtom = Get<decltype(&XInternAtom)>("XInternAtom");
  decltype(&XSendEvent) sendEvent = Get<decltype(&XSendEvent)>("XSendEvent");
  decltype(&XSetInputFocus) setInputFocus = Get<decltype(&XSetInputFocus)>("XSetInputFocus");
  decltype(&XSync) sync = Get<decltype(&XSync)>("XSync");
  bool ok() const { return openDisplay && closeDisplay && internAtom && sendEvent && setInputFocus && sync; }

  static const Xlib& Get() {
    static const Xlib xlib;
    return xlib;
  }
};

// Reads the number after the first "name=": in "WIDTH=540\nHEIGHT=960", WIDTH gives 540 because
// atoi stops at the line break. A missing field gives -1, which is also a possible X or Y, so
// Geometry judges only the sizes.
int IntField(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + "=");
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + name.size() + 1);
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::Start(int width, int height, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "cannot make a pipe";
    return nullptr;
  }
  std::unique_ptr<XDisplay> display(new XDisplay());
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The pipe's write end becomes descriptor 3 in the child, the number given to -displayfd.
  display->server_ = ChildProcess::Start(
      {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "+extension", "GLX"}, {},
      error, {{fds[1], 3}});
  // With the parent's copy closed, a server that dies ends the pipe and read returns 0, instead of
  // leaving the loop to run out its 20 seconds.
  close(fds[1]);
  if (!display->server_) {
    close(fds[0]);
    return nullptr;
  }
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The number may arrive in pieces, so only the newline completes it. The 100 ms poll lets the
  // deadline be checked while nothing comes.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    if (poll(&pfd, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    error = "Xvfb did not start: " + display->server_->err();
    return nullptr;
  }
  display->name_ = ":" + number.substr(0, number.find('\n'));
  return display;
}

XDisplay::~XDisplay() {
  if (server_) server_->Stop(std::chrono::seconds(5));
}

CommandResult XDisplay::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
  return RunCommand(argv, Env(), timeout);
}

std::optional<XWindow> XDisplay::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Searches at least once, even with a zero timeout. The title sits inside a regular expression,
  // so special characters in it act as pattern.
  do {
    const CommandResult r = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (r.exitCode == 0) {
      std::istringstream ids(r.out);
      std::string id;
      if (ids >> id) {
        // The window can vanish between the search and this query; the loop then simply searches
        // again.
        if (std::optional<XWindow> w = Geometry(id); w && w->width > 0) return w;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

std::optional<XWindow> XDisplay::Geometry(const std::string& id) const {
  const CommandResult r = Run({"xdotool", "getwindowgeometry", "--shell", id});
  if (r.exitCode != 0) return std::nullopt;
  XWindow w;
  w.id = id;
  w.x = IntField(r.out, "X");
  w.y = IntField(r.out, "Y");
  w.width = IntField(r.out, "WIDTH");
  w.height = IntField(r.out, "HEIGHT");
  if (w.width <= 0 || w.height <= 0) return std::nullopt;
  return w;
}

bool XDisplay::WindowExists(const std::string& id) const {
  return Run({"xdotool", "getwindowname", id}).exitCode == 0;
}

bool XDisplay::Click(int x, int y) const {
  // No --sync: it waits for a move that never comes when the pointer is already there. The
  // server takes the move and the click in order anyway.
  return Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}).exitCode == 0;
}

bool XDisplay::Key(const std::string& id, const std::string& keys) const {
  // Real key presses (XTEST) reach the focused window; a window's synthetic ones may be ignored.
  return Focus(id) && Run({"xdotool", "key", keys}).exitCode == 0;
}

bool XDisplay::Focus(const std::string& id) const {
  if (id != "none") return Run({"xdotool", "windowfocus", "--sync", id}).exitCode == 0;
  const Xlib& x = Xlib::Get();
  if (!x.ok()) return false;
  Display* d = x.openDisplay(name_.c_str());
  if (!d) return false;
  x.setInputFocus(d, None, RevertToNone, CurrentTime);
  // Waits until the server has handled the request, so the focus has changed before the connection
  // closes.
  x.sync(d, False);
  x.closeDisplay(d);
  return true;
}

bool XDisplay::Close(const std::string& id) const {
  const Xlib& x = Xlib::Get();
  if (!x.ok()) return false;
  Display* d = x.openDisplay(name_.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(std::strtoul(id.c_str(), nullptr, 10));
  e.xclient.message_type = x.internAtom(d, "WM_PROTOCOLS", False);
  // Format 32 means the payload is read as longs, hence data.l below.
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(x.internAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the event to the client that created the window. A nonzero result
  // means only that it was sent; the program may still be running, so callers wait for its exit
  // separately.
  const Status sent = x.sendEvent(d, e.xclient.window, False, NoEventMask, &e);
  x.sync(d, False);
  x.closeDisplay(d);
  return sent != 0;
}

bool XDisplay::Screenshot(int x, int y, int width, int height, const std::string& pngPath) const {
  // For example, 540 by 960 at (270, 480) gives "540x960+270+480"; +repage then drops that offset
  // from the saved image.
  const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
                           std::to_string(y);
  return Run({"import", "-window", "root", "-crop", crop, "+repage", "png:" + pngPath}).exitCode == 0;
}

}  // namespace zz::testing
