#include "screens/sim_attempt.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/image_library.h"
#include "engine/render/ui/rect_transform.h"
#include "game/game_controller.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/sound/sound_bank.h"
#include "screens/continue_controller.h"
#include "screens/game_scene.h"
#include "screens/scene_flow.h"
#include "services/ads_mediation_manager.h"

#include <algorithm>
#include <cstdio>

namespace zz {
namespace {

// Frames between the offer's appearance and the sim's press on it, like a player reading it.
constexpr int kOfferReadFrames = 75;
// Room for the taps of a long attempt, so recording them does not touch the heap mid-play.
constexpr size_t kTapsReserved = 4096;

Vec2 CentreOf(const Node* node) {
  const RectTransform* rt = node ? RectTransform::Of(node) : nullptr;
  if (!rt) return {Screen::width() / 2.0f, Screen::height() / 2.0f};
  const Rect r = rt->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Shown(const Node* n) { return n && n->activeInHierarchy(); }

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

SimSession::SimSession(const SimOptions& options, GameSettings& settings)
    : options_(options), bot_(options.botStyle) {
  result_.level = options.level;
  if (settings.hardSettings.empty()) {
    result_.error = "no level table";
    return;
  }
  if (options.level < 1) {
    result_.error = "levels are counted from 1";
    return;
  }
  std::sort(options_.taps.begin(), options_.taps.end());
  result_.taps.reserve(std::max(kTapsReserved, options_.taps.size()));

  Engine& engine = Engine::Get();
  engine.Reset();
  engine.renderEnabled = false;
  engine.drawsNothing = true;
  // The trusted clock plays no part in an attempt; never ask the public time servers for it.
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  InputSystem::Get();

  // Videos fill at once and always, so a video revive never waits on a load.
  ads_ = std::make_unique<LocalAdNetwork>(LocalAdNetwork::Options{
      .loadSeconds = 0, .fillFailureChance = 0, .videoSeconds = 5, .seed = 1, .showOnScreen = false});
  ads_->SetEventSink(options.eventSink);
  AdsMediationManager::SetNetwork(ads_.get());

  dm_ = DataManager::Init();
  dm_->curLevel = options.level - 1;
  if (!options.tutorial) dm_->showTutor = false;  // as on any attempt after the first
  AudioManagerTemplate(SoundBank::Silent());  // nobody listens
  balls_ = BallSettings::BuiltIn(ImageLibrary::Main());

  GameSceneContent content;
  content.gameSettings = &settings;
  content.balls = &balls_;
  RegisterScenes(content, SceneSet::Headless);
  SceneManager::LoadScene(kGameSceneName);
  engine.Frame(Engine::kHeadlessFrame);  // the load happens at the end of this frame

  gc_ = LastGameScene().gc;
  popup_ = LastGameScene().popup;
  if (GameController* gc = gc_.get()) gc->floorWatcher = &digest_;
  gamePoint_ = TapInput::DefaultPoint(gc_.get());
  reviveToken_ = ContinueController::ContinueRevive.Add([this](bool) { result_.revived = true; });
}

SimSession::~SimSession() {
  if (reviveToken_) ContinueController::ContinueRevive.Remove(reviveToken_);
  if (GameController* gc = gc_.get()) gc->floorWatcher = nullptr;
  if (ads_) {
    Engine::Get().Reset();
    AdsMediationManager::SetNetwork(nullptr);
  }
}

bool SimSession::over() const {
  return !result_.error.empty() || ended_ || !gc_ || frame_ >= options_.maxFrames;
}

bool SimSession::WantsTap() {
  if (options_.player == SimPlayer::Bot) return bot_.WantsTap(*gc_);
  const std::vector<uint64_t>& taps = options_.taps;
  while (nextTap_ < taps.size() && taps[nextTap_] < frame_) ++nextTap_;  // past or repeated
  return nextTap_ < taps.size() && taps[nextTap_] == frame_;
}

bool SimSession::Step() {
  if (over()) return false;
  ++frame_;

  // The offer after a loss, answered as the options say once a player would have read it: a
  // revive (coins when there are enough, else the video) or the decline button.
  const Node* button = nullptr;
  const ContinueController* cc = popup_.get();
  if (cc && Shown(cc->node()) && !cc->ended()) {
    if (++offerShownFor_ >= kOfferReadFrames && !offerPressed_) {
      if (!options_.revive)
        button = Shown(cc->noTnxGO) ? cc->noTnxGO : nullptr;
      else if (dm_->curCoins >= ContinueController::ReviveCost() && Shown(cc->coinsGO))
        button = cc->coinsGO;
      else if (Shown(cc->watchBtnGO))
        button = cc->watchBtnGO;
      offerPressed_ = button != nullptr;
    }
  } else {
    offerShownFor_ = 0;
  }

  const bool tap = button != nullptr || WantsTap();
  if (!input_.held()) input_.SetPoint(button ? CentreOf(button) : gamePoint_);
  if (input_.BeforeFrame(tap) && !button) result_.taps.push_back(frame_);

  Engine::Get().Frame(Engine::kHeadlessFrame);
  GameController* gc = gc_.get();
  if (!gc) {
    ended_ = true;
    return false;
  }
  gameTime_ = gc->gameTime;
  coins_ = gc->levelCoins;
  floorsBuilt_ = gc->curMaxFloors;
  if (gc->leftToStart()) ended_ = true;
  return !over();
}

void SimSession::RunToEnd() {
  while (Step()) {
  }
}

SimResult SimSession::Result() const {
  SimResult r = result_;
  r.frames = frame_;
  r.gameTime = gameTime_;
  r.coins = coins_;
  r.floorsBuilt = floorsBuilt_;
  r.layoutHash = digest_.value();
  if (ended_ && dm_) r.outcome = dm_->afterGame && dm_->gameWin ? SimOutcome::Win : SimOutcome::Loss;
  return r;
}

SimResult RunSimAttempt(const SimOptions& options, GameSettings& settings) {
  SimSession session(options, settings);
  if (!session.error().empty()) return session.Result();
  session.RunToEnd();
  return session.Result();
}

}  // namespace zz
