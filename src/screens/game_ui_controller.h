// GameUIController: the overlay of the game scene: the player's coin count, the level progress
// bar with its marker, the coin bar that turns into a multiplier sign when full, a full-screen
// white flash, and the full-screen first-tap button that starts the level.
//
//   GameUIController* hud = BuildGameHud(canvasNode);   // in the game scene's builder
//   hud->tutorController = tutor;
//   gc->gui = hud;  gc->firstTapGO = hud->firstTapGO;
//   hud->UpdateProgress(ballY / floorOffset);            // every frame the camera follows
//   hud->AnimCoinBar(superBallOffset);                    // a coin picked up
//   hud->MakeCoin(screenPos);                             // the coin flies into the bar
//   hud->FlashRevive(0.2f, 1);                            // white screen, then a 1 s fade
//
// Positions are canvas units (the HUD's local space) unless named as screen pixels; times are
// scaled game seconds. The HUD keeps no game state beyond the marker's position.
//
// Flying coins are the only things made while the player plays; they come from a pool of icons
// made from `coinTemplate` before the first frame, so a pickup never reaches the heap. When every
// icon is in the air, the one that has flown longest lands at once and is thrown again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>

namespace zz {

class Button;
class Image;
class Text;
class TutorController;

class GameUIController : public Component {
 public:
  // The live HUD; the game loop takes it at its own creation.
  static inline Ref<GameUIController> instance;

  // The marker's travel: anchored x from kProgressLeft to kProgressLeft + kProgressSpan.
  static constexpr float kProgressLeft = -250;
  static constexpr float kProgressSpan = 500;
  // The coin bar's fill sequence (s).
  static constexpr float kBarFillSeconds = 0.2f;
  // Flying coin: the scatter (canvas units each way), its two legs (s).
  static constexpr float kCoinScatter = 40;
  static constexpr float kCoinScatterSeconds = 0.2f;
  static constexpr float kCoinFlightSeconds = 0.4f;
  static constexpr int kFlyingCoinPool = 24;
  static constexpr int kMaxBarFills = 8;

  // --- scene references (set by BuildGameHud) ---
  Image* reviveFlashImg = nullptr;     // full-screen white image; hidden when idle
  Text* coinsAllText = nullptr;        // the coin count label
  Image* progressFillImg = nullptr;    // the progress bar, filled horizontally 0 ... 1
  Image* progressCircleImg = nullptr;  // the marker riding along the bar
  Text* levelFromText = nullptr;       // at the bar's left end: the level played, from 1
  Text* levelToText = nullptr;         // at its right end: the level after it
  Node* coinsBarTR = nullptr;          // the coin bar; flying coins fly under it
  Image* coinsBarImg = nullptr;        // the coin bar's fill 0 ... 1
  Image* coinsBarCoinImg = nullptr;    // the coin icon at the bar's end (a child of coinsBarTR)
  Image* coinsBarXImg = nullptr;       // the multiplier sign shown instead when the bar is full
  NodeTemplate coinTemplate;           // a small coin image node, for the flying coins
  TutorController* tutorController = nullptr;
  Vec2 progressCirclePos{kProgressLeft, 0};  // the marker's anchored position
  // The full-screen first-tap button (the game loop's firstTapGO) and its button.
  Node* firstTapGO = nullptr;
  Button* firstTapButton = nullptr;

  // Moves the marker to x = -250 + 500 x clamp(percent, 0, 1) and fills the bar to `percent`.
  void UpdateProgress(float percent);
  // Animates the coin bar to `ammount` over 0.2 s (1 or more: full, the multiplier sign pops).
  void AnimCoinBar(float ammount);
  // Flies one coin icon from screen position `pos` (pixels) into the coin bar in about 0.6 s.
  void MakeCoin(Vec3 pos);
  // A white flash of alpha `fade`, held `delay` seconds, then faded out over 1 s and hidden.
  void FlashRevive(float delay, float fade);
  // The first-tap button: starts the level, then tells the tutorial.
  void FirstTapPressed();

  // Coins in the air now.
  int flyingCoins() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One bar-fill sequence; they run side by side, oldest first, so the latest writes last.
  struct BarFill {
    float from = 0;
    float to = 0;
    double t = 0;  // seconds run
    uint64_t startFrame = 0;
  };
  struct FlyingCoin {
    Node* node = nullptr;
    uint32_t launch = 0;  // 0: resting in the pool
  };
  void MakeCoinPool();
  int TakeCoin();
  void LandCoin(int slot);
  static void PulseIcon(Image* icon);
  void WriteBarFill(const BarFill& fill);
  BarFill& barFill(int i) { return barFills_[(barHead_ + i) % kMaxBarFills]; }

  std::array<BarFill, kMaxBarFills> barFills_{};
  int barHead_ = 0;
  int barCount_ = 0;
  std::array<FlyingCoin, kFlyingCoinPool> coins_{};
  int coinCount_ = 0;
  uint32_t lastLaunch_ = 0;
};

// Builds the HUD's nodes under a canvas node and returns its controller (on a node "HUD").
// Pictures come from the image library by name; without it (headless) nothing is drawn.
GameUIController* BuildGameHud(Node* canvas);

}  // namespace zz
