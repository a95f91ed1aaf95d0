// Startup: everything the game needs before its first frame, brought up in order, and taken
// down in the reverse order when the object goes.
//
//   Startup startup(options, DataDir(ctx));
//   std::string error;
//   if (!startup.Run(error)) { std::cerr << error << "\n"; return 1; }
//   ... frames: startup.window() is open, the game scene is loading ...
//
// The order matters: the data folder is locked and its store opened before anything reads a
// setting; the remote settings start before DataManager starts the time service; the platform
// services are installed before DataManager comes up; the window is open (and the canvas sized)
// before the art is drawn at its pixel scale (on worker threads, while the sounds are made after
// the audio device opens). Only the first frame's pictures are waited for; the rest come in a few
// a frame, and a scene past the splash waits for them all before it is built. A fault that makes playing impossible (no display, a folder in use,
// broken built-in levels) stops the start-up with one message for the player; nothing stored is
// touched by it.
//
// Scenes: registered by RegisterScenes (src/screens/scene_flow.h); the run opens on the splash,
// which brings up the progress, the ball states and the theme.
#pragma once

#include "app/cmd_play.h"
#include "app/data_dir_lock.h"
#include "engine/platform/window.h"
#include "game/game_settings.h"
#include "presentation/art/art_loader.h"
#include "presentation/ball_settings.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {
class AdVideoOverlayHook;
class LocalServices;
class Renderer;
}

namespace zz::app {

// How long each step of the start-up took, counted from the start of the process.
class StartupTimings {
 public:
  struct Mark {
    std::string phase;
    double msSinceStart = 0;  // milliseconds since the process began
  };

  // The process's first moment we can see (static initialisation of the program).
  static std::chrono::steady_clock::time_point ProcessStart();
  static double MsSinceStart(std::chrono::steady_clock::time_point t);

  // Records that `phase` has just ended.
  void Mark(std::string_view phase);
  const std::vector<struct Mark>& marks() const { return marks_; }

 private:
  std::vector<struct Mark> marks_;
};

class Startup {
 public:
  Startup(PlayOptions options, std::string dataDir);
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // The whole sequence, ending with the game scene asked for; false with a message for the
  // player ("zigzag: ...") when the game cannot start.
  bool Run(std::string& error);

  Window& window() { return window_; }
  Renderer* renderer() { return renderer_.get(); }
  const PlayOptions& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  const StartupTimings& timings() const { return timings_; }
  StartupTimings& timings() { return timings_; }
  // The built-in level table, checked (valid after Run).
  GameSettings& gameSettings() { return gameSettings_; }
  // Before each frame: a few more of the art's pictures into the image library, until all are in.
  void TakeArt();

  // Takes everything down (the destructor does it too) and says whether every store kept what
  // was written to it; `why` names the stores that did not.
  bool Finish(std::string& why);

 private:
  bool StartVideo(std::string& error);
  bool OpenWindow(std::string& error);
  void WireInput();
  void RegisterScenes();
  void Shutdown();
  bool shutDown_ = false;
  bool allSaved_ = true;

  PlayOptions options_;
  std::string dataDir_;
  StartupTimings timings_;
  GameSettings gameSettings_;
  std::optional<DataDirLock> lock_;
  std::unique_ptr<LocalServices> services_;
  // The rewarded videos of the local network, drawn over the game.
  std::unique_ptr<AdVideoOverlayHook> videoOverlay_;
  BallSettings balls_;
  Window window_;
  std::unique_ptr<Renderer> renderer_;
  // The art past the first frame's, drawn on workers while the splash shows.
  std::vector<art::ArtJob> laterArt_;
  art::ArtLoader artLoader_;
  int framesBeforeArt_ = 1;
  bool sdlStarted_ = false;
  bool audioOpened_ = false;
};

}  // namespace zz::app
