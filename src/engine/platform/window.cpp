/*
 * Opens the SDL window and its renderer, fits a fixed logical area into whatever size the window
 * has, and remembers size and fullscreen between runs. Open must succeed before there is anything
 * to draw on; it reads the settings file, and resizing or toggling fullscreen later writes it. The
 * saved values mirror what was last loaded or written, so an unchanged window causes no write. The
 * viewport rectangle is the base for turning window points into logical ones.
 */
#include "engine/platform/window.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace zz {
namespace {

// window.json holds three numbers; anything unreadable means "no remembered window".
bool ParseSettings(const std::string& text, int& w, int& h, bool& fs) {
  // Not a full JSON reader: it finds the quoted key, then the next colon, and reads what follows.
  // true and false become 1 and 0, so one function serves the sizes and the flag.
  auto number = [&](const char* key, long& out) {
    const size_t k = text.find(std::string("\"") + key + "\"");
    if (k == std::string::npos) return false;
    const size_t colon = text.find(':', k);
    if (colon == std::string::npos) return false;
    char* end = nullptr;
    const char* start = text.c_str() + colon + 1;
    while (*start == ' ') ++start;
    if (std::string_view(start).substr(0, 4) == "true") { out = 1; return true; }
    if (std::string_view(start).substr(0, 5) == "false") { out = 0; return true; }
    // strtol stops at the comma or brace after the number; end equal to start means there were no
    // digits.
    out = std::strtol(start, &end, 10);
    return end != start;
  };
  long lw = 0, lh = 0, lf = 0;
  if (!number("width", lw) || !number("height", lh) || !number("fullscreen", lf)) return false;
  // Sizes from 100 to 16384 are accepted, both ends included. The results are written only after
  // this, so a bad file changes nothing.
  if (lw < 100 || lh < 100 || lw > 16384 || lh > 16384) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  fs = lf != 0;
  return true;
}

}  // namespace

Window::~Window() { Close(); }

// The arguments come in holding the defaults and are replaced together or not at all. A missing
// file is normal and gives no warning.
void Window::LoadSettings(int& width, int& height, bool& fullscreen) const {
  if (options_.settingsPath.empty()) return;
  std::ifstream in(options_.settingsPath);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  int w = 0, h = 0;
  bool fs = false;
  if (ParseSettings(ss.str(), w, h, fs)) {
    width = w;
    height = h;
    fullscreen = fs;
  } else {
    Log::Warning("window.json is unreadable; using the default window");
  }
}

bool Window::Open(const WindowOptions& options, std::string& error) {
  options_ = options;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  // A window of the logical size, shrunk to fit a small screen.
  int width = kLogicalWidth, height = logicalHeight();
  SDL_Rect usable;
  // The window may take nine tenths of the usable height. For example, 720 by 1280 on 1000 usable
  // rows exceeds 900, so s is 0.703 and the window becomes 506 by 900.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
    const float s = static_cast<float>(usable.h) * 0.9f / static_cast<float>(height);
    width = static_cast<int>(width * s);
    height = static_cast<int>(height * s);
  }
  bool fs = false;
  // Comes after the shrinking, so a remembered size replaces the computed one.
  LoadSettings(width, height, fs);
  fullscreen_ = options.fullscreen || fs;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  if (options.stepDone) options.stepDone("window");
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  // If no accelerated renderer can be had, drawing falls back to the CPU before Open gives up.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    // The error text is copied first, because the calls in Close could change what SDL_GetError
    // returns.
    Close();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (options.stepDone) options.stepDone("renderer");
  savedWidth_ = windowedWidth_ = width;
  savedHeight_ = windowedHeight_ = height;
  // Holds the remembered value and not fullscreen_, so a fullscreen asked for by the options does
  // not pass for one that was saved.
  savedFullscreen_ = fs;
  return true;
}

void Window::Close() {
  // The renderer draws into the window, so it goes first. Clearing both pointers makes a second
  // Close, such as the one from the destructor, do nothing.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

// The smaller of the two scales keeps the whole logical area visible, with bars on the other
// sides. A logical 720 by 1280 in a 1920 by 1080 output scales by 0.84375 to 608 by 1080, placed
// at x 656. Without a renderer the output counts as the logical size.
SDL_Rect Window::viewport() const {
  int w = logicalWidth(), h = logicalHeight();
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  const float scale = std::min(static_cast<float>(w) / logicalWidth(), static_cast<float>(h) / logicalHeight());
  const int vw = static_cast<int>(std::lround(logicalWidth() * scale));
  const int vh = static_cast<int>(std::lround(logicalHeight() * scale));
  return SDL_Rect{(w - vw) / 2, (h - vh) / 2, vw, vh};
}

float Window::pixelScale() const {
  const SDL_Rect v = viewport();
  return static_cast<float>(v.w) / static_cast<float>(logicalWidth());
}

// Goes from window points to output pixels, then to logical units. If the window is 800 wide and
// the output 1600, x 400 is pixel 800. Points on the bars are not clamped and land outside the
// logical area.
SDL_FPoint Window::WindowToLogical(int x, int y) const {
  // Window points may differ from output pixels on high-DPI screens.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const float px = static_cast<float>(x) * ow / std::max(ww, 1);
  const float py = static_cast<float>(y) * oh / std::max(wh, 1);
  const SDL_Rect v = viewport();
  const float s = pixelScale();
  return SDL_FPoint{(px - v.x) / s, (py - v.y) / s};
}

// Returns true only for a key press it used up. Key repeats are ignored, otherwise holding F11
// would keep switching back and forth.
bool Window::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (e.key.keysym.sym == SDLK_F11 ||
        (alt && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))) {
      ToggleFullscreen();
      return true;
    }
  }
  // In fullscreen the new size is the desktop's, which must not replace the remembered window
  // size.
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_) {
    SaveSettings();
  }
  return false;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  // Read before switching, while the window still has its own size.
  if (!fullscreen_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager SDL keeps the desktop's size after leaving fullscreen.
  if (!fullscreen_ && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  SaveSettings();
}

void Window::SaveSettings() {
  if (!window_ || options_.settingsPath.empty()) return;
  // In fullscreen these stay as they are, so the file keeps the last saved window size beside the
  // fullscreen flag.
  int w = savedWidth_, h = savedHeight_;
  if (!fullscreen_) SDL_GetWindowSize(window_, &w, &h);
  if (w == savedWidth_ && h == savedHeight_ && fullscreen_ == savedFullscreen_) return;
  // Write a new file and rename it over the old one, so a crash never leaves half a file.
  const std::string tmp = options_.settingsPath + ".tmp";
  {
    // The block closes the stream, and so flushes the file, before the rename.
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return;
    out << "{\"width\": " << w << ", \"height\": " << h << ", \"fullscreen\": " << (fullscreen_ ? "true" : "false")
        << "}\n";
    if (!out) return;
  }
  // The saved values move on only when the rename worked; after a failure the difference remains
  // and the next call tries again.
  if (std::rename(tmp.c_str(), options_.settingsPath.c_str()) == 0) {
    savedWidth_ = w;
    savedHeight_ = h;
    savedFullscreen_ = fullscreen_;
  }
}

}  // namespace zz
