// The game scene's content, built in code: the camera rig, the game loop with its templates and
// pools, the ball, the lava, the HUD, the tutorial's hint, the continue popup and the links
// between the game loop and the screens.
#include "screens/game_scene.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/image_library.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "game/game_controller.h"
#include "game/layers.h"
#include "game/lava_script.h"
#include "game/player_controller.h"
#include "game/templates/level_templates.h"
#include "game/templates/play_templates.h"
#include "game/tutor_controller.h"
#include "presentation/art/level_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "presentation/fx_pool.h"
#include "presentation/text_pool.h"
#include "screens/continue_controller.h"
#include "screens/game_scene_ball.h"
#include "screens/game_ui_controller.h"
#include "screens/global_splash.h"
#include "screens/scene_flow.h"

namespace zz {
namespace {

GameSceneParts g_last;

// Camera: starts a little closer in; the first tap opens it out to the play size.
constexpr float kStartCameraSize = 10.5f;
constexpr float kRigZ = -10;
// The background sits behind everything the camera sees, whatever the aspect.
constexpr Vec2 kBackgroundSize{60, 60};
constexpr int kBackgroundOrder = -100;
// Effect pools: slots and what each burst looks like.
constexpr int kCoinFxSlots = 4;
constexpr int kEndFxSlots = 2;
constexpr int kTextSlots = 8;

// The game loop's view of the screens above it.
class GameSceneLinks : public Component, public GameHud, public ContinueOffer, public SceneCover {
 public:
  Ref<GameUIController> hud;
  Ref<ContinueController> popup;

  void UpdateProgress(float percent) override {
    if (GameUIController* h = hud.get()) h->UpdateProgress(percent);
  }
  void AnimCoinBar(float ammount) override {
    if (GameUIController* h = hud.get()) h->AnimCoinBar(ammount);
  }
  void MakeCoin(Vec3 screenPos) override {
    if (GameUIController* h = hud.get()) h->MakeCoin(screenPos);
  }
  void FlashRevive(float delay, float fade) override {
    if (GameUIController* h = hud.get()) h->FlashRevive(delay, fade);
  }

  void Show() override {
    ContinueController* p = popup.get();
    if (!p) return;
    p->node()->SetActive(true);
    p->Appear();
  }
  Event<bool>& ReviveEvent() override { return ContinueController::ContinueRevive; }
  Event<>& ClosedEvent() override { return ContinueController::ContinueClosed; }

  void JustClose() override {
    if (GlobalSplash* g = GlobalSplash::instance.get()) g->JustClose();
  }
  void OpenSplash() override {
    if (GlobalSplash* g = GlobalSplash::instance.get()) g->OpenSplash();
  }
  void CloseSplash() override {
    if (GlobalSplash* g = GlobalSplash::instance.get()) g->CloseSplash();
  }
  bool covering() const override {
    const GlobalSplash* g = GlobalSplash::instance.get();
    return g && g->covering();
  }
};

// The ball meets only what the game gives it meaning for; nothing else in the scene moves on
// its own, so no other pair of layers needs to meet.
void SetLayerMatrix() {
  uint32_t ball = 0;
  for (int layer : {Layers::Platform, Layers::Spikes, Layers::Coin, Layers::Finish, Layers::CoinMagnet})
    ball |= 1u << layer;
  Physics2D::SetLayerCollisionMask(Layers::Player, ball);
  for (int layer = 0; layer < Physics2D::kLayerCount; ++layer)
    if (layer != Layers::Player)
      Physics2D::SetLayerCollisionMask(layer, (ball >> layer) & 1u ? 1u << Layers::Player : 0u);
}

Node* BuildCameraRig(Node* root, Camera** camera) {
  Node* rig = Node::Create("CameraRig", root);
  rig->SetPosition({0, 0, kRigZ});
  Node* main = Node::Create("MainCamera", rig);
  Camera* cam = main->AddComponent<Camera>();
  cam->orthographicSize = kStartCameraSize;
  cam->backgroundColor = ColorManager::kBackgroundTopColor;
  Node* bg = Node::Create("Background", rig);
  bg->SetLocalPosition({0, 0, -kRigZ});
  SpriteRenderer* sr = bg->AddComponent<SpriteRenderer>();
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = kBackgroundSize;
  sr->sortingOrder = kBackgroundOrder;
  sr->material = &ThemeMaterials::Shared().gameBGMat;
  *camera = cam;
  return rig;
}

void BuildLevelParts(GameController* gc, Node* root) {
  const LevelArt art = art::MakeLevelArt(ImageLibrary::Main());
  gc->floorTemplate = FloorTemplate(art);
  gc->cannonTemplate = CannonTemplate(art);
  gc->platformTemplate = PlatformTemplate(art);
  gc->coinTemplate = CoinTemplate(art);
  gc->laserTemplate = LaserTemplate(art);
  Node* decoration = nullptr;
  Node* finish = CreateFinishLine(root, art, &decoration);
  gc->finishSr = finish->GetComponent<SpriteRenderer>();
  gc->finishAddTR = decoration;
}

void BuildEffects(GameController* gc, Node* root) {
  gc->coinPicupFX = MakeFXPool(root, "CoinPicupFX", kCoinFxSlots, CoinPickupBurst());
  gc->gameOverFX = MakeFXPool(root, "GameOverFX", kEndFxSlots, GameOverBurst());
  gc->finishFX = MakeFXPool(root, "FinishFX", kEndFxSlots, FinishBurst());
  gc->textsPool = MakeTextPool(root, kTextSlots);
  gc->dustParts = BurstEffect(DustLook())(root)->GetComponent<ParticleEmitter>();
  gc->dustParts->node()->SetName("DustParts");
  gc->dustParts->node()->SetActive(true);  // one puff, moved and replayed at each contact
}

}  // namespace

const GameSceneParts& LastGameScene() { return g_last; }

void BuildGameScene(Scene& /*scene*/, const GameSceneContent& content) {
  g_last = {};
  SetLayerMatrix();
  EnsureGlobalSplash();

  Node* root = Node::Create("Game");
  EnsureSceneTheme(root, content.balls);

  Camera* camera = nullptr;
  Node* rig = BuildCameraRig(root, &camera);

  GameController* gc = Node::Create("GameController", root)->AddComponent<GameController>();
  gc->gameSettings = content.gameSettings;
  gc->balls = content.balls;
  gc->withSpikes = content.withSpikes;
  gc->withObstacles = content.withObstacles;
  gc->withCoins = content.withCoins;
  gc->BgMatFlash = content.BgMatFlash;
  gc->BgMat = &ThemeMaterials::Shared().gameBGMat;
  gc->cameraTR = rig;
  gc->camera = camera;
  BuildLevelParts(gc, gc->node());
  BuildEffects(gc, root);

  PlayerController* ball = MakeBall(root);
  gc->player = ball;
  gc->superBallUp = MakeSuperBallBurst(ball->node(), "SuperBallUp");
  gc->superBallDown = MakeSuperBallBurst(ball->node(), "SuperBallDown");

  LavaScript* lava = MakeLava(root);
  lava->node()->SetActive(false);  // shown by the set-up
  gc->gameLava = lava;

  Node* canvasNode = Node::Create("Canvas", root);
  Canvas* canvas = canvasNode->AddComponent<Canvas>();
  GameUIController* hud = BuildGameHud(canvasNode);
  TutorController* tutor = MakeTutor(canvasNode);
  tutor->rb = ball->rb;
  if (Node* target = tutor->tutorTap)
    if (Button* b = target->GetComponent<Button>()) b->onClick.Add([hud] { hud->FirstTapPressed(); });
  // Later levels may start with the hint enabled (it then allows one tap); the first level's
  // set-up decides for itself.
  tutor->SetEnabled(content.tutorOnLaterLevels);
  hud->tutorController = tutor;
  gc->tutorController = tutor;
  gc->firstTapGO = hud->firstTapGO;
  ContinueController* popup = BuildContinuePopup(canvasNode);

  GameSceneLinks* links = root->AddComponent<GameSceneLinks>();
  links->hud = hud;
  links->popup = popup;
  gc->gui = links;
  gc->cc = links;
  gc->gs = links;

  g_last = {gc, ball, camera, rig, canvas, hud, popup, tutor, lava};
}

}  // namespace zz
