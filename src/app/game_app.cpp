#include "app/game_app.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "game/game_controller.h"
#include "screens/start/start_ui_controller.h"
#include "screens/game_scene.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>
#include <utility>

namespace zz::app {
namespace {

using Clock = std::chrono::steady_clock;

bool IsGameScene(const Scene* scene) { return scene && scene->name() == kGameSceneName; }

}  // namespace

GameApp::GameApp(PlayOptions options, std::string dataDir) : startup_(std::move(options), std::move(dataDir)) {}

GameApp::~GameApp() = default;

int GameApp::Run() {
  std::string error;
  if (!startup_.Run(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  Loop();
  std::string why;
  if (!startup_.Finish(why)) {
    std::cerr << "zigzag: the progress could not be saved in " << startup_.dataDir() << " (" << why << ")\n";
    return 1;
  }
  return 0;
}

void GameApp::Loop() {
  Engine& engine = Engine::Get();
  Clock::time_point last = Clock::now();
  double delta = Engine::kHeadlessFrame;  // the first frame has no frame before it
  while (!engine.quitRequested()) {
    // Asked before the frame: a scene replaced at its end is gone afterwards.
    const bool drawsScene = SceneManager::GetActiveScene() != nullptr;
    if (startup_.options().autoplay) Autoplay();
    startup_.TakeArt();
    engine.Frame(delta);
    AfterFrame(drawsScene);
    std::this_thread::sleep_for(pacer_.Delay(Clock::now(), Application::targetFrameRate()));
    const Clock::time_point now = Clock::now();
    delta = std::chrono::duration<double>(now - last).count();
    last = now;
  }
}

void GameApp::Autoplay() {
  if (StartUIController* sui = StartUIController::instance.get()) {
    AutoplayMenu(*sui);
    return;
  }
  menuFrames_ = 0;
  GameController* gc = attempt_.get();
  if (!taps_.held()) taps_.SetPoint(TapInput::DefaultPoint(gc));
  taps_.BeforeFrame(gc && bot_.WantsTap(*gc));
}

void GameApp::AutoplayMenu(const StartUIController& sui) {
  InputSystem& input = InputSystem::Get();
  // A key pressed the frame before is let go first, as a person's would be.
  if (menuKey_ != SDLK_UNKNOWN) {
    input.InjectKey(menuKey_, false);
    menuKey_ = SDLK_UNKNOWN;
    return;
  }
  if (sui.playing()) return;
  ++menuFrames_;
  if (menuFrames_ % kMenuPressGap != 0) return;
  // Offers the menu makes on its own (the chest, the store) are declined with the back key;
  // once the greeting is over, the bare menu's Play is pressed with Space.
  if (sui.bareMenu()) {
    if (!sui.started()) return;
    menuKey_ = SDLK_SPACE;
  } else {
    menuKey_ = SDLK_ESCAPE;
  }
  input.InjectKey(menuKey_, true);
}

void GameApp::AfterFrame(bool drewFrame) {
  if (quitPending_) {
    // The quit waits for the start screen's greeting, which credits the level's coins, as it
    // would for a player (or a few seconds, should something hold it up).
    const StartUIController* sui = StartUIController::instance.get();
    if ((sui && sui->started()) || ++quitWaitFrames_ > kQuitWaitFrames) Engine::Get().RequestQuit();
    return;
  }
  if (!sceneBuilt_ && IsGameScene(SceneManager::GetActiveScene())) {
    sceneBuilt_ = true;
    startup_.timings().Mark("game scene");
  }
  if (!firstFrameDrawn_ && drewFrame) {
    firstFrameDrawn_ = true;
    startup_.timings().Mark("first frame");
    if (!startup_.options().timingsPath.empty()) WriteTimings(Clock::now());
  }
  // An attempt is its game controller's life: it ends when the game scene is replaced, by the
  // start scene or by the next attempt.
  if (inAttempt_ && !attempt_) {
    inAttempt_ = false;
    ++attempts_;
    const int exitAfter = startup_.options().exitAfter;
    if (exitAfter > 0 && attempts_ >= exitAfter) quitPending_ = true;
  }
  if (!inAttempt_ && GameController::instance) {
    attempt_ = GameController::instance.get();
    inAttempt_ = true;
    bot_ = ZigzagBot{};
  }
}

void GameApp::WriteTimings(std::chrono::steady_clock::time_point firstFrame) const {
  nlohmann::json phases = nlohmann::json::array();
  for (const auto& mark : startup_.timings().marks()) phases.push_back({{"phase", mark.phase}, {"ms", mark.msSinceStart}});
  const nlohmann::json report = {
      {"phases", phases},
      {"firstFrameMs", StartupTimings::MsSinceStart(firstFrame)},
      // The same clock in every process (CLOCK_MONOTONIC), so a launcher can add the exec.
      {"firstFrameSteadyNs", std::chrono::duration_cast<std::chrono::nanoseconds>(firstFrame.time_since_epoch()).count()},
  };
  std::ofstream out(startup_.options().timingsPath, std::ios::trunc);
  out << report.dump() << "\n";
  if (!out) Log::Warning("cannot write the start-up report " + startup_.options().timingsPath);
}

}  // namespace zz::app
