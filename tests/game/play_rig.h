// A game scene cut down to play, for the tests of the game loop and the ball: the controller with
// the real level templates (no pictures), the camera rig, a ball with a solid circle and a smaller
// trigger circle, the lava, the tutorial's hint, the effect and text pools, and recorders in place
// of the HUD, the continue popup and the scene cover. Progress lives in a memory-only store.
//
//   PlayRig rig({TestRow{.levelHeight = 30}}, /*curLevel=*/2);
//   rig.Begin();                 // the scene's first frame: the level set-up
//   rig.gc->FirstTap();          // what the first-tap button does
//   rig.Run(0.5f);               // frames of 1/60 s
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/canvas.h"
#include "engine/storage/preference_store.h"
#include "game/game_controller.h"
#include "game/game_controller_ports.h"
#include "game/layers.h"
#include "game/lava_script.h"
#include "game/level_rig.h"
#include "game/player_controller.h"
#include "game/templates/level_templates.h"
#include "game/templates/play_templates.h"
#include "game/tutor_controller.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/fx_pool.h"
#include "presentation/text_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zz::testing {

// The HUD as the game loop sees it, remembering every call.
class RecordingHud : public GameHud {
 public:
  void UpdateProgress(float percent) override { progress.push_back(percent); }
  void AnimCoinBar(float ammount) override { coinBar.push_back(ammount); }
  void MakeCoin(Vec3 screenPos) override { flyingCoins.push_back(screenPos); }
  void FlashRevive(float delay, float fade) override { flashes.push_back({delay, fade}); }

  std::vector<float> progress;
  std::vector<float> coinBar;
  std::vector<Vec3> flyingCoins;
  std::vector<Vec2> flashes;  // (delay, fade)
};

// The continue popup, answered by the test.
class ScriptedOffer : public ContinueOffer {
 public:
  void Show() override { ++shows; }
  Event<bool>& ReviveEvent() override { return revive; }
  Event<>& ClosedEvent() override { return closed; }

  int shows = 0;
  Event<bool> revive;
  Event<> closed;
};

class RecordingCover : public SceneCover {
 public:
  void JustClose() override { calls += "J"; }
  void OpenSplash() override { calls += "O"; }
  void CloseSplash() override { calls += "C"; }
  bool covering() const override { return false; }
  std::string calls;
};

class PlayRig {
 public:
  static constexpr float kRadius = 0.42f;
  static constexpr float kTriggerRadius = 0.36f;

  explicit PlayRig(const std::vector<TestRow>& rows, int curLevel = 1) {
    settings.levelAsset = LevelsText(rows);
    const auto err = settings.ApplyLevels();
    EXPECT_FALSE(err.has_value()) << (err ? err->ToString() : "");
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    InputSystem::Get();
    dm = DataManager::instance();
    dm->curLevel = curLevel;

    root = Node::Create("Game");
    rig = Node::Create("CameraRig", root);
    rig->SetPosition({0, 0, -10});
    camera = Node::Create("MainCamera", rig)->AddComponent<Camera>();
    camera->orthographicSize = 10;

    gc = Node::Create("GameController", root)->AddComponent<GameController>();
    gc->gameSettings = &settings;
    const LevelArt art;
    gc->floorTemplate = FloorTemplate(art);
    gc->cannonTemplate = CannonTemplate(art);
    gc->platformTemplate = PlatformTemplate(art);
    gc->coinTemplate = CoinTemplate(art);
    gc->laserTemplate = LaserTemplate(art);
    Node* decoration = nullptr;
    gc->finishSr = CreateFinishLine(gc->node(), art, &decoration)->GetComponent<SpriteRenderer>();
    gc->finishAddTR = decoration;
    gc->cameraTR = rig;
    gc->camera = camera;
    gc->coinPicupFX = MakeFXPool(root, "CoinPicupFX", 3, CoinPickupBurst());
    gc->gameOverFX = MakeFXPool(root, "GameOverFX", 2, GameOverBurst());
    gc->finishFX = MakeFXPool(root, "FinishFX", 2, FinishBurst());
    gc->textsPool = MakeTextPool(root, 6);
    gc->dustParts = BurstEffect(BurstLook{})(root)->GetComponent<ParticleEmitter>();
    gc->dustParts->node()->SetActive(true);

    Node* b = Node::Create("Ball", root);
    b->SetLayer(Layers::Player);
    body = b->AddComponent<Rigidbody2D>();
    body->SetMass(BallFeel::kMass);
    body->SetGravityScale(BallFeel::kGravityScale);
    body->SetIsKinematic(true);
    b->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
    Node* area = Node::Create("BallArea", b);
    area->SetLayer(Layers::Player);
    CircleCollider2D* trigger = area->AddComponent<CircleCollider2D>();
    trigger->SetIsTrigger(true);
    trigger->SetRadius(kTriggerRadius);
    ball = b->AddComponent<PlayerController>();
    ball->rb = body;
    ball->sr = b->AddComponent<SpriteRenderer>();
    gc->player = ball;

    gc->gameLava = MakeLava(root);
    Node* canvasNode = Node::Create("Canvas", root);
    canvasNode->AddComponent<Canvas>();
    tutor = MakeTutor(canvasNode);
    tutor->rb = body;
    gc->tutorController = tutor;
    firstTap = Node::Create("FirstTap", root);
    gc->firstTapGO = firstTap;

    gc->gui = &hud;
    gc->cc = &offer;
    gc->gs = &cover;
  }

  // The scene goes before the recorders the controller holds.
  ~PlayRig() { Engine::Get().Reset(); }
  PlayRig(const PlayRig&) = delete;
  PlayRig& operator=(const PlayRig&) = delete;

  // The scene's first frame: Start runs the level set-up.
  void Begin() { Engine::Get().RunFrames(1); }
  static void Frames(int n) { Engine::Get().RunFrames(n); }
  static void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // A touch that begins in the next frame, released a frame later.
  static void Touch() {
    InputSystem::Get().InjectPointerDown(10, 10);
    Frames(1);
    InputSystem::Get().InjectPointerUp(10, 10);
    Frames(1);
  }

  // Puts the ball at a height (units) and makes the camera's state agree that it got there.
  void BallAt(Vec3 p) {
    ball->node()->SetPosition(p);
    Frames(1);
  }

  GameSettings settings;
  DataManager* dm = nullptr;
  Node* root = nullptr;
  Node* rig = nullptr;
  Camera* camera = nullptr;
  GameController* gc = nullptr;
  Rigidbody2D* body = nullptr;
  PlayerController* ball = nullptr;
  TutorController* tutor = nullptr;
  Node* firstTap = nullptr;
  RecordingHud hud;
  ScriptedOffer offer;
  RecordingCover cover;
};

// Engine state is global: every test starts and ends with a fresh engine and store.
class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    PreferenceStore::Close();
  }
  void TearDown() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
  }
};

}  // namespace zz::testing
