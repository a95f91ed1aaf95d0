// GameApp: one run of the game in its window: the start-up, then the window loop until the
// player closes the window (or --exit-after attempts are over), then a clean quit that saves the
// progress.
//
//   GameApp app(options, DataDir(ctx));
//   return app.Run();          // the process's exit code; start-up faults are printed
//
// The loop: Engine::Frame with the real time since the last frame (the engine cuts it at
// 0.333 s), then a wait that holds the target frame rate when vsync gives more. An attempt is
// counted when the game scene is left; with --autoplay the built-in player decides before each
// frame and taps through the input system, exactly as a person's taps arrive, and in the menus
// it declines the offers with the back key and presses Play with Space.
#pragma once

#include "app/cmd_play.h"
#include "app/frame_pacer.h"
#include "app/startup.h"
#include "engine/core/object.h"
#include "game/bot/tap_input.h"
#include "game/bot/zigzag_bot.h"

#include <chrono>

#include <string>

#include <SDL.h>

namespace zz {
class GameController;
class StartUIController;
}

namespace zz::app {

class GameApp {
 public:
  GameApp(PlayOptions options, std::string dataDir);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Start-up and loop; 0 after a normal quit, 1 when the game could not start or the progress
  // could not be saved (the reason is printed).
  int Run();

  // Attempts over so far (the game scene left, won or lost).
  int attempts() const { return attempts_; }

 private:
  void Loop();
  // The built-in player's tap for the coming frame, through the input system.
  void Autoplay();
  // The menus under --autoplay: offers declined, Play pressed.
  void AutoplayMenu(const StartUIController& sui);
  // `drewFrame`: a scene was active when the frame began, so the frame drew it.
  void AfterFrame(bool drewFrame);
  void WriteTimings(std::chrono::steady_clock::time_point firstFrame) const;

  Startup startup_;
  FramePacer pacer_;
  int attempts_ = 0;
  bool sceneBuilt_ = false;
  bool quitPending_ = false;
  bool firstFrameDrawn_ = false;
  // The controller of the attempt being played; it reads as none once its scene is gone.
  Ref<GameController> attempt_;
  bool inAttempt_ = false;
  ZigzagBot bot_;
  TapInput taps_;
  // Frames between two presses of the autoplay in the menus (a person's pace).
  static constexpr int kMenuPressGap = 45;
  int menuFrames_ = 0;
  static constexpr int kQuitWaitFrames = 600;
  int quitWaitFrames_ = 0;
  SDL_Keycode menuKey_ = SDLK_UNKNOWN;  // held since the last frame
};

}  // namespace zz::app
