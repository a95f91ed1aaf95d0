// The leaderboard screen: the cup opens it through the game service, it lists rank, name and
// best level best first with the local player marked, and the back button or key closes it.
#include "screens/leaderboard_screen.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/ui_system.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "screens/widgets/ui_button.h"
#include "services/game_center_manager.h"
#include "services/local_services.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;
using Entry = LocalGameServices::Entry;

// Checks the leaderboard at two levels: whole-screen tests open it through the data manager or the
// game service, with a LeaderboardScreenHook attached to that service, while two table tests call
// RowsOf and DisplayName directly with no screen. Each test starts from a reset engine and an
// empty scratch directory, which holds the preference store and is also handed to LocalServices.
// After a call that shows the board, a frame is run before LeaderboardScreen::current() is read.
class LeaderboardScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-board");
    // Files left by an interrupted run would otherwise put old scores on the board, so the
    // directory is emptied before the store opens in it.
    fs::remove_all(dir);
    Engine::Get().Reset();
    Screen::Reset();
    PreferenceStore::Open(dir.string());
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    InputSystem::Get();
    UISystem::Get();
  }
  // The store is closed before its directory is deleted, and the engine is reset while the store
  // is still open.
  void TearDown() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
    Screen::Reset();
    fs::remove_all(dir);
  }
  // Press and release each get their own frame, so the input system sees two separate states. The
  // rectangle is read once, before the press: with x 100 and width 50 both events land at x 125,
  // and the node is not touched again even if the tap destroys it.
  static void Tap(Node* node) {
    const Rect r = RectTransform::Of(node)->screenRect();
    InputSystem::Get().InjectPointerDown(r.x + r.width / 2, r.y + r.height / 2);
    Engine::Get().RunFrames(1);
    InputSystem::Get().InjectPointerUp(r.x + r.width / 2, r.y + r.height / 2);
    Engine::Get().RunFrames(1);
  }
  // The row's visible text as one string, such as "#1 Ada 14"; the "#" belongs to the rank label.
  // A hidden row returns early, so stale label text can't be mistaken for an entry. The index is
  // not checked, and a visible row needs its Rank, Name and Level children.
  static std::string RowText(const LeaderboardScreen* s, int i) {
    Node* row = s->rowNodes[i];
    if (!row->activeSelf()) return "(hidden)";
    return row->Find("Rank")->GetComponent<Text>()->text() + " " + row->Find("Name")->GetComponent<Text>()->text() +
           " " + row->Find("Level")->GetComponent<Text>()->text();
  }
  fs::path dir;
};

TEST_F(LeaderboardScreenTest, Tutorial_TheCupOpensTheBoardAndBackClosesIt) {
  LocalServices services(dir.string(), "Ada", {.desktopNotifications = false});
  // The hook takes the services' object, so it is declared after them and destroyed before them.
  LeaderboardScreenHook hook(services.gameServices());
  DataManager* dm = DataManager::Init();
  dm->curLevel = 14;
  dm->UpdateBestScore();  // reported to "HIGH_LEVEL"

  dm->ShowLeaderboard();  // the cup button
  Engine::Get().RunFrames(1);
  LeaderboardScreen* screen = LeaderboardScreen::current();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->node()->GetComponent<Canvas>()->sortingOrder, LeaderboardScreen::kSortingOrder);
  EXPECT_EQ(RowText(screen, 0), "#1 Ada 14");
  // Rows beyond the entries stay in rowNodes but are inactive, so index 1 is valid with a single
  // score.
  EXPECT_EQ(RowText(screen, 1), "(hidden)");
  EXPECT_TRUE(screen->rows()[0].localPlayer);
  EXPECT_FALSE(screen->emptyText->node()->activeSelf());

  Tap(screen->backButton->node());
  EXPECT_EQ(LeaderboardScreen::current(), nullptr);
}

// Equal levels share a rank and the next rank skips: 9, 7, 7, 5 gives 1, 2, 2, 4. The list stops
// at ten rows; a local player ranked lower takes the tenth one with their true rank.
TEST_F(LeaderboardScreenTest, RanksAndRowsOfTheBoard) {
  // Levels fall by one from 100, so there are no ties and Pn has rank n: P14 is at 100 - 13 = 87.
  auto board = [](int n) {
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({"P" + std::to_string(i + 1), 100 - i});
    return entries;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;  // best first, as the service gives them
    const char* local;
    std::vector<std::string> rows;  // "rank name level*" (* the local player)
  };
  // Of fifteen players P1 to P9 keep their rows, P10 gives its row to P14, and P11 to P13 are left
  // out.
  std::vector<Entry> long15 = board(15);
  const Case cases[] = {
      {"empty", {}, "Ada", {}},
      {"ties share a rank", {{"A", 9}, {"B", 7}, {"C", 7}, {"D", 5}}, "C", {"1 A 9", "2 B 7", "2 C 7*", "4 D 5"}},
      {"the local player among the best", board(12), "P3",
       {"1 P1 100", "2 P2 99", "3 P3 98*", "4 P4 97", "5 P5 96", "6 P6 95", "7 P7 94", "8 P8 93", "9 P9 92",
        "10 P10 91"}},
      {"the local player below the best gets the last row", long15, "P14",
       {"1 P1 100", "2 P2 99", "3 P3 98", "4 P4 97", "5 P5 96", "6 P6 95", "7 P7 94", "8 P8 93", "9 P9 92",
        "14 P14 87*"}},
      {"nobody signed in", {{"A", 3}}, "", {"1 A 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const LeaderboardScreen::Row& r : LeaderboardScreen::RowsOf(c.entries, c.local))
      got.push_back(std::to_string(r.rank) + " " + r.name + " " + std::to_string(r.level) + (r.localPlayer ? "*" : ""));
    // Comparing whole lists also catches a missing or surplus row, not just a wrong one.
    EXPECT_EQ(got, c.rows);
  }
}

// Each byte that is not part of valid UTF-8 becomes its own "?", so the three-byte surrogate gives
// three, while the "(" after a broken lead byte is kept. The limit is 20 characters, not bytes:
// the last case stores 29 characters in 30 bytes and shows 20 in 21.
TEST_F(LeaderboardScreenTest, NamesFromTheBoardFileAreShownAsPrintableText) {
  struct Case {
    const char* name;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "Ada", "Ada"},
      {"accented", "Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"control characters", "a\nb\tc\x7F", "a?b?c?"},
      {"a broken sequence", "x\xC3(y", "x?(y"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a lone surrogate", "\xED\xA0\x80", "???"},
      {"empty", "", "?"},
      {"too long", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"too long in two-byte letters", std::string(30, 'x').replace(0, 2, "\xC3\xA9"),
       "\xC3\xA9" + std::string(19, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeaderboardScreen::DisplayName(c.stored), c.shown);
  }
}

TEST_F(LeaderboardScreenTest, TheBackKeyClosesItAndOpeningAgainRefreshesTheOneScreen) {
  LocalServices services(dir.string(), "Ada", {.desktopNotifications = false});
  LeaderboardScreenHook hook(services.gameServices());
  GameCenterManager::Instance();  // signs in
  const std::string id = LeaderboardScreenHook::DefaultBoardId();
  EXPECT_EQ(id, build::kLeaderboardHighLevelId);

  services.gameServices().ShowLeaderboardUI();
  Engine::Get().RunFrames(1);
  LeaderboardScreen* first = LeaderboardScreen::current();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->emptyText->node()->activeSelf());  // no score yet

  // The score is reported while the screen is open, and the row is read only after the second show
  // call.
  services.gameServices().ReportScore(id, 3);
  services.gameServices().ShowLeaderboardUI();
  Engine::Get().RunFrames(1);
  EXPECT_EQ(LeaderboardScreen::current(), first);
  EXPECT_EQ(RowText(first, 0), "#1 Ada 3");
  int screens = 0;
  const Scene* scene = SceneManager::GetActiveScene();
  // Each matching root adds one. The pointer check above can't tell whether a second screen was
  // left in the scene, but this count can.
  for (size_t i = 0; i < scene->rootCount(); ++i) screens += scene->root(i)->name() == LeaderboardScreen::kRootName;
  EXPECT_EQ(screens, 1);

  // The key is released in a later frame, so it does not stay held down.
  InputSystem::Get().InjectKey(SDLK_ESCAPE, true);
  Engine::Get().RunFrames(1);
  InputSystem::Get().InjectKey(SDLK_ESCAPE, false);
  Engine::Get().RunFrames(1);
  EXPECT_EQ(LeaderboardScreen::current(), nullptr);
}

TEST_F(LeaderboardScreenTest, SignedOutTheCupOpensNothing) {
  LocalServices services(dir.string(), "", {.desktopNotifications = false});  // no local player
  LeaderboardScreenHook hook(services.gameServices());
  DataManager::Init()->ShowLeaderboard();
  // Elsewhere one frame is enough for the screen to appear; the second gives a late opening time
  // to show up.
  Engine::Get().RunFrames(2);
  EXPECT_EQ(LeaderboardScreen::current(), nullptr);
}

}  // namespace
}  // namespace zz
