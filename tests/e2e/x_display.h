// A private X display for the end-to-end tests: Xvfb on a display number it picks itself
// (-displayfd, so parallel test programs never collide), with the X tools pointed at it.
//
//   std::string error;
//   auto x = XDisplay::Start(1080, 1920, error);      // pixels of the virtual screen
//   ASSERT_TRUE(x) << error;
//   auto game = ChildProcess::Start({ZIGZAG_BINARY}, x->Env(), error);
//   std::optional<XWindow> w = x->WaitForWindow("Zigzag", std::chrono::seconds(20));
//   x->Click(w->x + w->width / 2, w->y + w->height / 2);
//   x->Screenshot(w->x, w->y, w->width, w->height, "/tmp/shot.png");
#pragma once

#include "e2e/child_process.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zz::testing {

// A top-level window: its id and where it sits on the screen (pixels).
struct XWindow {
  std::string id;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class XDisplay {
 public:
  // Null, with `error`, when Xvfb cannot start (not installed, no free display).
  static std::unique_ptr<XDisplay> Start(int width, int height, std::string& error);
  ~XDisplay();

  // ":N"
  const std::string& name() const { return name_; }
  // The environment entries that point a program at this display.
  std::vector<std::string> Env() const { return {"DISPLAY=" + name_}; }
  // Runs an X tool against this display.
  CommandResult Run(const std::vector<std::string>& argv,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  // The first visible window whose title is exactly `title`, once it is mapped.
  std::optional<XWindow> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const;
  // The window's place and size now.
  std::optional<XWindow> Geometry(const std::string& id) const;
  bool WindowExists(const std::string& id) const;

  // Input as a person gives it: the pointer moves to (x, y) screen pixels and clicks the left
  // button; keys by X key name ("F11", "alt+Return", "Escape").
  bool Click(int x, int y) const;
  bool Key(const std::string& id, const std::string& keys) const;
  // Gives the keyboard focus to the window (or takes it away from every window: "none").
  bool Focus(const std::string& id) const;
  // Asks the window to close, as its close button does (WM_DELETE_WINDOW).
  bool Close(const std::string& id) const;

  // A PNG of the rectangle of the screen (pixels).
  bool Screenshot(int x, int y, int width, int height, const std::string& pngPath) const;

 private:
  XDisplay() = default;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace zz::testing
