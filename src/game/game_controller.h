// GameController: one attempt at one level. The game scene holds exactly one; every field
// starts from its default when the scene loads. This header declares the whole controller; its
// work is split by subject over several files:
//   game_controller.cpp            registration, the level row and its counters
//   game_controller_build.cpp      the ring of floors and the building of each new floor
//   game_controller_obstacles.cpp  the choice and placement of each floor's obstacle or coin
//   game_controller_play.cpp       the level set-up, the frame step, touches, the camera, focus
//   game_controller_outcome.cpp    coins, the super ball, wall contacts, the loss, the win, the
//                                  revive and the way back to the start screen
//
// Playing an attempt (the game scene's builder wires all of this; see screens/game_scene.h):
//   gc->player = ball; gc->gameLava = lava; gc->cameraTR = rig; gc->gui = &hud; ...
//   the engine then calls Awake (seed), Start (set-up), Update (frame step) and LateUpdate
//   (camera, lava); the ball reports contacts through PickCoin, PlayerGameOver, PlayerWin ...
//
// Building a level's column without the rest of the scene (tools, tests):
//   GameController* gc = node->AddComponent<GameController>();
//   gc->gameSettings = &settings;
//   gc->floorTemplate = FloorTemplate(art); ...      // the five templates
//   gc->BuildLevel(curLevel);                        // seed, row, pools, first stack
//   while (...) gc->FloorToTop();                    // what the frame step does as it climbs
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "game/flash_limiter.h"
#include "game/game_controller_ports.h"
#include "game/game_settings.h"
#include "game/obstacles/obstacle_type.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zz {

class AudioManager;
class BallSettings;
class Camera;
class Coin;
class DataManager;
class Floor;
class FXPool;
class LavaScript;
class Material;
class Obstacle;
class ParticleEmitter;
class PlayerController;
class SpriteRenderer;
class TextPool;
class TutorController;

class GameController : public Component {
 public:
  enum class GameState : int32_t { Wait = 0, Play = 1, GameOver = 2 };

  // Indices of the three obstacle kinds in weightsActive.
  static constexpr int CANNON = 0;
  static constexpr int LASER = 1;
  static constexpr int PLATFORM = 2;

  // Pool sizes made with the level.
  static constexpr int kCannons = 5;
  static constexpr int kPlatforms = 5;
  static constexpr int kLasers = 5;
  static constexpr int kCoins = 5;
  static constexpr int kCoinLevelCoins = 20;
  // Floors in the ring of the first level (the tutorial's), and of every other.
  static constexpr int kFirstLevelFloors = 25;
  // At most this free width (units), a floor gets no wall spikes and no obstacle.
  static constexpr float kNarrowWidth = 7.42f;

  // The live controller.
  static Ref<GameController> instance;

  // --- fields, in the order of the game's design ---
  AudioManager* am = nullptr;
  SceneCover* gs = nullptr;  // the scene cover (the game scene links it)
  DataManager* dm = nullptr;
  GameState gameState = GameState::Wait;
  GameHud* gui = nullptr;    // the HUD (the game scene links it)
  Material* BgMat = nullptr;
  TutorController* tutorController = nullptr;
  Node* firstTapGO = nullptr;
  BallSettings* balls = nullptr;
  GameSettings* gameSettings = nullptr;
  LavaScript* gameLava = nullptr;
  ContinueOffer* cc = nullptr;  // the continue popup (the game scene links it)
  PlayerController* player = nullptr;
  Node* cameraTR = nullptr;
  Camera* camera = nullptr;
  Node* cameraMainTR = nullptr;
  Vec3 newCameraPos{0, 0, -10};
  float maxCameraPosY = 0;
  // Templates of a floor, a cannon, a platform, a coin and a laser.
  NodeTemplate floorTemplate;
  NodeTemplate cannonTemplate;
  NodeTemplate platformTemplate;
  NodeTemplate coinTemplate;
  NodeTemplate laserTemplate;
  // The finish line; its node carries the finish trigger area (layer 14).
  SpriteRenderer* finishSr = nullptr;
  Node* finishAddTR = nullptr;
  bool withSpikes = true;
  bool withObstacles = true;
  bool withCoins = true;  // cleared near the finish
  std::vector<Floor*> gameFloors;
  std::vector<Obstacle*> obstacles;
  FXPool* coinPicupFX = nullptr;
  FXPool* gameOverFX = nullptr;
  FXPool* finishFX = nullptr;
  ParticleEmitter* dustParts = nullptr;
  TextPool* textsPool = nullptr;
  int maxFloors = 19;
  float minFloorPosY = -35;  // units; also the recycling offset below the camera target
  float floorPosY = 0;       // height of the next floor to place
  int activeFloor = 0;       // index in gameFloors of the next floor to recycle
  float cameraH = 13;        // half the view height in play
  int curMaxFloors = 0;      // floors built above the first stack
  int levelCoins = 0;
  int hardSettingsLevel = 0;  // index of the level row in use
  float BgMatFlash = 0;
  // Ours, read from the player's switch at set-up: no background flash on wall hits, dimmer
  // win, loss and revive flashes, no camera shake.
  bool reduceFlashing = false;
  float floorOffset = 0;  // height of the level's top, for the progress bar
  Vec3 unusedPoint{100, 1000, 0};
  Vec3 curFloorPos{0, 0, 0};
  bool coinLevel = false;
  Weights weights;
  int hardLevel = 1;        // 1 ... 5
  int maxGameFloors = 50;   // the finish is on the floor built as this number
  int prepareForFinish = 0; // 0 far from the finish, 1 in its last five floors, 2 past it
  std::array<float, 3> weightsActive{0, 0, 0};
  float cannonWeight = 0;
  float laserWeight = 0;
  float platformWeight = 0;
  float wCoeff = 0;
  float wCoeffDelta = 0;
  int obstacleDelay = 0;  // floors left before the next obstacle may come
  std::array<int, 2> spikeDelay{0, 0};
  std::array<int, 2> switcherDelay{0, 0};
  Coin* curCoin = nullptr;
  int reviveCount = 0;
  float delta = 0;
  float gameTime = 0;
  float floorsTime = 0;
  float floorActivateTime = 5;  // seconds between switch signals
  float superBallOffset = 0;
  bool superBall = false;
  float superBallTap = 0.2f;
  ParticleEmitter* superBallDown = nullptr;
  ParticleEmitter* superBallUp = nullptr;
  bool firstTap = false;

  // Told of every floor built and of the obstacle placed on it (replays digest the column).
  FloorWatcher* floorWatcher = nullptr;

  // Seconds of the delay between the first tap's jump and play (touches count from then).
  static constexpr float kPlayStateDelay = 0.1f;
  // The camera rig covers this share of its way to the target per second (clamped to 1).
  static constexpr float kCameraFollowRate = 5;
  // cameraH by the camera's aspect (width / height).
  static constexpr float kTallAspect = 0.5f;
  static constexpr float kTallCameraH = 15.3f;
  static constexpr float kCameraH = 12.5f;
  // Colour of the "+1" / "+2" over a picked coin.
  static constexpr Color kCoinTextColor{255 / 255.0f, 235 / 255.0f, 4 / 255.0f, 1};
  static constexpr const char* kSuperBallText = "HYPER BALL!";

  // --- play (game_controller_play.cpp) ---
  // The level set-up of the scene's first frame (Start calls it): the first level's ring and
  // tutorial, music and cover, camera, the background flash, Variables, the charge.
  void LevelSetUp();
  // The row, pools, counters, lava, ball picture and the first stack; ends in Wait.
  void Variables();
  // superBallOffset := 0, superBallTap := 1 / coinsToSuperball of the row.
  void ResetSuperBall();
  // The frame step (Update calls it): delta, background flash, recycling, obstacle updates, the
  // switch signal.
  void FrameStep();
  // A touch that began this frame makes the ball jump while playing. It runs right after the
  // input poll (TouchStep), so the jump's force acts in this frame's first physics step.
  void CheckTouches();
  // After every frame's updates (LateUpdate calls it): the camera, then the lava while playing.
  void AfterFrameStep();
  // The camera follows the ball up; a ball that falls 2 x cameraH below the target is lost.
  void CorrectCamera();
  // The HUD's first-tap button: the jump, then play 0.1 s later.
  void FirstTap();
  // Focus lost (not in GameOver): Wait, first-tap button shown, ball frozen, time restored.
  void PauseOnFocusLoss();

  // --- outcome (game_controller_outcome.cpp) ---
  // `coin`: the node of the touched coin; nothing for a node outside the pool.
  void PickCoin(Node* coin);
  void MagnetCoin(Node* coin);
  void TurnOnSuperBall();
  void TurnOffSuperBall();
  // `touchPos`: world units.
  void TouchWall(Vec3 touchPos);
  void PutDustFX(float x, float y);
  void PlayerGameOver();
  void PlayerWin();
  // The continue popup's events.
  void ContinueClosed();
  void Revive(bool forCoins);
  // Six sideways tweens of the camera's own node (none with reduceFlashing).
  void ShakeCameraGameOver();
  // The HUD's white flash of `fade` after `delay`: dimmed with reduceFlashing; a passing one
  // (not an outcome) only when the flash budget has room.
  void Flash(float delay, float fade, bool passing);
  // The alpha the HUD's flashes are scaled by with reduceFlashing.
  static constexpr float kReducedFlashAlpha = 0.3f;

  // The attempt has asked for the start scene (ToStartRoutine's last step).
  bool leftToStart() const { return leftToStart_; }
  // The floor nearest maxCameraPosY, as Revive picks it (first wins a tie); -1 without floors.
  int NearestFloorToBest() const;

  // --- level set-up (game_controller.cpp) ---
  // The level-building part of the set-up for the 0-based level number, in the game's order:
  // seeds the engine generator with curLevel + 1, gives the first level its larger ring, reads
  // the row (ApplyLevelRow) and makes the pools and the first stack (CreateObjects). False,
  // with nothing built, when there is no level table.
  bool BuildLevel(int curLevel);
  // The row for the level: hardSettingsLevel, hardLevel, maxGameFloors, coinLevel, weights,
  // the live weights and their shift, then the counters drawn from the generator, and
  // floorOffset. False when there is no level table.
  bool ApplyLevelRow(int curLevel);

  // --- the column (game_controller_build.cpp) ---
  void CreateObjects();
  void FloorToTop();
  void BuildArcadeFloor();
  void CreateSide(int side, int downFloorInd);
  void SetSpikesAndSwitchers(int side, int floorNum);

  // --- obstacles (game_controller_obstacles.cpp) ---
  void ChooseObstacle(bool canObstacle);
  void PutObstacle(ObstacleType type, bool sideL, bool sideR);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  Routine PlayStateDelay();
  Routine PlayerGameOverRoutine(Vec3 pos);
  Routine SelfJump();
  Routine ToStartRoutine(float t);
  void CloseOpenHint();
  void SubscribeOffer();
  void UnsubscribeOffer();
  void WatchFloor(const Floor& f);
  FlashLimiter flashes_;

  void PlaceFinish(const Floor& f, float freeWidth);
  void ShiftWeights(int kind);
  void RedrawObstacleDelay();
  void ClearWalls(Floor& f);
  float& LiveWeight(int kind);

  // The touch-to-jump step of the frame, registered while the controller is enabled: after every
  // input system, before the physics steps.
  class TouchStep final : public FrameSystem {
   public:
    static constexpr int kOrder = -50;
    explicit TouchStep(GameController& gc) : gc_(gc) {}
    ~TouchStep() override { Engine::Get().RemoveSystem(this); }
    TouchStep(const TouchStep&) = delete;
    TouchStep& operator=(const TouchStep&) = delete;
    void PollInput() override { gc_.CheckTouches(); }

   private:
    GameController& gc_;
  };

  TouchStep touchStep_{*this};
  ContinueOffer* subscribedOffer_ = nullptr;
  Event<bool>::Token reviveToken_ = 0;
  Event<>::Token closedToken_ = 0;
  bool leftToStart_ = false;
};

}  // namespace zz
