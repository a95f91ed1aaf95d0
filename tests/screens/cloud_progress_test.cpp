// The cloud progress merge: the ball rule on its own (counts and merge), and the panel's three
// steps against a real folder: a good cloud copy, none yet, and copies that must change nothing.
#include "screens/cloud_progress_node_script.h"

#include "engine/render/ui/text.h"
#include "persistence/cloud_save.h"
#include "presentation/ball_settings.h"
#include "screens/cloud_progress_panel.h"
#include "screens/store_test_support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// 0 opened, 1 coins, 2 coins, 3 coins, 4 video, 5 subscription, 6 instagramm.
BallSettings CloudTable() {
  BallSettings s;
  // The order matters: a ball's position here is its index in the device's states and its place in
  // the cloud's comma-separated list. Only the first four, the opened and coin balls, take part in
  // a merge.
  for (const char* type : {"opened", "coins_300", "coins_600", "coins_800", "video_6", "subscription", "instagramm"}) {
    BallSetting b;
    b.ballBuyType = type;
    s.balls.push_back(b);
  }
  return s;
}

class CloudProgressTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // The panel is handed this member's address, so the table is filled before the panel is built.
    balls = CloudTable();
    StartScreenLink::Register(&link);
    script = BuildCloudProgressPanel(nullptr, &balls);
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("zz-cloud-panel-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    StartScreenLink::Unregister(&link);
    ScreensFixture::TearDown();
  }
  // The device owns exactly these balls.
  void Own(const std::vector<int>& owned) {
    // Clears every ball first, so nothing owned in an earlier row or step carries over.
    for (int i = 0; i < static_cast<int>(balls.balls.size()); ++i) dm().SetBallState(i, 0);
    for (int i : owned) dm().SetBallState(i, 1);
  }
  std::vector<int> States() {
    std::vector<int> s;
    for (int i = 0; i < static_cast<int>(balls.balls.size()); ++i) s.push_back(dm().GetBallState(i));
    return s;
  }
  // The temporary stream closes at the end of the statement, so the whole record is on disk before
  // the panel reads it. Binary mode lets Record() compare the exact bytes.
  void WriteRecord(const std::string& text) { std::ofstream(dir / CloudSave::kFileName, std::ios::binary) << text; }
  std::string Record() const {
    std::ifstream in(dir / CloudSave::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Frames until the panel's file work has come back (bounded, in case it never does).
  void WaitForCloud() {
    // The limit is wall-clock time because frames run as fast as the machine allows, so a number
    // of frames would say little about how long the file work has had.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (script->busy() && std::chrono::steady_clock::now() < until) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(script->busy());
  }
  // Leaves the panel showing the result of the check. The tap itself must have started the work,
  // since WaitForCloud returns at once when the panel is not busy.
  void OpenAndCheck() {
    script->node()->SetActive(true);
    RunFor(0.5f);  // the pop-open
    Tap(script->node1->Find("Check"));
    WaitForCloud();
  }
  std::string Message() const { return script->messageText->text(); }

  BallSettings balls;
  test::StoreLinkRecorder link;
  CloudProgressNodeScript* script = nullptr;
  fs::path dir;
};

TEST_F(CloudProgressTest, MergeOwnsOnTheDeviceEveryCoinOrOpenedBallEitherSideOwns) {
  struct Row {
    const char* what;
    std::vector<int> device;
    std::string cloud;
    std::vector<int> after;  // the device's states
    std::string merged;
  };
  // In the first row the cloud adds ball 1 and the device keeps ball 3, which lies past the end of
  // the short cloud list. A video ball is not taken from the cloud, and the subscription ball
  // stays on the device but is left out of the merged list. An unreadable or blank entry counts as
  // not owned yet keeps its place, so in "1,x,1,,1.5" the third entry is still ball 2.
  const std::vector<Row> rows = {
      {"both sides add balls", {0, 3}, "1,1,0", {1, 1, 0, 1, 0, 0, 0}, "1,1,0,1,0,0,0"},
      {"a video ball owned in the cloud", {0}, "1,0,0,0,1", {1, 0, 0, 0, 0, 0, 0}, "1,0,0,0,0,0,0"},
      {"an empty cloud list", {0, 2, 5}, "", {1, 0, 1, 0, 0, 1, 0}, "1,0,1,0,0,0,0"},
      {"a cloud entry 2", {0}, "1,2,2", {1, 0, 0, 0, 0, 0, 0}, "1,0,0,0,0,0,0"},
      {"entries that do not read", {0}, "1,x,1,,1.5", {1, 0, 1, 0, 0, 0, 0}, "1,0,1,0,0,0,0"},
      {"more entries than balls", {}, "1,1,1,1,1,1,1,1,1,1", {1, 1, 1, 1, 0, 0, 0}, "1,1,1,1,0,0,0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Own(r.device);
    // MergeSkins both returns the list for the cloud and writes the device's states, so the states
    // are compared after the call.
    EXPECT_EQ(script->MergeSkins(r.cloud), r.merged);
    EXPECT_EQ(States(), r.after);
  }
  // Owned by the device but not exactly 1: neither counted nor written, and never taken away.
  Own({0});
  dm().SetBallState(2, 2);
  EXPECT_EQ(script->MergeSkins(""), "1,0,0,0,0,0,0");
  EXPECT_EQ(dm().GetBallState(2), 2);
}

TEST_F(CloudProgressTest, CountsOnBothSides) {
  // Unlike the merge, this count ignores how a ball is bought: nine ones give 7, the size of the
  // table, video and subscription balls included. An eighth entry belongs to no ball, so it adds
  // nothing.
  const std::vector<std::pair<std::string, int>> server = {
      {"", 0}, {"1,1,0", 2}, {"2", 0}, {",,1", 1}, {"1,x,1", 2}, {"1,1,1,1,1,1,1,1,1", 7}, {"0,0,0,0,0,0,0,1", 0}};
  for (const auto& [list, count] : server) EXPECT_EQ(script->CountSkinsServer(list), count) << list;
  Own({0, 3, 4, 5});
  dm().SetBallState(2, 2);
  EXPECT_EQ(script->CountSkinsLocal(), 2);  // the video and subscription balls do not count
}

TEST_F(CloudProgressTest, MergingAGoodCloudCopyTakesTheHigherLevelAndEveryBall) {
  CloudSave::SetFolder(dir.string());
  Own({0});
  dm().curLevel = 5;
  WriteRecord(R"({"UserGameLevel": 20, "UserGameBalls": "1,1,0,1"})");
  OpenAndCheck();
  EXPECT_TRUE(script->node2->activeSelf());
  // Levels are stored from zero and shown from one: 5 reads as LEVEL 6, and the cloud's 20 as
  // LEVEL 21.
  EXPECT_EQ(script->levelCurText->text(), "LEVEL 6");
  EXPECT_EQ(script->skinsCurText->text(), "1 BALL");
  EXPECT_EQ(script->levelCloudText->text(), "LEVEL 21");
  EXPECT_EQ(script->skinsCloudText->text(), "3 BALLS");
  ASSERT_TRUE(script->mergeBtnGO->activeSelf());

  Tap(script->mergeBtnGO);
  WaitForCloud();
  EXPECT_TRUE(script->node3->activeSelf());
  EXPECT_EQ(dm().curLevel, 20);
  EXPECT_EQ(dm().bestScore, 20);
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(link.calls, std::vector<std::string>{"after cloud"});
  // Reads the file again to show that the merge also went to the cloud: the four-entry list comes
  // back with one entry for each of the seven balls.
  const CloudReadResult back = CloudSave::Read(dir.string());
  EXPECT_EQ(back.record.level, 20);
  EXPECT_EQ(back.record.balls, "1,1,0,1,0,0,0");
  EXPECT_NE(Message().find("up to date"), std::string::npos) << Message();

  // A lower cloud level leaves the device's.
  WriteRecord(R"({"UserGameLevel": 2, "UserGameBalls": ""})");
  // Goes back to the first step while the panel stays open, so there is no opening animation to
  // wait for.
  script->OpenNode(1);
  Tap(script->node1->Find("Check"));
  WaitForCloud();
  Tap(script->mergeBtnGO);
  WaitForCloud();
  EXPECT_EQ(dm().curLevel, 20);
  // The merge works in both directions: the cloud's level 2 is replaced by the device's 20.
  EXPECT_EQ(CloudSave::Read(dir.string()).record.level, 20);
}

TEST_F(CloudProgressTest, WithNoCloudCopyYetMergingSavesTheDevicesProgressThere) {
  CloudSave::SetFolder(dir.string());
  Own({0, 2});
  dm().curLevel = 7;
  // SetUp made the folder but no record was written, so the check ends as Missing, and merging is
  // still offered.
  OpenAndCheck();
  EXPECT_EQ(script->cloud().status, CloudStatus::Missing);
  EXPECT_EQ(script->levelCloudText->text(), "-");
  ASSERT_TRUE(script->mergeBtnGO->activeSelf());
  Tap(script->mergeBtnGO);
  WaitForCloud();
  EXPECT_EQ(dm().curLevel, 7);
  EXPECT_EQ(States(), (std::vector<int>{1, 0, 1, 0, 0, 0, 0}));
  const CloudReadResult back = CloudSave::Read(dir.string());
  EXPECT_EQ(back.record.level, 7);
  EXPECT_EQ(back.record.balls, "1,0,1,0,0,0,0");
}

TEST_F(CloudProgressTest, ACloudCopyThatCannotBeUsedChangesNothingAndSaysWhy) {
  struct Row {
    const char* what;
    std::string record;
    std::string why;
  };
  // MergeSkins skips an entry it cannot read, but the check refuses the whole record for one,
  // naming its place counted from one: "abc" is entry 3. Where the level reads, it is 40, far
  // above the device's 5, so a copy applied by mistake would show.
  const std::vector<Row> rows = {
      {"a malformed ball entry", R"({"UserGameLevel": 40, "UserGameBalls": "1,1,abc,1"})", "entry 3"},
      {"not JSON", "{\"UserGameLevel\": 40,", "not valid JSON"},
      {"a level out of range", R"({"UserGameLevel": 99999999999, "UserGameBalls": "1,1,1,1"})", "outside"},
      {"no ball list", R"({"UserGameLevel": 40})", "no \"UserGameBalls\""},
  };
  CloudSave::SetFolder(dir.string());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Own({0});
    dm().curLevel = 5;
    WriteRecord(r.record);
    // The previous row leaves the panel open; closing it makes the next activation a real one that
    // starts from the first step.
    script->node()->SetActive(false);
    OpenAndCheck();
    EXPECT_TRUE(script->node2->activeSelf());
    EXPECT_FALSE(script->mergeBtnGO->activeSelf());
    EXPECT_NE(Message().find("Nothing was changed"), std::string::npos) << Message();
    EXPECT_NE(Message().find(r.why), std::string::npos) << Message();
    script->MergeData();  // even when asked directly
    WaitForCloud();
    EXPECT_EQ(dm().curLevel, 5);
    EXPECT_EQ(States(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Record(), r.record);  // the player's file as it was
    EXPECT_TRUE(link.calls.empty());
  }
  // Off: no folder chosen.
  CloudSave::SetFolder("");
  script->node()->SetActive(false);
  script->node()->SetActive(true);
  // No frame has run since the panel was activated, so the message has to be set by the activation
  // itself, before any check.
  EXPECT_NE(Message().find("off"), std::string::npos) << Message();
  OpenAndCheck();
  EXPECT_FALSE(script->mergeBtnGO->activeSelf());
  EXPECT_NE(Message().find("no folder is set"), std::string::npos) << Message();
}

}  // namespace
}  // namespace zz
