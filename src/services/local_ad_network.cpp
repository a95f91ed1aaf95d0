/*
 * Plays the part of a video ad SDK with a small state machine: Idle, Loading, Ready, Showing and
 * back to Idle. Load and show requests set the state and the shared timer_, and PollInput counts
 * that timer down each frame and raises the outcome through AdNetworkEvents. Listeners run inside
 * these methods and may call back in, so the state is changed before an event is raised and
 * checked again where more work follows. A load must have reached Ready before a show of the same
 * unit succeeds.
 */
#include "services/local_ad_network.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zz {
namespace {

// A fixed nonzero seed repeats the same sequence of fill decisions; 0 asks the system for a fresh
// one.
std::uint32_t SeedOf(std::uint32_t seed) {
  if (seed != 0) return seed;
  std::random_device device;
  return device();
}

RectTransform* Place(const char* name, Node* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

}  // namespace

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(Options{}) {}

LocalAdNetwork::LocalAdNetwork(Options options) : options_(options), random_(SeedOf(options.seed)) {
  options_.loadSeconds = std::max(0.0f, options_.loadSeconds);
  options_.videoSeconds = std::max(0.0f, options_.videoSeconds);
  options_.fillFailureChance = std::clamp(options_.fillFailureChance, 0.0f, 1.0f);
  if (!(options_.revenuePerVideo > 0)) options_.revenuePerVideo = 0;  // NaN and negatives pay nothing
  holdNext_ = options_.holdAfterEnd;
  Engine::Get().AddSystem(this, kOrder);
}

LocalAdNetwork::~LocalAdNetwork() {
  // Leaves the frame loop first, so PollInput is not called on a network that is being torn down.
  Engine::Get().RemoveSystem(this);
  DropScreen();
}

void LocalAdNetwork::SetSdkKey(std::string_view sdkKey) { sdkKey_ = sdkKey; }
void LocalAdNetwork::SetHasUserConsent(bool consent) { consent_ = consent; }
void LocalAdNetwork::SetVerboseLogging(bool enabled) { verbose_ = enabled; }

void LocalAdNetwork::InitializeSdk() {
  if (initialized_) return;
  initPending_ = true;  // answered in the next frame, as an SDK answers later
}

void LocalAdNetwork::LoadRewardedAd(std::string_view adUnitId) {
  // One video at a time: a load while one is loading, ready or on screen changes nothing.
  if (state_ != State::Idle) return;
  unit_ = adUnitId;
  state_ = State::Loading;
  // Even with 0 seconds the answer comes from PollInput, not from inside this call, so the caller
  // can finish its own work first.
  timer_ = options_.loadSeconds;
}

bool LocalAdNetwork::IsRewardedAdReady(std::string_view adUnitId) {
  return state_ == State::Ready && adUnitId == unit_;
}

void LocalAdNetwork::ShowRewardedAd(std::string_view adUnitId) {
  // A refused show leaves the state alone: a load in progress or a video on screen carries on.
  if (!IsRewardedAdReady(adUnitId)) {
    AdNetworkEvents::OnRewardedAdDisplayFailed.Invoke(kNotReadyMessage);
    return;
  }
  state_ = State::Showing;
  timer_ = options_.videoSeconds;
  closeRequested_ = false;
  rewardGranted_ = false;
  // Copied for this video, so a SetHoldAfterEnd during playback affects only the next one.
  hold_ = holdNext_;
  // No countdown value equals -1, so the first PollInput of the video fills in the text.
  shownSeconds_ = -1;
  if (options_.showOnScreen) BuildScreen();
  AdNetworkEvents::OnRewardedAdDisplayed.Invoke();
  // A listener of the displayed event may have caused a reset; a video that is gone by then
  // reports no revenue.
  if (options_.revenuePerVideo > 0 && state_ == State::Showing)
    AdNetworkEvents::OnAdRevenuePaid.Invoke(options_.revenuePerVideo);
}

void LocalAdNetwork::TrackEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
  if (sink_) sink_(name, parameters);
}

void LocalAdNetwork::SetEventSink(EventSink sink) { sink_ = std::move(sink); }

void LocalAdNetwork::SetScreenBuilder(ScreenBuilder builder) { screenBuilder_ = std::move(builder); }

void LocalAdNetwork::ShowMediationDebugger() {
  // Indexed by the value of State, so the names must keep the order of that enum.
  static constexpr const char* kStates[] = {"idle", "loading", "ready", "showing"};
  Log::Info(std::string("Local ad network: ") + (initialized_ ? "started" : "not started") + ", video " +
            kStates[static_cast<int>(state_)] + (consent_ ? ", consent given" : ", no consent"));
}

void LocalAdNetwork::CloseVideo() {
  // Only a request, carried out by PollInput, so the screen is not torn down inside the click
  // handler of its own close button.
  if (state_ == State::Showing) closeRequested_ = true;
}

float LocalAdNetwork::secondsLeft() const { return state_ == State::Showing ? std::max(0.0f, timer_) : 0.0f; }

void LocalAdNetwork::PollInput() {
  if (initPending_) {
    // Both flags change before the event, so a listener finds the network started. A load it
    // requests here already loses this frame's time in the switch below.
    initPending_ = false;
    initialized_ = true;
    AdNetworkEvents::OnSdkInitialized.Invoke();
  }
  const float dt = Time::unscaledDeltaTime();
  switch (state_) {
    case State::Loading:
      timer_ -= dt;
      if (timer_ > 0) break;
      // The draw is at least 0 and the comparison strict, so a chance of 0 never fails. With 0.15,
      // a draw of 0.10 is a failure and 0.40 a fill.
      if (std::uniform_real_distribution<float>(0, 1)(random_) < options_.fillFailureChance) {
        state_ = State::Idle;
        AdNetworkEvents::OnRewardedAdLoadFailed.Invoke(kNoFillMessage);
      } else {
        state_ = State::Ready;
        AdNetworkEvents::OnRewardedAdLoaded.Invoke();
      }
      break;
    case State::Showing: {
      timer_ -= dt;
      const bool watched = timer_ <= 0;
      // Held on screen, the reward is earned at the end and paid once the player closes it.
      if (watched && hold_) GrantReward();
      if (state_ != State::Showing) break;  // a listener reset the world
      // Closing a 5 second video after 2 leaves timer_ at 3, so watched is false and no reward is
      // paid. A close in the very frame the countdown ends still counts as watched.
      if (closeRequested_ || (watched && !hold_)) {
        Finish(watched);
      } else if (countdown_) {
        // Rounded up, so 4.2 seconds left reads 5 and 0 appears only at the end. The text is set
        // only when the whole number changes, not every frame.
        const int seconds = static_cast<int>(std::ceil(std::max(0.0f, timer_)));
        if (seconds != shownSeconds_) {
          shownSeconds_ = seconds;
          countdown_->SetText(watched ? std::string("Reward earned") : "Reward in " + std::to_string(seconds));
        }
      }
      break;
    }
    case State::Idle:
    case State::Ready:
      break;
  }
}

// A held video calls this every frame after its end and once more from Finish; the flag lets only
// the first call raise the event. It is set before the event, so a listener that re-enters cannot
// earn twice.
void LocalAdNetwork::GrantReward() {
  if (rewardGranted_) return;
  rewardGranted_ = true;
  AdNetworkEvents::OnRewardedAdReceivedReward.Invoke();
}

// Idle comes first, so a listener of the reward or hidden event can request the next load at once.
// The reward is raised before hidden, so a listener of hidden already knows whether it was earned.
void LocalAdNetwork::Finish(bool watched) {
  state_ = State::Idle;
  closeRequested_ = false;
  DropScreen();
  if (watched) GrantReward();
  AdNetworkEvents::OnRewardedAdHidden.Invoke();
}

void LocalAdNetwork::OnReset() {
  // The nodes went with the reset; a load or a video in flight is forgotten with them.
  screen_ = nullptr;
  countdown_ = nullptr;
  state_ = State::Idle;
  // InitializeSdk has to be called again after a reset. The key, the consent, the event sink and
  // the screen builder are kept.
  initialized_ = false;
  initPending_ = false;
  closeRequested_ = false;
}

void LocalAdNetwork::BuildScreen() {
  DropScreen();
  if (screenBuilder_) {
    // countdown_ stays null here, so PollInput writes no text; a custom screen can show
    // secondsLeft() itself.
    screen_ = screenBuilder_(*this);
    return;
  }
  Node* root = Node::Create("(ads) RewardedVideo");
  Node::DontDestroyOnLoad(root);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kBuiltInScreenSortingOrder;

  RectTransform* backRt = Place("Back", root, {0, 0}, {1, 1}, {}, {});
  Image* back = backRt->node()->AddComponent<Image>();
  back->color = Color(0.04f, 0.04f, 0.06f, 1);
  back->raycastTarget = true;  // the game under the video takes no press

  RectTransform* titleRt = Place("Title", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1000, 140});
  Text* title = titleRt->node()->AddComponent<Text>();
  title->SetText("REWARDED VIDEO");
  title->fontSize = 84;
  title->alignment = TextAnchor::MiddleCenter;
  title->raycastTarget = false;

  RectTransform* countRt = Place("Countdown", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1000, 110});
  countdown_ = countRt->node()->AddComponent<Text>();
  countdown_->fontSize = 60;
  countdown_->alignment = TextAnchor::MiddleCenter;
  countdown_->color = Color(1, 1, 1, 0.7f);
  countdown_->raycastTarget = false;

  RectTransform* closeRt = Place("Close", root, {1, 1}, {1, 1}, {-110, -110}, {140, 140});
  Text* cross = closeRt->node()->AddComponent<Text>();
  cross->SetText("X");
  cross->fontSize = 80;
  cross->alignment = TextAnchor::MiddleCenter;
  cross->raycastTarget = true;
  Button* close = closeRt->node()->AddComponent<Button>();
  close->onClick.Add([this] { CloseVideo(); });
  screen_ = root;
}

// Harmless without a screen. countdown_ is a plain pointer into the destroyed tree, so it must be
// cleared along with the root.
void LocalAdNetwork::DropScreen() {
  if (Node* root = screen_.get()) Node::Destroy(root);
  screen_ = nullptr;
  countdown_ = nullptr;
}

}  // namespace zz
