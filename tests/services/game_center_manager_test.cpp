// GameCenterManager and the desktop's game service: sign-in at creation, reports by board name,
// the leaderboard screen, and the local board kept in SQLite.
#include "services/game_center_manager.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "services/local_game_services.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// A game service whose sign-in answers when the test says so, as a real SDK answers later.
class FakeGameServices : public GameServices {
 public:
  void SetDebugLogEnabled(bool enabled) override { debugLog = enabled; }
  void Activate() override { ++activations; }
  // Keeps the callback instead of calling it, so a test can check the time between the request and
  // the answer.
  void Authenticate(AuthenticateCallback callback) override { pending = std::move(callback); }
  bool IsAuthenticated() const override { return signedIn; }
  std::string UserName() const override { return signedIn ? "Ada" : ""; }
  void ReportScore(std::string_view id, std::int64_t score) override {
    // Board and score are joined into one text, so a single comparison checks both: score 5 on
    // board "X" becomes "X=5".
    reports.push_back(std::string(id) + "=" + std::to_string(score));
  }
  void ShowLeaderboardUI() override { ++shown; }

  // Plays the service's late answer. The state changes before the callback runs, so code that asks
  // IsAuthenticated from inside it already sees the result. Moving the callback to a local first
  // lets it ask for another sign-in without overwriting the function that is running.
  void Answer(bool success, std::string_view message) {
    signedIn = success;
    auto callback = std::move(pending);
    if (callback) callback(success, message);
  }

  // The debug log starts as true so that finding it false proves the manager switched it off.
  bool debugLog = true, signedIn = false;
  int activations = 0, shown = 0;
  AuthenticateCallback pending;
  std::vector<std::string> reports;
};

class GameCenterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // The fake has to be in place before the first Instance call, because creating the manager
    // already activates the service and asks for the sign-in.
    GameCenterManager::SetServices(&fake);
    Log::SetSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  void TearDown() override {
    // The sink writes into a member of this fixture, so it is removed before the engine reset can
    // log anything more.
    Log::SetSink(nullptr);
    // The manager goes away with the engine, while the fake it uses is still installed.
    Engine::Get().Reset();
    GameCenterManager::SetServices(nullptr);
  }
  FakeGameServices fake;
  std::vector<std::string> lines;
};

TEST_F(GameCenterManagerTest, Tutorial_SignInThenReportTheBestLevel) {
  GameCenterManager* gcm = GameCenterManager::Instance();  // signs in at creation
  EXPECT_EQ(fake.activations, 1);
  EXPECT_FALSE(fake.debugLog);
  fake.Answer(true, "welcome");
  EXPECT_TRUE(gcm->serviceAvailable());
  EXPECT_EQ(gcm->Username(), "Ada");

  gcm->ReportScore("HIGH_LEVEL", 12);
  EXPECT_EQ(fake.reports, std::vector<std::string>{std::string(build::kLeaderboardHighLevelId) + "=12"});
  // Comparing the whole list checks the order as well: start, availability, the service's message,
  // then the report with the board's id instead of its name.
  EXPECT_EQ(lines, (std::vector<std::string>{"GCM: Init platform", "[GameCenterManager] available: True",
                                             "[GameCenterManager] answer: welcome",
                                             "GCM: Reporting to LB with ID: " +
                                                 std::string(build::kLeaderboardHighLevelId)}));
}

TEST_F(GameCenterManagerTest, ReportsThatCannotReachABoardSendAndLogNothing) {
  GameCenterManager* gcm = GameCenterManager::Instance();
  // Replaces the built-in table with a usable board and one whose id is empty, so the checks below
  // don't depend on the build settings.
  gcm->_leaderboards = {{"HIGH_LEVEL", "ios", "CgkIzzHighLevel001"}, {"NO_ID", "ios", ""}};
  // Drops the lines written when the manager was created, so what follows can be compared exactly.
  lines.clear();

  gcm->ReportScore("HIGH_LEVEL", 3);  // signed out: the answer has not come yet
  gcm->ShowLeaderboard();
  fake.Answer(false, "no account");
  gcm->ReportScore("HIGH_LEVEL", 3);
  EXPECT_FALSE(gcm->serviceAvailable());
  EXPECT_EQ(gcm->Username(), std::nullopt);
  EXPECT_TRUE(fake.reports.empty());
  EXPECT_EQ(fake.shown, 0);
  // Only the failed answer left lines. The two reports and the request for the leaderboard screen
  // made while signed out added none.
  EXPECT_EQ(lines, (std::vector<std::string>{"[GameCenterManager] available: False",
                                             "[GameCenterManager] answer: no account"}));

  // Only the service's flag changes here and no new answer is sent. The report further down still
  // goes out, so the manager follows the service's current state and not the earlier failed
  // answer.
  fake.signedIn = true;  // signed in elsewhere; the table still decides
  lines.clear();
  gcm->ReportScore("high_level", 3);  // names compare exactly
  gcm->ReportScore("NO_ID", 3);
  gcm->ReportScore("MISSING", 3);
  EXPECT_TRUE(fake.reports.empty());
  EXPECT_TRUE(lines.empty());

  // Without a name the score goes to the first entry, HIGH_LEVEL, and so is sent under that
  // entry's id.
  gcm->ReportScore(5);  // the first board of the table
  gcm->ShowLeaderboard();
  EXPECT_EQ(fake.reports, std::vector<std::string>{"CgkIzzHighLevel001=5"});
  EXPECT_EQ(fake.shown, 1);
  // With an empty table there is no first board, so the count of reports must stay at 1.
  gcm->_leaderboards.clear();
  gcm->ReportScore(6);
  EXPECT_EQ(fake.reports.size(), 1u);
}

TEST_F(GameCenterManagerTest, AnAnswerAfterTheManagerIsGoneIsHarmless) {
  GameCenterManager::Instance();
  // Destroys the manager while the fake still holds the callback it passed in. The answer below
  // then arrives with no manager left, and must still be logged without touching the old one.
  Engine::Get().Reset();
  fake.Answer(true, "late");
  EXPECT_EQ(lines.back(), "[GameCenterManager] answer: late");
}

class LocalGameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-board");
    // A board left by an earlier run would add its rows to the ones checked here.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(LocalGameServicesTest, TheBoardKeepsEachPlayersBestAcrossRuns) {
  {
    LocalGameServices ada(dir.string(), "Ada");
    // This 9 is higher than the scores that follow, so if it were kept, Ada's row would show 9
    // instead of 7.
    ada.ReportScore("board", 9);  // not signed in yet: dropped
    ada.Activate();
    bool answered = false;
    ada.Authenticate([&](bool ok, std::string_view) { answered = ok; });
    // The local service answers inside Authenticate, so the flag can be checked right after the
    // call, with no frames in between.
    EXPECT_TRUE(answered);
    EXPECT_EQ(ada.UserName(), "Ada");
    ada.ReportScore("board", 4);
    ada.ReportScore("board", 7);
    ada.ReportScore("board", 5);  // lower than the best: kept at 7
    // A second board in the same file shows that the boards are kept apart: this row must not
    // appear under "board".
    ada.ReportScore("other", 1);
  }
  {
    LocalGameServices bob(dir.string(), "Bob");
    bob.Activate();
    // A sign-in without a callback is accepted and still takes effect, as Bob's reports after it
    // are stored.
    bob.Authenticate(nullptr);
    bob.ReportScore("board", 7);
    bob.ReportScore("board", 2);
    int opened = 0;
    bob.OnShowRequested.Add([&] { ++opened; });
    bob.ShowLeaderboardUI();
    EXPECT_EQ(opened, 1);
  }
  // The reader neither activates nor signs in: reading the board needs neither, unlike reporting
  // to it.
  LocalGameServices reader(dir.string(), "Cy");
  const auto rows = reader.Entries("board");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].player, "Ada");  // ties keep name order
  EXPECT_EQ(rows[0].score, 7);
  EXPECT_EQ(rows[1].player, "Bob");
  EXPECT_EQ(rows[1].score, 7);
  EXPECT_EQ(reader.Entries("other").size(), 1u);
  EXPECT_TRUE(reader.Entries("none").empty());
}

TEST_F(LocalGameServicesTest, ASignInBeforeActivationFails) {
  LocalGameServices services(dir.string(), "Ada");
  // Starts as true, so the check below fails if the callback is never called.
  bool ok = true;
  services.Authenticate([&](bool success, std::string_view) { ok = success; });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(services.IsAuthenticated());
  EXPECT_EQ(services.UserName(), "");
  int opened = 0;
  services.OnShowRequested.Add([&] { ++opened; });
  // While signed out the request is ignored, so the handler that would open the screen isn't
  // called.
  services.ShowLeaderboardUI();
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace zz
