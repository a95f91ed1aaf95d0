// The revive for a video, end to end without a window: an attempt is lost, the continue offer
// shows its video button, the player presses it, watches the overlay's countdown, closes it, and
// the ball is revived; events.jsonl then holds the game's events with their parameters. Played
// on the desktop's own providers (LocalServices) through the input system, frame by frame.
#include "engine/core/object.h"
#include "engine/render/image_library.h"
#include "game/bot/tap_input.h"
#include "game/game_controller.h"
#include "game/game_settings.h"
#include "persistence/data_manager.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "screens/ad_video_overlay.h"
#include "screens/continue_controller.h"
#include "screens/game_scene.h"
#include "screens/scene_flow.h"
#include "screens/widgets/ui_button.h"
#include "engine/render/ui/button.h"
#include "services/ads_mediation_manager.h"
#include "services/local_ad_settings.h"
#include "services/local_services.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

class VideoReviveFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-flow");
    fs::remove_all(dir);
    Engine::Get().Reset();
    Engine::Get().renderEnabled = false;
    Screen::Reset();
    PreferenceStore::Open(dir.string());
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    // "Always a video": a load fills after a second; a video lasts three.
    RemoteConfig::Set(std::string(LocalAdSettings::kFillRate), 1.0);
    RemoteConfig::Set(std::string(LocalAdSettings::kLoadSeconds), 1.0);
    RemoteConfig::Set(std::string(LocalAdSettings::kVideoSeconds), 3.0);
    InputSystem::Get();
    UISystem::Get();
    std::optional<LevelsError> error;
    settings = GameSettings::Shipped(error);
    ASSERT_FALSE(error.has_value());
  }
  void TearDown() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
    Screen::Reset();
    fs::remove_all(dir);
  }
  // Runs frames, pressing where `press` says before each (nothing when it gives null), until
  // `done` holds; false when it never does within `maxFrames`.
  bool RunUntil(const std::function<bool()>& done, int maxFrames,
                const std::function<const Node*()>& press = nullptr) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      const Node* target = press ? press() : nullptr;
      if (target) {
        const Rect r = RectTransform::Of(target)->screenRect();
        taps.SetPoint({r.x + r.width / 2, r.y + r.height / 2});
      }
      taps.BeforeFrame(target != nullptr);
      Engine::Get().Frame(Engine::kHeadlessFrame);
    }
    return done();
  }
  void TapOnce(const Node* node) {
    bool pressed = false;
    RunUntil([&] { return pressed && !taps.held(); }, 4, [&]() -> const Node* {
      if (pressed) return nullptr;
      pressed = true;
      return node;
    });
  }
  std::vector<nlohmann::json> Events() const {
    std::ifstream in(dir / JsonlAnalytics::kFileName);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path dir;
  GameSettings settings;
  TapInput taps;
};

TEST_F(VideoReviveFlowTest, Tutorial_ALostBallIsRevivedForAWatchedVideoNotForOneClosedEarly) {
  struct Case {
    const char* name;
    bool watchToEnd;  // else the player closes the video after a second
    std::vector<std::string> outcomes;
    bool popupStays;
    std::vector<std::string> events;  // expected among the game's events
    std::vector<std::string> absent;  // never sent
  };
  const Case cases[] = {
      {"watched to the end", true, {"revive video"}, false,
       {"rewarded_receive_reward", "ContinueComplete_ type=VIDEO", "WatchedVideo_ type=REVIVE"}, {}},
      {"closed early", false, {}, true, {}, {"rewarded_receive_reward", "ContinueComplete_ type=VIDEO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::vector<std::string> outcomes;
    {
      LocalServices services(dir.string(), "Ada", {.desktopNotifications = false});
      AdVideoOverlayHook overlay(services.ads());
      DataManager* dm = DataManager::Init();
      dm->curLevel = 4;  // past the tutorial
      dm->showTutor = false;
      dm->curCoins = 0;  // no coin revive: the video is the way on
      AudioManagerTemplate();
      BallSettings balls = BallSettings::BuiltIn(ImageLibrary::Main());
      GameSceneContent content;
      content.gameSettings = &settings;
      content.balls = &balls;
      RegisterScenes(content, SceneSet::Headless);
      SceneManager::LoadScene(kGameSceneName);
      Engine::Get().Frame(Engine::kHeadlessFrame);

      Ref<GameController> gc = LastGameScene().gc;
      Ref<ContinueController> popup = LastGameScene().popup;
      ASSERT_TRUE(gc && popup);
      auto revive = ContinueController::ContinueRevive.Add(
          [&](bool forCoins) { outcomes.push_back(forCoins ? "revive coins" : "revive video"); });
      auto closed = ContinueController::ContinueClosed.Add([&] { outcomes.push_back("closed"); });

      // The first tap starts the attempt; with no more taps the ball falls and the level is lost.
      RunUntil([] { return false; }, 30);  // the scene settles
      TapOnce(gc->firstTapGO);
      ASSERT_FALSE(gc->firstTapGO->activeInHierarchy());  // the ball jumped
      ASSERT_TRUE(RunUntil([&] { return popup->node()->activeInHierarchy(); }, 60 * 30));
      ASSERT_TRUE(RunUntil([&] { return popup->watchBtnGO->activeInHierarchy(); }, 60 * 2));
      RunUntil([] { return false; }, 45);  // the player reads the offer

      TapOnce(popup->watchBtnGO);  // the video revive
      Node* root = SceneManager::persistentScene()->FindRoot(AdVideoOverlay::kRootName);
      ASSERT_NE(root, nullptr);
      AdVideoOverlay* video = root->GetComponent<AdVideoOverlay>();
      ASSERT_NE(video, nullptr);
      if (c.watchToEnd)
        ASSERT_TRUE(RunUntil([&] { return services.ads().watchedToEnd(); }, 60 * 4));  // the countdown
      else
        RunUntil([] { return false; }, 60);
      EXPECT_TRUE(outcomes.empty());  // nothing before the close
      TapOnce(video->closeButton->node());
      RunUntil([&] { return !outcomes.empty(); }, 30);

      EXPECT_EQ(outcomes, c.outcomes);
      ASSERT_TRUE(gc);
      EXPECT_EQ(popup->node()->activeInHierarchy(), c.popupStays);
      if (!c.popupStays) {
        EXPECT_EQ(gc->gameState, GameController::GameState::Wait);  // back on the column, waiting for a tap
        EXPECT_TRUE(gc->firstTapGO->activeInHierarchy());
      }
      ContinueController::ContinueRevive.Remove(revive);
      ContinueController::ContinueClosed.Remove(closed);
      Engine::Get().Reset();
    }  // the services go: every queued line is written

    std::vector<std::string> events;
    int revenue = 0;
    bool activated = false;
    for (const auto& line : Events()) {
      if (line["kind"] == "activation") activated = true;
      if (line["kind"] == "ad_revenue") ++revenue;
      if (line["kind"] != "event") continue;
      std::string text = line["name"];
      for (const auto& [key, value] : line["parameters"].items()) text += " " + key + "=" + value.get<std::string>();
      events.push_back(text);
    }
    EXPECT_TRUE(activated);
    EXPECT_EQ(revenue, 1);  // the video was shown either way
    auto has = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); };
    for (const std::string& e : c.events) EXPECT_TRUE(has(e)) << e;
    for (const std::string& e : c.absent) EXPECT_FALSE(has(e)) << e;
  }
}

}  // namespace
}  // namespace zz
