#include "e2e/menu_steps.h"

#include "e2e/game_look.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace zz::testing {

WindowPoint CanvasToWindow(const XWindow& window, float canvasX, float canvasY) {
  const float scale = std::min(window.width / 1080.0f, window.height / 1920.0f);
  return {static_cast<int>(std::lround(window.width / 2.0f + canvasX * scale)),
          static_cast<int>(std::lround(window.height / 2.0f - canvasY * scale))};
}

Box CanvasBox(const XWindow& window, float canvasX, float canvasY, float width, float height) {
  const WindowPoint a = CanvasToWindow(window, canvasX - width / 2, canvasY + height / 2);
  const WindowPoint b = CanvasToWindow(window, canvasX + width / 2, canvasY - height / 2);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool IsPlayGreen(Rgb c) {
  // The button's (0.31, 0.78, 0.47), give or take the renderer's rounding and a squash.
  return std::abs(c.r - 79) < 24 && std::abs(c.g - 199) < 24 && std::abs(c.b - 120) < 24;
}

std::optional<ScreenImage> ShootWindow(const XDisplay& display, XWindow& window, const std::string& path) {
  if (std::optional<XWindow> w = display.Geometry(window.id)) window = *w;
  if (!display.Screenshot(window.x, window.y, window.width, window.height, path)) return std::nullopt;
  std::string error;
  return ScreenImage::Load(path, error);
}

bool PlayShown(const ScreenImage& shot, const XWindow& window) {
  // Two strips across the button, near its top and its bottom: the continue offer's green
  // button, lower and in the same place, covers only one of them.
  for (float dy : {85.0f, -85.0f}) {
    Box box = CanvasBox(window, kPlayX, kPlayY + dy, kPlayWidth * 0.8f, 30);
    box.width = std::min(box.width, shot.width() - box.x);
    box.height = std::min(box.height, shot.height() - box.y);
    if (box.x < 0 || box.y < 0 || box.width <= 0 || box.height <= 0) return false;
    if (shot.Share(box, IsPlayGreen) <= 0.5) return false;
  }
  return true;
}

bool WaitForStartScreen(const XDisplay& display, XWindow& window, const std::string& scratchDir, std::string& why,
                        std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<ScreenImage> shot = ShootWindow(display, window, scratchDir + "/menu.png");
    if (shot && PlayShown(*shot, window)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = "the start screen's Play button never showed";
  return false;
}

bool EnterLevel(const XDisplay& display, XWindow& window, const std::string& scratchDir, std::string& why,
                std::chrono::seconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + limit;
  const std::string path = scratchDir + "/menu.png";
  Clock::time_point clicked{};
  Clock::time_point shownSince{};
  bool everShown = false;
  while (Clock::now() < end) {
    const std::optional<ScreenImage> shot = ShootWindow(display, window, path);
    if (!shot) {
      why = "no screenshot of the window";
      return false;
    }
    const bool shown = PlayShown(*shot, window);
    everShown = everShown || shown;
    // The level is up once its HUD shows (the cover over the loading scene is one flat colour).
    if (!shown && clicked != Clock::time_point{} && ReadGameLook(*shot).hud) return true;
    if (!shown) shownSince = {};
    if (shown && shownSince == Clock::time_point{}) shownSince = Clock::now();
    // The button has stood uncovered for a while (the cover takes presses while it opens); one
    // click, as a second could land in the level as its first tap.
    const bool settled = shown && Clock::now() - shownSince >= std::chrono::milliseconds(400);
    if (settled && clicked == Clock::time_point{}) {
      const WindowPoint p = CanvasToWindow(window, kPlayX, kPlayY);
      display.Click(window.x + p.x, window.y + p.y);
      clicked = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = clicked != Clock::time_point{} ? "Play was clicked but the level never came"
        : everShown                     ? "the start screen's Play button never stood uncovered"
                                        : "the start screen's Play button never showed";
  return false;
}

}  // namespace zz::testing
