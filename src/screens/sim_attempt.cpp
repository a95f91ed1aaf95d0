#include "screens/sim_attempt.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/image_library.h"
#include "engine/render/ui/rect_transform.h"
#include "game/bot/layout_digest.h"
#include "game/bot/tap_input.h"
#include "game/bot/zigzag_bot.h"
#include "game/game_controller.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "screens/continue_controller.h"
#include "screens/game_scene.h"
#include "services/ads_mediation_manager.h"
#include "services/local_ad_network.h"

#include <algorithm>
#include <cstdio>

namespace zz {
namespace {

constexpr std::string_view kSimStartScene = "SimStart";
// Frames between the offer's appearance and the sim's press on it, like a player reading it.
constexpr int kOfferReadFrames = 75;

// What the attempt has shown so far, kept after each frame: the scene (and its controller) is
// gone once the attempt has left it.
struct Seen {
  uint64_t frames = 0;
  float gameTime = 0;
  int coins = 0;
  int floorsBuilt = 0;
};

Vec2 CentreOf(const Node* node) {
  const RectTransform* rt = node ? RectTransform::Of(node) : nullptr;
  if (!rt) return {Screen::width() / 2.0f, Screen::height() / 2.0f};
  const Rect r = rt->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The continue offer, answered the way the options say: a revive (coins when the player has
// enough, else the video) or the decline button once it shows.
class OfferAnswer {
 public:
  explicit OfferAnswer(bool revive) : revive_(revive) {}

  // The button to press before the coming frame, or null.
  const Node* Press(const ContinueController* cc, DataManager& dm) {
    if (!cc || !cc->node()->activeInHierarchy() || cc->ended()) {
      shownFor_ = 0;
      return nullptr;
    }
    if (++shownFor_ < kOfferReadFrames || pressed_) return nullptr;
    const Node* button = nullptr;
    if (!revive_) {
      button = cc->noTnxGO && cc->noTnxGO->activeInHierarchy() ? cc->noTnxGO : nullptr;
    } else if (dm.curCoins >= ContinueController::ReviveCost() && cc->coinsGO &&
               cc->coinsGO->activeInHierarchy()) {
      button = cc->coinsGO;
    } else if (cc->watchBtnGO && cc->watchBtnGO->activeInHierarchy()) {
      button = cc->watchBtnGO;
    }
    if (button) pressed_ = true;
    return button;
  }

 private:
  bool revive_;
  int shownFor_ = 0;
  bool pressed_ = false;
};

}  // namespace

const char* SimOutcomeName(SimOutcome outcome) {
  switch (outcome) {
    case SimOutcome::Win: return "win";
    case SimOutcome::Loss: return "loss";
    case SimOutcome::Unfinished: break;
  }
  return "unfinished";
}

std::string LayoutHashHex(uint64_t hash) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

SimResult RunSimAttempt(const SimOptions& options, GameSettings& settings) {
  SimResult result;
  result.level = options.level;
  if (settings.hardSettings.empty()) {
    result.error = "no level table";
    return result;
  }
  if (options.level < 1) {
    result.error = "levels are counted from 1";
    return result;
  }

  Engine& engine = Engine::Get();
  engine.Reset();
  engine.renderEnabled = false;
  // The trusted clock plays no part in an attempt; never ask the public time servers for it.
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  InputSystem::Get();

  // Videos fill at once and always, so a video revive never waits on a load.
  LocalAdNetwork ads({.loadSeconds = 0, .fillFailureChance = 0, .videoSeconds = 5, .seed = 1, .showOnScreen = false});
  AdsMediationManager::SetNetwork(&ads);

  DataManager* dm = DataManager::Init();
  dm->curLevel = options.level - 1;
  AudioManagerTemplate();
  BallSettings balls = BallSettings::BuiltIn(ImageLibrary::Main());

  GameSceneContent content;
  content.gameSettings = &settings;
  content.balls = &balls;
  SetGameSceneContent(content);
  SceneManager::Register(std::string(kGameSceneName), BuildGameScene);
  // The start scene's place: the attempt ends when the game asks for it.
  SceneManager::Register(std::string(kSimStartScene), [](Scene&) {});
  SceneManager::LoadScene(kGameSceneName);
  engine.Frame(Engine::kHeadlessFrame);  // the load happens at the end of this frame

  Ref<GameController> gc = LastGameScene().gc;
  Ref<ContinueController> popup = LastGameScene().popup;
  LayoutDigest digest;
  if (gc) gc->floorWatcher = &digest;
  auto reviveToken = ContinueController::ContinueRevive.Add([&result](bool) { result.revived = true; });

  std::vector<uint64_t> taps = options.taps;
  std::sort(taps.begin(), taps.end());
  size_t nextTap = 0;
  ZigzagBot bot;
  TapInput input;
  const Vec2 gamePoint = TapInput::DefaultPoint(gc.get());
  OfferAnswer answer(options.revive);
  Seen seen;

  for (uint64_t frame = 1; gc && frame <= options.maxFrames; ++frame) {
    bool tap = false;
    Vec2 point = gamePoint;
    if (const Node* button = answer.Press(popup.get(), *dm)) {
      tap = true;
      point = CentreOf(button);
    } else if (options.player == SimPlayer::Bot) {
      tap = bot.WantsTap(*gc);
    } else {
      while (nextTap < taps.size() && taps[nextTap] < frame) ++nextTap;  // past or repeated
      tap = nextTap < taps.size() && taps[nextTap] == frame;
    }
    if (!input.held()) input.SetPoint(point);
    if (input.BeforeFrame(tap) && point.x == gamePoint.x && point.y == gamePoint.y)
      result.taps.push_back(frame);

    engine.Frame(Engine::kHeadlessFrame);
    seen.frames = frame;
    if (!gc) break;
    seen = {frame, gc->gameTime, gc->levelCoins, gc->curMaxFloors};
    if (gc->leftToStart()) break;
  }
  ContinueController::ContinueRevive.Remove(reviveToken);

  result.frames = seen.frames;
  result.gameTime = seen.gameTime;
  result.coins = seen.coins;
  result.floorsBuilt = seen.floorsBuilt;
  result.layoutHash = digest.value();
  const bool ended = !gc || gc->leftToStart();
  if (gc) gc->floorWatcher = nullptr;
  if (ended)
    result.outcome = dm->afterGame && dm->gameWin ? SimOutcome::Win : SimOutcome::Loss;
  engine.Reset();
  AdsMediationManager::SetNetwork(nullptr);
  return result;
}

}  // namespace zz
