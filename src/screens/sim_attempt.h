// SimAttempt: one attempt at a level with no window, frames of exactly 1/60 s, as fast as the
// machine allows: the game scene as the player gets it (HUD, tutorial, continue popup), played
// by the built-in bot or by a list of tap frames, through the input system.
//
//   SimOptions o;
//   o.level = 3;                          // counted from 1
//   o.player = SimPlayer::Bot;            // or SimPlayer::Taps with o.taps = {12, 40, 71, ...}
//   o.revive = true;                      // take the continue offer (video, always filled)
//   SimResult r = RunSimAttempt(o, settings);
//   r.win, r.frames, r.layoutHash, r.taps (the frames tapped, for a replay) ...
//
// The caller sets up storage: with a preference store open the attempt reads and writes the
// player's progress there (the level number is written to it first); with none open it plays
// on a memory-only store, so nothing stored is touched. The engine is reset before and after.
// The rewarded video of a revive comes from a local network that always fills at once; a coin
// revive is used instead when the player has "ReviveCost" coins.
#pragma once

#include "engine/core/object.h"
#include "game/bot/layout_digest.h"
#include "game/bot/tap_input.h"
#include "game/bot/zigzag_bot.h"
#include "game/game_settings.h"
#include "presentation/ball_settings.h"
#include "services/local_ad_network.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zz {

enum class SimPlayer { Taps, Bot };

struct SimOptions {
  int level = 1;  // counted from 1
  SimPlayer player = SimPlayer::Bot;
  // Frame numbers (the first frame of the attempt is 1) at which the pointer is pressed; the
  // first one presses the first-tap button. Unsorted or repeated frames are taken in order.
  std::vector<uint64_t> taps;
  // Take the continue offer after the first loss instead of declining it.
  bool revive = false;
  // How the bot plays: as well as it can (the default), at a person's limits, or a beginner's
  // rhythm (ZigzagBot::HumanLimits, ZigzagBot::Beginner).
  ZigzagBot::Style botStyle{};
  // The first level's tutorial as a first attempt shows it; false plays the level as a retry
  // does, without it (the flag is cleared in the attempt's store, as the first attempt would).
  bool tutorial = true;
  // An attempt still going after this many frames ends as unfinished (a tap list that stops
  // before the end, or never starts the level).
  uint64_t maxFrames = 60ull * 60 * 15;
  // Where the attempt's analytics events go (the continue offer's, a video's), as the game
  // sends them; none: dropped.
  LocalAdNetwork::EventSink eventSink;
};

enum class SimOutcome { Win, Loss, Unfinished };

struct SimResult {
  int level = 0;
  SimOutcome outcome = SimOutcome::Unfinished;
  uint64_t frames = 0;      // frames run until the attempt asked for the start scene
  double gameTime = 0;      // the game loop's gameTime, seconds
  int coins = 0;            // the attempt's levelCoins
  bool revived = false;
  int floorsBuilt = 0;      // floors moved to the top (curMaxFloors)
  uint64_t layoutHash = 0;  // LayoutDigest of the attempt
  std::vector<uint64_t> taps;  // the frames at which the pointer was pressed
  std::string error;        // set when the attempt could not be played at all

  bool win() const { return outcome == SimOutcome::Win; }
};

// "win", "loss", "unfinished".
const char* SimOutcomeName(SimOutcome outcome);
// 16 lower-case hex digits.
std::string LayoutHashHex(uint64_t hash);

class ContinueController;
class DataManager;
class GameController;

// One attempt frame by frame, for tests and benchmarks that look inside it:
//   SimSession s(options, settings);     // engine reset, the game scene loaded (frame 0)
//   while (s.Step()) { ... s.gc() ... }  // one frame of 1/60 s each
//   SimResult r = s.Result();
class SimSession {
 public:
  // `settings` must outlive the session. Check error() before stepping.
  SimSession(const SimOptions& options, GameSettings& settings);
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // Runs the next frame with the player's tap (or the offer's answer) before it. False, and
  // nothing run, once the attempt is over or the frame limit reached.
  bool Step();
  void RunToEnd();
  bool over() const;
  uint64_t frame() const { return frame_; }
  // The attempt's controller, null once the attempt has left its scene.
  GameController* gc() const { return gc_.get(); }
  const std::string& error() const { return result_.error; }
  SimResult Result() const;

 private:
  bool WantsTap();

  SimOptions options_;
  SimResult result_;
  std::unique_ptr<LocalAdNetwork> ads_;
  BallSettings balls_;
  LayoutDigest digest_;
  ZigzagBot bot_;
  TapInput input_;
  Vec2 gamePoint_{};
  DataManager* dm_ = nullptr;
  Ref<GameController> gc_;
  Ref<ContinueController> popup_;
  uint32_t reviveToken_ = 0;
  size_t nextTap_ = 0;
  int offerShownFor_ = 0;
  bool offerPressed_ = false;
  uint64_t frame_ = 0;
  // What the attempt showed last, kept after each frame: the scene goes once it is left.
  float gameTime_ = 0;
  int coins_ = 0;
  int floorsBuilt_ = 0;
  bool ended_ = false;
};

// Plays the attempt. `settings` is the level table (it must outlive the call).
SimResult RunSimAttempt(const SimOptions& options, GameSettings& settings);

}  // namespace zz
