/*
 * Builds the splash scene and runs its timed hand-over to the start scene. BuildSplashScene fills
 * in the controller, Start opens the cover, and LogoSequence then loads the next scene behind the
 * logo, prepares the ball states and colours, and lets the loaded scene in once the cover has
 * closed.
 */
#include "screens/splash_controller.h"

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "game/scene_table.h"
#include "persistence/data_manager.h"
#include "persistence/rsettings.h"
#include "persistence/sprefs.h"
#include "presentation/art/menu_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/game_scene.h"
#include "screens/global_splash.h"
#include "screens/scene_flow.h"
#include "screens/widgets/popup_kit.h"
#include "services/ads_mediation_manager.h"
#include "services/game_center_manager.h"

#include <string_view>

namespace zz {
namespace {

constexpr Color kSplashBack{0.04f, 0.045f, 0.08f, 1};
constexpr Color kMakerText{1, 1, 1, 0.9f};
constexpr std::string_view kMakerName = "LUMENFIELD";

}  // namespace

// Needs a live DataManager when `ballCount` is above 0; LogoSequence calls Init first for this
// reason.
void SplashController::SetUpBallStates(int ballCount) {
  DataManager* dm = DataManager::instance();
  const SPrefs::WriteBatch oneCommit;
  // Writing back what was just read looks idle, but it leaves a stored value for balls that had
  // none.
  for (int i = 0; i < ballCount; ++i) dm->SetBallState(i, dm->GetBallState(i));
  if (ballCount > 0) dm->SetBallState(0, 1);
  const std::string types = RSettings::GetString(RSettings::BallsTypes);
  int index = 0;
  // Walks the comma-separated entries in step with the ball indices. With 3 balls and
  // "a,subscription", ball 1 is set to 1, then `begin` becomes 15, past the size of 14, and the
  // loop ends with ball 2 unchanged. Using <= admits an empty last entry, and `begin` never passes
  // the size inside the loop, where substr would throw.
  for (size_t begin = 0; begin <= types.size() && index < ballCount; ++index) {
    size_t end = types.find(',', begin);
    if (end == std::string::npos) end = types.size();
    if (std::string_view(types).substr(begin, end - begin).find("subscription") != std::string_view::npos)
      dm->SetBallState(index, 1);
    begin = end + 1;
  }
}

void SplashController::Awake() {
  Input::SetMultiTouchEnabled(false);
  Application::SetTargetFrameRate(kTargetFrameRate);
  // The services the menus lean on start now: a video may then be ready at the first menu, and
  // the leaderboard is signed in before the first score.
  AdsMediationManager::Instance();
  GameCenterManager::Instance();
}

void SplashController::Start() {
  if (!gs) gs = EnsureGlobalSplash();
  gs->JustOpen();
  StartRoutine(LogoSequence());
}

Routine SplashController::LogoSequence() {
  co_await Wait(timeBeforeInit);
  DataManager::Init()->reduceFlashingThisRun = reduceFlashingThisRun;
  startLoad_ = SceneManager::LoadSceneAsync(BuildIndex(SceneId::Start));
  // Held back so the start scene cannot replace the logo as soon as it has loaded.
  if (startLoad_) startLoad_->allowSceneActivation = false;
  SetUpBallStates(balls ? static_cast<int>(balls->balls.size()) : 0);
  if (balls) balls->ApplyColor();
  co_await Wait(timeForLogo);
  gs->CloseSplash();
  // With the default times the start scene is let in about 4 s after Start: 1.5 + 2 + 0.5.
  co_await Wait(kCoverSeconds);
  gs->JustClose();
  if (startLoad_) startLoad_->allowSceneActivation = true;
  co_await NextFrame();
}

void BuildSplashScene(Scene& /*scene*/, const GameSceneContent& content) {
  Node* root = Node::Create("Splash");
  EnsureSceneTheme(root, content.balls, /*applyBall=*/false);  // the logo sequence applies it
  Camera* camera = Node::Create("MainCamera", root)->AddComponent<Camera>();
  camera->backgroundColor = kSplashBack;

  Canvas* canvas = ui::MakeCanvas("Canvas", sort_order::kScene, root);
  Node* c = canvas->node();
  ui::MakeImage("Logo", c, ui::kCenter, {0, 120}, {420, 420}, art::kMakerLogo);
  ui::MakeText("Maker", c, ui::kCenter, {0, -190}, {900, 110}, kMakerName, 84, kMakerText);

  SplashController* splash = root->AddComponent<SplashController>();
  // Start and LogoSequence read these fields, so they must be set before Start runs; Awake uses
  // none of them.
  splash->gs = EnsureGlobalSplash();
  splash->balls = content.balls;
  splash->reduceFlashingThisRun = content.reduceFlashingThisRun;
}

}  // namespace zz
