// LeaderboardScreen: the desktop's leaderboard screen, what the cup button opens through the
// game service: over the menu (its own canvas, sort order 1500) a list of rank, name and best
// level of the "HIGH_LEVEL" board, best first, the local player's row marked, and a back
// button. The back button or the back key closes it.
//
//   LeaderboardScreenHook board(services.gameServices());   // the cup opens it from now on
//   ...
//   LeaderboardScreen* screen = LeaderboardScreen::Open(services.gameServices(), boardId);
//
// At most kMaxRows rows are listed; a local player ranked below them gets the last row. Names
// from the board file are shown as printable text of at most kMaxNameLength characters. One
// screen at a time: opening it again refreshes the open one. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/event.h"
#include "screens/widgets/popup_kit.h"
#include "services/local_game_services.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zz {

class Node;
class Text;
class UIButton;

class LeaderboardScreen : public Component {
 public:
  static constexpr int kSortingOrder = sort_order::kLeaderboard;
  static constexpr int kMaxRows = 10;
  static constexpr int kMaxNameLength = 20;  // characters
  static constexpr const char* kRootName = "Leaderboard";

  struct Row {
    int rank = 0;  // 1 for the best; equal scores share a rank
    std::string name;
    std::int64_t level = 0;
    bool localPlayer = false;
  };

  // --- set by BuildLeaderboardScreen ---
  std::array<Node*, kMaxRows> rowNodes{};
  Text* emptyText = nullptr;  // "No scores yet"
  UIButton* backButton = nullptr;

  // The open screen, if any.
  static LeaderboardScreen* current();
  // Opens (or refreshes) the screen with `services`' rows of `boardId`.
  static LeaderboardScreen* Open(const LocalGameServices& services, std::string_view boardId);

  // The rows to list: ranks over the whole board, the best kMaxRows, and the local player's row
  // last when it is below them.
  static std::vector<Row> RowsOf(std::span<const LocalGameServices::Entry> entries, std::string_view localPlayer);
  // Printable UTF-8 of at most kMaxNameLength characters; control characters and broken
  // sequences become "?". Empty names read "?".
  static std::string DisplayName(std::string_view stored);

  void SetRows(std::span<const Row> rows);
  const std::vector<Row>& rows() const { return rows_; }
  // The back button and the back key: the screen goes.
  void Close();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<Row> rows_;
};

// The screen, empty, on its own canvas in the active scene.
LeaderboardScreen* BuildLeaderboardScreen();

// Opens the screen whenever `services` is asked for its leaderboards, while it lives.
class LeaderboardScreenHook {
 public:
  explicit LeaderboardScreenHook(LocalGameServices& services, std::string boardId = DefaultBoardId());
  ~LeaderboardScreenHook();
  LeaderboardScreenHook(const LeaderboardScreenHook&) = delete;
  LeaderboardScreenHook& operator=(const LeaderboardScreenHook&) = delete;

  // The "HIGH_LEVEL" board's identifier in the game service.
  static std::string DefaultBoardId();

 private:
  LocalGameServices& services_;
  std::string boardId_;
  Event<>::Token token_ = 0;
};

}  // namespace zz
