// Window: the game's one portrait window and its SDL renderer.
// The game draws into a logical 540 x 960 canvas (540 x 1170 with `tall`, 9:19.5), letterboxed
// into whatever size the window has, at the window's real pixel density. F11 or Alt+Enter
// toggles desktop fullscreen. The window's size and mode are kept in `window.json` in the data
// folder and restored at the next start.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>

namespace zz {

struct WindowOptions {
  bool tall = false;        // 9:19.5 instead of 9:16
  bool fullscreen = false;  // start in desktop fullscreen (otherwise the remembered mode)
  bool vsync = true;
  std::string settingsPath;  // window.json; empty: remember nothing
  std::string title = "Zigzag";
  // Told as each step of Open ends: "window" (made and sized), then "renderer".
  std::function<void(std::string_view step)> stepDone;
};

class Window {
 public:
  static constexpr int kLogicalWidth = 540;
  static constexpr int kLogicalHeight = 960;
  static constexpr int kTallLogicalHeight = 1170;

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and its renderer; on failure returns false and fills `error`.
  bool Open(const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  int logicalWidth() const { return kLogicalWidth; }
  int logicalHeight() const { return options_.tall ? kTallLogicalHeight : kLogicalHeight; }
  // The letterboxed rectangle of the logical canvas, in output pixels.
  SDL_Rect viewport() const;
  // Output pixels per logical pixel (2 on a 2x screen in a window of the logical size).
  float pixelScale() const;
  // Maps a window event position (window points) into logical canvas pixels.
  SDL_FPoint WindowToLogical(int x, int y) const;

  // Handles the window's own keys and events (F11, Alt+Enter, resizes); true when consumed.
  bool HandleEvent(const SDL_Event& event);
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  // Writes window.json (size and mode) when they changed.
  void SaveSettings();

 private:
  void LoadSettings(int& width, int& height, bool& fullscreen) const;

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool fullscreen_ = false;
  int savedWidth_ = 0, savedHeight_ = 0;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to come back to from fullscreen
  bool savedFullscreen_ = false;
};

}  // namespace zz
