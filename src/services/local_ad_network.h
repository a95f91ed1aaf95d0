// LocalAdNetwork: the desktop's rewarded-video network, so videos exist without a network. A
// load takes `loadSeconds` and sometimes fails to fill; a shown "video" covers the screen with
// a countdown of `videoSeconds`, grants its reward when the countdown ends and closes itself (or,
// with `holdAfterEnd`, waits on screen for its close button). The player may close it early with
// its close button (or CloseVideo()), which forfeits the reward. Each video shown pays
// `revenuePerVideo` US dollars (OnAdRevenuePaid, as an SDK reports an impression).
//
//   LocalAdNetwork ads({.loadSeconds = 1.5f, .fillFailureChance = 0.15f});
//   AdsMediationManager::SetNetwork(&ads);   // before the first AdsMediationManager::Instance()
//   ... frames run; the network raises AdNetworkEvents in the input phase of a frame ...
//   AdsMediationManager::SetNetwork(nullptr);  // before `ads` goes
//
// Times are real seconds (a paused or slowed game does not stretch a video). The network is a
// frame system: construct it outside a frame (at start-up, in a test's body). An engine reset
// drops a video on screen and any load in flight. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "services/ad_network.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace zz {

class Node;
class Text;

class LocalAdNetwork : public AdNetwork, public FrameSystem {
 public:
  // The canvas sort order of the built-in video screen: above everything the game draws.
  static constexpr int kBuiltInScreenSortingOrder = 2000;
  struct Options {
    float loadSeconds = 1.5f;         // real seconds from a load request to its answer
    float fillFailureChance = 0.15f;  // 0 ... 1: a load that answers "no fill"
    float videoSeconds = 5.0f;        // real seconds of a shown video
    std::uint32_t seed = 0;           // fill decisions; 0: from the OS
    bool showOnScreen = true;         // build the full-screen video node while one plays
    bool holdAfterEnd = false;        // after the countdown the video stays until it is closed
    double revenuePerVideo = 0.01;    // US dollars reported for each video shown; 0: none
  };
  // Builds the node tree of a video on screen in place of the built-in one (null: built-in). The
  // network destroys the returned root when the video closes.
  using ScreenBuilder = std::function<Node*(LocalAdNetwork& network)>;
  // Runs after the input and UI systems, so a press on the close button lands the same frame.
  static constexpr int kOrder = -80;
  static constexpr std::string_view kNoFillMessage = "No fill";
  static constexpr std::string_view kNotReadyMessage = "No ad ready";

  using EventSink = std::function<void(std::string_view name, const std::map<std::string, std::string>& parameters)>;

  LocalAdNetwork();
  explicit LocalAdNetwork(Options options);
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // --- AdNetwork ---
  void SetSdkKey(std::string_view sdkKey) override;
  void SetHasUserConsent(bool consent) override;
  void SetVerboseLogging(bool enabled) override;
  void InitializeSdk() override;
  void LoadRewardedAd(std::string_view adUnitId) override;
  bool IsRewardedAdReady(std::string_view adUnitId) override;
  void ShowRewardedAd(std::string_view adUnitId) override;
  void TrackEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override;
  void ShowMediationDebugger() override;

  // Where tracked events go (null: nowhere).
  void SetEventSink(EventSink sink);
  // Used from the next video on.
  void SetScreenBuilder(ScreenBuilder builder);
  // Options::holdAfterEnd, from the next video on.
  void SetHoldAfterEnd(bool hold) { holdNext_ = hold; }

  // The player closes the video now; before its end that forfeits the reward.
  void CloseVideo();
  bool showing() const { return state_ == State::Showing; }
  bool loading() const { return state_ == State::Loading; }
  // Real seconds left of the video on screen (0 when none).
  float secondsLeft() const;
  // The video on screen has run to its end and earned its reward (it waits to be closed).
  bool watchedToEnd() const { return state_ == State::Showing && timer_ <= 0; }
  bool hasUserConsent() const { return consent_; }
  const Options& options() const { return options_; }

  // --- FrameSystem ---
  void PollInput() override;
  void OnReset() override;

 private:
  enum class State { Idle, Loading, Ready, Showing };
  void Finish(bool watched);
  void GrantReward();
  void BuildScreen();
  void DropScreen();

  Options options_;
  std::mt19937 random_;
  State state_ = State::Idle;
  bool initialized_ = false;
  bool initPending_ = false;
  bool verbose_ = false;
  bool consent_ = false;
  bool closeRequested_ = false;
  bool rewardGranted_ = false;  // of the video on screen
  bool hold_ = false;           // of the video on screen
  bool holdNext_ = false;
  std::string sdkKey_;
  std::string unit_;     // the unit loading, ready or showing
  float timer_ = 0;      // real seconds left of the load or of the video
  EventSink sink_;
  ScreenBuilder screenBuilder_;
  Ref<Node> screen_;
  Text* countdown_ = nullptr;
  int shownSeconds_ = -1;
};

}  // namespace zz
