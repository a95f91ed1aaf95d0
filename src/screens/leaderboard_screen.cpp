/*
 * Shows a local score board as a full-screen page and opens it when the game services ask for it.
 * The hook subscribes to the request and calls Open, which reuses the live screen or builds one,
 * turns the service's entries into rows with RowsOf, and hands them to SetRows. The row nodes are
 * all made once by the builder, so showing a board only rewrites and hides them. Closing destroys
 * the whole page.
 */
#include "screens/leaderboard_screen.h"

#include "engine/core/node.h"
#include "engine/crypto/text_encoding.h"
#include "engine/input/input.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "services/game_center_manager.h"

#include <string>

namespace zz {
namespace {

constexpr Color kBackdrop{0.06f, 0.07f, 0.1f, 0.97f};
constexpr Color kDimText{1, 1, 1, 0.6f};
constexpr Color kRowBack{1, 1, 1, 0.08f};
constexpr Color kLocalRowBack{1, 0.8f, 0.2f, 0.3f};
constexpr float kFirstRowY = -540;  // canvas units below the top
constexpr float kRowStep = 120;
// Measured from the row's centre: the rank's middle, the name's left edge and the level's right
// edge.
constexpr float kRankX = -380, kNameX = -250, kLevelX = 440;

Ref<LeaderboardScreen> g_current;

}  // namespace

LeaderboardScreen* LeaderboardScreen::current() { return g_current.get(); }

void LeaderboardScreen::Awake() { g_current = this; }

void LeaderboardScreen::OnDestroy() {
  // Only the registered screen clears the entry, so an older one being destroyed cannot drop a
  // newer one.
  if (g_current.get() == this) g_current = nullptr;
}

void LeaderboardScreen::Update() {
  if (Input::backKeyDown()) Close();
}

void LeaderboardScreen::Close() { Node::Destroy(node()); }

// Makes a stored name fit to show. The limit counts decoded characters, not bytes, so a multi-byte
// character is never cut in half. An empty name becomes "?".
std::string LeaderboardScreen::DisplayName(std::string_view stored) {
  std::string out;
  int characters = 0;
  for (size_t i = 0; i < stored.size() && characters < kMaxNameLength; ++characters) {
    const crypto::Utf8Piece piece = crypto::DecodeUtf8(stored, i);
    // Broken pieces and control characters are not shown; each of their bytes is one "?".
    const char32_t code = piece.code;
    // Lets through valid characters outside the control ranges, below 0x20 and 0x7F to 0x9F. The
    // bytes 'A', 0x07, 'B' come out as "A?B".
    if (piece.valid && code >= 0x20 && !(code >= 0x7F && code <= 0x9F)) {
      out.append(stored.substr(i, piece.length));
      i += piece.length;
    } else {
      out.push_back('?');
      // Stepping one byte lets decoding pick up again at the next good character after a broken
      // piece.
      i += 1;
    }
  }
  return out.empty() ? "?" : out;
}

// Turns entries into at most kMaxRows rows. Equal scores must stand next to each other in the
// input, since ranks are found by comparing neighbours.
std::vector<LeaderboardScreen::Row> LeaderboardScreen::RowsOf(std::span<const LocalGameServices::Entry> entries,
                                                              std::string_view localPlayer) {
  std::vector<Row> rows;
  int rank = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Ties share a rank and the next score skips ahead: scores 9, 9, 7 get ranks 1, 1, 3.
    if (i == 0 || entries[i].score != entries[i - 1].score) rank = static_cast<int>(i) + 1;
    // Compares the stored name, not the displayed one, as different names can look alike once
    // cleaned. An empty local name matches no entry.
    const bool local = !localPlayer.empty() && entries[i].player == localPlayer;
    // The loop runs on past a full board to find the local player, who then replaces the last row
    // but keeps the true rank, for example 30.
    if (static_cast<int>(rows.size()) < kMaxRows)
      rows.push_back({rank, DisplayName(entries[i].player), entries[i].score, local});
    else if (local)
      rows.back() = {rank, DisplayName(entries[i].player), entries[i].score, true};
  }
  return rows;
}

// Goes through every row node, not just the used ones, so rows left from a longer board are
// hidden. Rows past kMaxRows are stored but not shown.
void LeaderboardScreen::SetRows(std::span<const Row> rows) {
  rows_.assign(rows.begin(), rows.end());
  for (int i = 0; i < kMaxRows; ++i) {
    Node* row = rowNodes[i];
    const bool used = i < static_cast<int>(rows.size());
    row->SetActive(used);
    if (!used) continue;
    const Row& r = rows[i];
    // The child names looked up here must match those given in BuildLeaderboardScreen, as the
    // results are used without a null check.
    row->Find("Rank")->GetComponent<Text>()->SetText("#" + std::to_string(r.rank));
    row->Find("Name")->GetComponent<Text>()->SetText(r.name);
    row->Find("Level")->GetComponent<Text>()->SetText(std::to_string(r.level));
    row->GetComponent<Image>()->color = r.localPlayer ? kLocalRowBack : kRowBack;
  }
  emptyText->node()->SetActive(rows.empty());
}

LeaderboardScreen* LeaderboardScreen::Open(const LocalGameServices& services, std::string_view boardId) {
  LeaderboardScreen* screen = current();
  // An open screen is refilled rather than covered by a second one.
  if (!screen) screen = BuildLeaderboardScreen();
  const std::vector<LocalGameServices::Entry> entries = services.Entries(boardId);
  const std::vector<Row> rows = RowsOf(entries, services.UserName());
  screen->SetRows(rows);
  return screen;
}

LeaderboardScreen* BuildLeaderboardScreen() {
  Node* root = ui::MakeCanvas(LeaderboardScreen::kRootName, LeaderboardScreen::kSortingOrder)->node();
  // The menu under the board takes no press.
  ui::MakeBackdrop(root, kBackdrop);

  ui::MakeText("Title", root, ui::kTop, {0, -200}, {1000, 130}, "LEADERBOARD", 96);
  ui::MakeText("Board", root, ui::kTop, {0, -310}, {1000, 70}, "HIGHEST LEVEL", 50, kDimText);
  Node* header = ui::Rect("Header", root, ui::kTop, {0, -430}, {960, 70})->node();
  ui::MakeText("Rank", header, ui::kCenter, {kRankX, 0}, {180, 70}, "RANK", 40, kDimText);
  // Text boxes are placed by their centre: -250 + 250 = 0 with a width of 500 starts the name at
  // -250.
  Text* nameHead = ui::MakeText("Name", header, ui::kCenter, {kNameX + 250, 0}, {500, 70}, "NAME", 40, kDimText);
  nameHead->alignment = TextAnchor::MiddleLeft;
  // Likewise 440 - 90 = 350 with a width of 180 ends the level at 440, the edge the rows use too.
  Text* levelHead = ui::MakeText("Level", header, ui::kCenter, {kLevelX - 90, 0}, {180, 70}, "LEVEL", 40, kDimText);
  levelHead->alignment = TextAnchor::MiddleRight;

  LeaderboardScreen* screen = root->AddComponent<LeaderboardScreen>();
  for (int i = 0; i < LeaderboardScreen::kMaxRows; ++i) {
    // Rows go down in steps of 120: the third is at -540 - 240 = -780. A height of 104 leaves a
    // gap of 16 between them.
    Image* row = ui::MakeImage("Row " + std::to_string(i + 1), root, ui::kTop, {0, kFirstRowY - kRowStep * i},
                               {960, 104}, art::kUiPanel, kRowBack);
    row->type = ImageType::Sliced;
    row->preserveAspect = false;
    Node* n = row->node();
    ui::MakeText("Rank", n, ui::kCenter, {kRankX, 0}, {180, 90}, "", 56);
    Text* name = ui::MakeText("Name", n, ui::kCenter, {kNameX + 250, 0}, {500, 90}, "", 56);
    name->alignment = TextAnchor::MiddleLeft;
    Text* level = ui::MakeText("Level", n, ui::kCenter, {kLevelX - 90, 0}, {180, 90}, "", 56);
    level->alignment = TextAnchor::MiddleRight;
    // Hidden until SetRows has something to put in it.
    n->SetActive(false);
    screen->rowNodes[i] = n;
  }
  screen->emptyText = ui::MakeText("Empty", root, ui::kCenter, {0, 0}, {1000, 90}, "No scores yet", 60, kDimText);

  UIButton* backButton = ui::MakeButton("BackButton", root, ui::kTopLeft, {110, -110}, {140, 140}, art::kIconBack);
  Image* picture = backButton->node()->Find("Picture")->GetComponent<Image>();
  picture->type = ImageType::Simple;
  picture->preserveAspect = true;
  screen->backButton = backButton;
  // The click handler holds a Ref, not a raw pointer, so a press after the screen is destroyed
  // finds null and does nothing.
  Ref<LeaderboardScreen> self(screen);
  backButton->onClick.Add([self] {
    if (LeaderboardScreen* s = self.get()) s->Close();
  });
  return screen;
}

// Takes the Android id of the first default board named "HIGH_LEVEL", or an empty string when
// there is none.
std::string LeaderboardScreenHook::DefaultBoardId() {
  for (const Leaderboard& board : GameCenterManager::DefaultLeaderboards())
    if (board.name == "HIGH_LEVEL") return board.androidID;
  return {};
}

// Keeps a reference to the services, which must outlive the hook because the destructor still uses
// them.
LeaderboardScreenHook::LeaderboardScreenHook(LocalGameServices& services, std::string boardId)
    : services_(services), boardId_(std::move(boardId)) {
  token_ = services_.OnShowRequested.Add([this] { LeaderboardScreen::Open(services_, boardId_); });
}

// The handler captures this hook, so it has to be removed before the hook is gone.
LeaderboardScreenHook::~LeaderboardScreenHook() { services_.OnShowRequested.Remove(token_); }

}  // namespace zz
