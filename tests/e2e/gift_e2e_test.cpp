// The gift on the start screen, played in the window as a person plays it: on a fresh data
// folder (its privacy notice already accepted, so the menu shows the gift) the gift reads
// "GIFT" and "READY"; a click pays 50 coins, the label turns to "NEXT IN:" with a countdown that
// ticks down from 04:00:00, and the reminder that the next gift is ready is scheduled when the
// game quits. The labels are read off screenshots with tesseract.
#include "e2e/child_process.h"
#include "e2e/game_run.h"
#include "e2e/menu_steps.h"
#include "e2e/screen_image.h"
#include "e2e/screen_text.h"
#include "e2e/x_display.h"
#include "persistence/default_settings.h"
#include "services/local_notification_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace zz::testing {
namespace {

using namespace std::chrono_literals;

// The gift button's labels, canvas units from the centre of the reference canvas.
constexpr float kGiftX = -300, kGiftY = -640;
constexpr float kNameY = -708, kTimeY = -762, kLabelWidth = 300, kLabelHeight = 64;

// The letters and digits of a reading (tesseract may take a gap between words for a dot).
std::string Letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

class GiftE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed (scripts/install-deps --test installs it)";
    std::string error;
    x_ = XDisplay::Start(1080, 1920, error);
    ASSERT_TRUE(x_) << error;
    run_ = std::make_unique<GameRun>(*x_);
  }
  void TearDown() override {
    if (HasFailure()) {
      shots_.Keep();
      std::cerr << "the screenshots are kept in " << shots_.path() << "\n";
    }
  }

  struct Labels {
    std::string name, time;
  };
  Labels Read() {
    const std::string path = shots_.path() + "/shot" + std::to_string(count_++) + ".png";
    if (!ShootWindow(*x_, window_, path)) return {};
    Labels l;
    l.name = ReadLine(path, CanvasBox(window_, kGiftX, kNameY, kLabelWidth, kLabelHeight)).value_or("");
    l.time = ReadLine(path, CanvasBox(window_, kGiftX, kTimeY, kLabelWidth, kLabelHeight), "0123456789:READY")
                 .value_or("");
    return l;
  }
  // Reads the labels until `done` holds for them (bounded: a loaded machine takes a few seconds
  // a reading, and a shot taken while a label pops in can read wrong); the last ones read.
  Labels WaitForLabels(const std::function<bool(const Labels&)>& done, std::chrono::seconds limit = 45s) {
    Labels l;
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      l = Read();
      if (done(l)) break;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < until);
    return l;
  }

  std::unique_ptr<XDisplay> x_;
  std::unique_ptr<GameRun> run_;
  XWindow window_;
  TempFolder shots_;
  int count_ = 0;
};

TEST_F(GiftE2eTest, Tutorial_AClickOnTheReadyGiftPaysFiftyCoinsAndStartsTheCountdown) {
  ASSERT_EQ(run_->Prefs({"set-bool", "kngpc", "true"}).exitCode, 0);  // the notice was accepted once
  ASSERT_TRUE(run_->Start({})) << run_->error();
  std::optional<XWindow> w = run_->WaitForWindow();
  ASSERT_TRUE(w) << run_->log();
  window_ = *w;
  std::string why;
  ASSERT_TRUE(WaitForStartScreen(*x_, window_, shots_.path(), why)) << why;

  const Labels ready = WaitForLabels([](const Labels& l) {
    return Letters(l.name) == "GIFT" && Letters(l.time) == "READY";
  });
  EXPECT_EQ(Letters(ready.name), "GIFT") << ready.name;
  EXPECT_EQ(Letters(ready.time), "READY") << ready.time;

  const WindowPoint gift = CanvasToWindow(window_, kGiftX, kGiftY);
  ASSERT_TRUE(x_->Click(window_.x + gift.x, window_.y + gift.y));
  const std::regex countdown("0[34]:[0-5][0-9]:[0-5][0-9]");
  const Labels waiting = WaitForLabels([&](const Labels& l) {
    return Letters(l.name) == "NEXTIN" && std::regex_search(l.time, countdown);
  });
  EXPECT_EQ(Letters(waiting.name), "NEXTIN") << waiting.name;
  std::smatch first;
  ASSERT_TRUE(std::regex_search(waiting.time, first, countdown)) << waiting.time;
  // The countdown ticks: a later reading shows another time, still within the four hours.
  const Labels later = WaitForLabels([&](const Labels& l) {
    std::smatch m;
    return std::regex_search(l.time, m, countdown) && m.str() != first.str();
  });
  std::smatch next;
  ASSERT_TRUE(std::regex_search(later.time, next, countdown)) << later.time;
  EXPECT_LT(next.str(), first.str());

  ASSERT_TRUE(x_->Close(window_.id));
  ASSERT_EQ(run_->WaitForExit(20s), 0) << run_->log();
  EXPECT_EQ(run_->StoredInt("kgcc"), 50);
  EXPECT_EQ(run_->StoredInt("knglf"), 0);

  // Quitting scheduled the reminder that the next gift is ready, four hours on.
  LocalNotificationProvider notifications(run_->dataDir());
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  bool giftReminder = false;
  for (const auto& n : notifications.scheduled()) {
    const bool giftText = n.text == DefaultSettings::FreeGiftNotifText[0] || n.text == DefaultSettings::FreeGiftNotifText[1];
    if (giftText && n.fireTimeUnixSeconds > now + 14400 - 120 && n.fireTimeUnixSeconds <= now + 14400) giftReminder = true;
  }
  EXPECT_TRUE(giftReminder) << notifications.scheduled().size() << " scheduled";
}

}  // namespace
}  // namespace zz::testing
