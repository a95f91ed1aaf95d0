// SplashController: the first scene. It shows the maker's logo, brings up the player's
// progress, preloads the start scene with its activation held back, sets up the ball states and
// the theme, and reveals the start scene behind the cover.
//
//   at creation       one touch at a time, 60 frames a second; the ad mediation (so a video
//                     can be ready at the first menu) and the leaderboard sign-in start
//   before frame one  the cover opens at once; the logo sequence:
//   1.5 s             DataManager::Init(); "Start" loads, held back; SetUpBallStates; theme
//   + 2 s             the cover closes (0.1 s), 0.5 s, closes at once, the start scene activates
//
// Times are scaled game seconds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <memory>

namespace zz {

class AsyncOperation;
class BallSettings;
class GlobalSplash;
class Scene;
struct GameSceneContent;

class SplashController : public Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr float kCoverSeconds = 0.5f;  // between closing the cover and the start scene

  GlobalSplash* gs = nullptr;
  const BallSettings* balls = nullptr;
  float timeBeforeInit = 1.5f;
  float timeForLogo = 2.0f;
  // Handed to DataManager as it comes up (--reduce-flashing).
  bool reduceFlashingThisRun = false;

  // Every ball gets a stored state; ball 0 and each ball whose remote "BallsTypes" entry says
  // "subscription" are owned. Entries beyond the table's balls are ignored.
  static void SetUpBallStates(int ballCount);

  // The start scene's load while the logo shows (null before it starts).
  const std::shared_ptr<AsyncOperation>& startLoad() const { return startLoad_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine LogoSequence();
  std::shared_ptr<AsyncOperation> startLoad_;
};

// The splash scene: camera, background, the maker's logo and name, the controller.
void BuildSplashScene(Scene& scene, const GameSceneContent& content);

}  // namespace zz
