// Steps through the menus in a game window as a player does: find a button of the start screen
// by its look and click it. Positions are canvas units from the centre of the 1080 x 1920
// reference canvas, letterboxed into the window as the game draws it.
//
//   std::string why;
//   ASSERT_TRUE(EnterLevel(*x, window, scratch.path(), why)) << why;   // Play clicked, level up
#pragma once

#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <chrono>
#include <optional>
#include <string>

namespace zz::testing {

struct WindowPoint {
  int x = 0, y = 0;  // window pixels, from its top-left corner
};

// Where a point of the canvas lands in the window.
WindowPoint CanvasToWindow(const XWindow& window, float canvasX, float canvasY);
// A box of `width` x `height` canvas units around a canvas point, in window pixels.
Box CanvasBox(const XWindow& window, float canvasX, float canvasY, float width, float height);

// The start screen's Play button (canvas units from the centre) and its green.
inline constexpr float kPlayX = 0, kPlayY = -20, kPlayWidth = 640, kPlayHeight = 260;
bool IsPlayGreen(Rgb c);

// A screenshot of the window now (the window's geometry is read again first).
std::optional<ScreenImage> ShootWindow(const XDisplay& display, XWindow& window, const std::string& path);

// The start screen shows with its Play button uncovered (most of the button's box is its green).
bool PlayShown(const ScreenImage& shot, const XWindow& window);

// Waits until the start screen shows its Play button uncovered.
bool WaitForStartScreen(const XDisplay& display, XWindow& window, const std::string& scratchDir, std::string& why,
                        std::chrono::seconds limit = std::chrono::seconds(60));

// Waits for the start screen, clicks Play once the button has stood uncovered, and waits until
// the level shows its HUD. False with `why` after `limit`.
bool EnterLevel(const XDisplay& display, XWindow& window, const std::string& scratchDir, std::string& why,
                std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace zz::testing
